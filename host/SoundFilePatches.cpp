/*
 * Patches finished sound files in place, so that nothing behind the rewritten header bytes has to
 * move. For a float WAV it reads the head of the file, lists the chunks up to the data chunk,
 * builds a replacement of equal length in memory and writes it only when every check has passed.
 * For Ogg, one renumbering object sees the pages in stream order, as its map of serial numbers
 * must last from the first page to the last. The file walk hands it pages one by one, while add()
 * cuts them out of a byte stream itself.
 */
#include "host/SoundFilePatches.h"

#include "host/CHostError.h"
#include "host/Utf8Path.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace
{
// Each byte is widened before its shift; a plain byte would become a signed int, which a shift by
// 24 can overflow. Bytes 01 02 00 00 give 0x0201, or 513.
uint32_t readLe32(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

void writeLe32(unsigned char* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::fstream openInPlace(const std::string& path)
{
    // Opening for both reading and writing keeps the contents and fails if the file does not
    // exist, so nothing is created here.
    std::fstream file(pathOf(path), std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        throw CHostError("cannot finish audio file '" + path + "'");
    return file;
}

void writeAt(std::fstream& file, const std::string& path, std::streamoff offset,
             const unsigned char* bytes, size_t count)
{
    file.seekp(offset);
    file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    if (!file)
        throw CHostError("cannot finish audio file '" + path + "'");
}

// The Ogg page checksum: CRC-32 with the polynomial 0x04c11db7, not reflected, from 0.
const std::array<uint32_t, 256>& oggCrcTable()
{
    // Built on the first call and shared from then on.
    static const std::array<uint32_t, 256> table = []
    {
        std::array<uint32_t, 256> values{};
        for (uint32_t i = 0; i < 256; ++i)
        {
            // The index starts in the top byte because the checksum takes the highest bit first.
            // For i = 1, seven shifts bring the bit to the top and the eighth drops it, leaving
            // the polynomial itself, 0x04c11db7.
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            values[i] = r;
        }
        return values;
    }();
    return table;
}

uint32_t oggCrc(const unsigned char* page, size_t size)
{
    // The sum covers the whole page, including its own checksum field, so the caller must have
    // zeroed that field first.
    const std::array<uint32_t, 256>& table = oggCrcTable();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ page[i]) & 0xff];
    return crc;
}

// The size of the Ogg page at the start of bytes, 0 while fewer bytes than it are there.
size_t oggPageSize(const unsigned char* bytes, size_t count)
{
    // Byte 26 counts the entries of the segment table that follows the 27 fixed bytes, and the
    // entries add up to the body. Two entries of 255 and 10 make 27 + 2 + 265 = 294 bytes.
    if (count < 27 || count < 27 + size_t(bytes[26]))
        return 0;
    size_t nSize = 27 + size_t(bytes[26]);
    for (size_t i = 0; i < bytes[26]; ++i)
        nSize += bytes[27 + i];
    return count < nSize ? 0 : nSize;
}
} // namespace

void finishFloatWavHeader(const std::string& path)
{
    // libsndfile writes its chunks before the audio within the first few kilobytes.
    constexpr size_t kHeaderBytes = 65536;
    std::fstream file = openInPlace(path);
    std::vector<unsigned char> head(kHeaderBytes);
    file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(file.gcount()));
    // A file shorter than the buffer leaves the stream in a failed state, in which the later write
    // would do nothing.
    file.clear();
    if (head.size() < 12 || std::memcmp(head.data(), "RIFF", 4) != 0 ||
        std::memcmp(head.data() + 8, "WAVE", 4) != 0)
        return;
    struct Chunk
    {
        size_t offset; // of its id
        uint32_t size;
    };
    std::vector<Chunk> chunks;
    size_t nOffset = 12;
    bool bData = false;
    while (nOffset + 8 <= head.size())
    {
        const uint32_t nSize = readLe32(head.data() + nOffset + 4);
        chunks.push_back({nOffset, nSize});
        if (std::memcmp(head.data() + nOffset, "data", 4) == 0)
        {
            bData = true;
            break;
        }
        // Chunks are padded to an even length that their size field leaves out: 5 bytes of content
        // take 8 + 5 + 1 = 14.
        nOffset += 8 + size_t(nSize) + (nSize & 1);
    }
    const auto isChunk = [&](const Chunk& chunk, const char* id)
    { return std::memcmp(head.data() + chunk.offset, id, 4) == 0; };
    // fmt first, of 16 bytes for IEEE float (tag 3); a PEAK chunk of at least 2 bytes.
    if (!bData || chunks.size() < 3 || !isChunk(chunks[0], "fmt ") || chunks[0].size != 16 ||
        head[chunks[0].offset + 8] != 3 || head[chunks[0].offset + 9] != 0)
        return;
    const Chunk* pPeak = nullptr;
    for (const Chunk& chunk : chunks)
        if (isChunk(chunk, "PEAK") && chunk.size >= 2)
            pPeak = &chunk;
    if (!pPeak)
        return;
    const size_t nStart = chunks[0].offset;
    const size_t nEnd = chunks.back().offset; // the data chunk's id
    std::vector<unsigned char> region;
    region.insert(region.end(), {'f', 'm', 't', ' ', 18, 0, 0, 0});
    region.insert(region.end(), head.begin() + long(nStart + 8), head.begin() + long(nStart + 24));
    region.insert(region.end(), {0, 0}); // cbSize: no extension
    // The chunks between fmt and data keep their order but move; PEAK is left out, and its
    // replacement goes last. Each one lies wholly within head, since the header of a later chunk
    // was found there.
    for (size_t i = 1; i + 1 < chunks.size(); ++i)
        if (&chunks[i] != pPeak)
        {
            const size_t nLength = 8 + size_t(chunks[i].size) + (chunks[i].size & 1);
            region.insert(region.end(), head.begin() + long(chunks[i].offset),
                          head.begin() + long(chunks[i].offset + nLength));
        }
    // The two bytes fmt gains are taken from here. With a PEAK of 16 bytes, the old 24 + 24 bytes
    // become 26 + 22, so data still starts at the same offset and the RIFF size stays true.
    const uint32_t nJunk = pPeak->size - 2;
    region.insert(region.end(), {'J', 'U', 'N', 'K', 0, 0, 0, 0});
    writeLe32(region.data() + region.size() - 4, nJunk);
    region.resize(region.size() + nJunk + (nJunk & 1), 0);
    // Last guard before the file is touched: a region of another length would overwrite audio or
    // leave a gap.
    if (region.size() != nEnd - nStart)
        return;
    writeAt(file, path, static_cast<std::streamoff>(nStart), region.data(), region.size());
}

