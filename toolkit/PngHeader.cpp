/*
 * Checks the fixed 33-byte start of a PNG image and takes the width and height from it.
 * readPngHeaderSize does the work in order: length, signature, chunk length and type, checksum,
 * field values. The first mismatch ends it, and the helpers above it keep no state.
 */
#include "toolkit/PngHeader.h"

namespace
{
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, chunk length, "IHDR", 13 bytes of fields, checksum.
constexpr std::size_t kHeaderEnd = 8 + 4 + 4 + 13 + 4;

// Builds the number byte by byte, most significant first, so neither the machine's byte order nor
// the alignment of p matters: 00 00 01 00 gives 256.
std::uint32_t bigEndian(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

// CRC-32 as PNG chunks carry it (reflected, polynomial 0xEDB88320), bit by bit: it covers 17
// bytes once per set-up.
std::uint32_t chunkChecksum(const std::uint8_t* p, std::size_t size)
{
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i)
    {
        crc ^= p[i];
        // The subtraction turns a low bit of 1 into an all-ones mask and 0 into 0, so the
        // polynomial is applied only when a 1 is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

bool depthFitsColourType(std::uint8_t depth, std::uint8_t colourType)
{
    switch (colourType)
    {
    case 0: // grey
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: // palette
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2: // RGB
    case 4: // grey and alpha
    case 6: // RGBA
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}
} // namespace

bool readPngHeaderSize(const void* pngData, std::size_t size, std::uint32_t& width,
                       std::uint32_t& height)
{
    // Cleared first, so every failure leaves 0 by 0.
    width = height = 0;
    // This one test covers every fixed offset read below; the last byte used is p[32], the end of
    // the checksum.
    if (!pngData || size < kHeaderEnd)
        return false;
    const auto* p = static_cast<const std::uint8_t*>(pngData);
    for (std::size_t i = 0; i < sizeof kSignature; ++i)
        if (p[i] != kSignature[i])
            return false;
    const std::uint8_t* chunk = p + 8;
    const std::uint8_t* fields = chunk + 8;
    // The checksum covers the type and the fields but not the length, so the length needs its own
    // comparison.
    if (bigEndian(chunk) != 13 || chunk[4] != 'I' || chunk[5] != 'H' || chunk[6] != 'D' ||
        chunk[7] != 'R' || bigEndian(fields + 13) != chunkChecksum(chunk + 4, 4 + 13))
        return false;
    const std::uint32_t w = bigEndian(fields);
    const std::uint32_t h = bigEndian(fields + 4);
    constexpr std::uint32_t kLargest = 0x7fffffffu;
    if (w == 0 || h == 0 || w > kLargest || h > kLargest ||
        !depthFitsColourType(fields[8], fields[9]) || fields[10] != 0 || fields[11] != 0 ||
        fields[12] > 1)
        return false;
    width = w;
    height = h;
    return true;
}