void fixOggSerialNumbers(const std::string& path)
{
    std::fstream file = openInPlace(path);
    COggPageRenumbering renumbering;
    std::streamoff nPage = 0;
    std::vector<unsigned char> page;
    while (true)
    {
        // The header, its segment table, then the body.
        page.resize(27);
        // The stream has one position for reading and writing, and the last write left it behind
        // the previous header; changing from writing to reading needs a seek as well.
        file.seekg(nPage);
        if (!file.read(reinterpret_cast<char*>(page.data()), 27) ||
            std::memcmp(page.data(), "OggS", 4) != 0)
            break;
        page.resize(27 + page[26]);
        if (!file.read(reinterpret_cast<char*>(page.data() + 27), page[26]))
            break;
        size_t nSize = page.size();
        for (size_t i = 0; i < page[26]; ++i)
            nSize += page[27 + i];
        const size_t nHeader = page.size();
        page.resize(nSize);
        if (!file.read(reinterpret_cast<char*>(page.data() + nHeader),
                       static_cast<std::streamsize>(nSize - nHeader)))
            break;
        renumbering.renumber(page.data(), page.size());
        file.clear();
        // The serial number and checksum both lie in the header, so the body is read for the
        // checksum but not written back.
        writeAt(file, path, nPage, page.data(), nHeader);
        nPage += static_cast<std::streamoff>(page.size());
    }
}

void COggPageRenumbering::add(const unsigned char* bytes, size_t count,
                              std::vector<unsigned char>& ready)
{
    m_pending.insert(m_pending.end(), bytes, bytes + count);
    size_t nStart = 0;
    while (const size_t nSize = oggPageSize(m_pending.data() + nStart, m_pending.size() - nStart))
    {
        // Bytes without the page mark are passed on unchanged.
        if (std::memcmp(m_pending.data() + nStart, "OggS", 4) == 0)
            renumber(m_pending.data() + nStart, nSize);
        ready.insert(ready.end(), m_pending.begin() + long(nStart),
                     m_pending.begin() + long(nStart + nSize));
        nStart += nSize;
    }
    // Erased once after the loop, so that the remaining bytes move only once however many pages
    // were completed.
    m_pending.erase(m_pending.begin(), m_pending.begin() + long(nStart));
}

void COggPageRenumbering::renumber(unsigned char* page, size_t size)
{
    const uint32_t nOld = readLe32(page + 14);
    // A known serial number keeps its entry, a new one gets the next number from 1: serials 900,
    // 17, 900 become 1, 2, 1.
    const auto found = m_serials.emplace(nOld, static_cast<uint32_t>(m_serials.size() + 1)).first;
    writeLe32(page + 14, found->second);
    // The checksum is defined over a page whose checksum field is zero, and the new serial number
    // must already be in place.
    writeLe32(page + 22, 0);
    writeLe32(page + 22, oggCrc(page, size));
}
