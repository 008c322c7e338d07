/*
 * Turns two hex texts set at build time into the 16-byte keys and runs whole streams through
 * CAST-256 in either direction. Both directions share one loop that picks a cipher for the key,
 * gathers a batch of bytes, zero-fills the last block, transforms the batch in place and writes it
 * out. They differ only in the callback that handles a batch.
 */
#include "description/CipherKey.h"

#include "description/CCast256.h"

#include <cstring>
#include <optional>

#ifndef UNDULO_DESCRIPTION_KEY_HEX
#error "UNDULO_DESCRIPTION_KEY_HEX must be set by the build (UNDULO_DESCRIPTION_KEY)"
#endif
#ifndef UNDULO_DEFAULT_CIPHER_KEY_HEX
#error "UNDULO_DEFAULT_CIPHER_KEY_HEX must be set by the build (UNDULO_DEFAULT_CIPHER_KEY)"
#endif

namespace
{

constexpr int hexDigit(char c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

template <std::size_t N> constexpr bool isKeyText(const char (&text)[N])
{
    // The array length counts the closing NUL, so 16 key bytes need 2 * 16 + 1 = 33 characters.
    if (N != 2 * CipherKey::kSize + 1)
        return false;
    for (std::size_t i = 0; i + 1 < N; ++i)
        if (hexDigit(text[i]) < 0)
            return false;
    return true;
}

// Relies on isKeyText having passed, since a -1 from hexDigit would be mixed into the byte. The
// high digit comes first: "4f" gives 4 * 16 + 15 = 79.
template <std::size_t N> constexpr CipherKey keyFromText(const char (&text)[N])
{
    CipherKey key{};
    for (std::size_t i = 0; i < CipherKey::kSize; ++i)
        key.bytes[i] =
            static_cast<unsigned char>(hexDigit(text[2 * i]) * 16 + hexDigit(text[2 * i + 1]));
    return key;
}

static_assert(isKeyText(UNDULO_DESCRIPTION_KEY_HEX), "the description key needs 32 hex digits");
static_assert(isKeyText(UNDULO_DEFAULT_CIPHER_KEY_HEX), "the default key needs 32 hex digits");

} // namespace

// Both keys are constant-initialised, so they are already set when dynamic initialisers run.
const CipherKey kDescriptionKey = keyFromText(UNDULO_DESCRIPTION_KEY_HEX);
const CipherKey kDefaultCipherKey = keyFromText(UNDULO_DEFAULT_CIPHER_KEY_HEX);

void initCipherKey(CipherKey& key, const unsigned char* source)
{
    std::memcpy(key.bytes, source != nullptr ? source : kDefaultCipherKey.bytes, CipherKey::kSize);
}

namespace
{

// Reads until size bytes are in or the stream ends; answers the bytes read.
std::size_t readFully(IByteStream& input, unsigned char* bytes, std::size_t size)
{
    std::size_t filled = 0;
    // A read may deliver fewer bytes than asked before the end, so only a count of 0 stops the
    // filling. Callers can therefore take a short result as the end of the stream.
    while (filled < size)
    {
        const std::size_t count = input.read(bytes + filled, size - filled);
        if (count == 0)
            break;
        filled += count;
    }
    return filled;
}

// The cipher for key: the description's (read twice at every instance's set-up) is scheduled
// once and kept, any other in own.
const CCast256& cipherFor(const CipherKey& key, std::optional<CCast256>& own)
{
    if (std::memcmp(key.bytes, kDescriptionKey.bytes, CipherKey::kSize) == 0)
    {
        static const CCast256 s_description(kDescriptionKey.bytes, CipherKey::kSize);
        return s_description;
    }
    // The reference points into own, so the caller's optional must outlive its use of the cipher.
    return own.emplace(key.bytes, CipherKey::kSize);
}

// Reads, transforms and writes whole blocks until a short or empty one (zero-filled) ends the
// stream; transform takes a batch of blocks at once (the vector deciphering 64 side by side).
template <typename Transform>
void transformStream(const CipherKey& key, IByteStream& input, IByteStream& output,
                     Transform transform)
{
    constexpr std::size_t kBatch = 64;
    constexpr std::size_t kBatchBytes = kBatch * CCast256::kBlockSize;
    std::optional<CCast256> own;
    const CCast256& cipher = cipherFor(key, own);
    unsigned char blocks[kBatchBytes];
    for (;;)
    {
        const std::size_t filled = readFully(input, blocks, kBatchBytes);
        if (filled == 0)
            return;
        // Rounds up to whole blocks: 1000 bytes give 63 blocks, and the 8 bytes up to 1008 are
        // zeroed, which also clears what an earlier batch left there.
        const std::size_t count = (filled + CCast256::kBlockSize - 1) / CCast256::kBlockSize;
        std::memset(blocks + filled, 0, count * CCast256::kBlockSize - filled);
        transform(cipher, blocks, count);
        output.write(blocks, count * CCast256::kBlockSize);
        // After a full batch the end is still unknown; an input of exactly 1024 bytes ends on the
        // next, empty read without an extra block.
        if (filled < kBatchBytes)
            return;
    }
}

} // namespace

void decipherStream(const CipherKey& key, IByteStream& input, IByteStream& output)
{
    transformStream(key, input, output,
                    [](const CCast256& cipher, unsigned char* blocks, std::size_t count)
                    { cipher.decryptBlocks(blocks, count); });
}

void encipherStream(const CipherKey& key, IByteStream& input, IByteStream& output)
{
    transformStream(key, input, output,
                    [](const CCast256& cipher, unsigned char* blocks, std::size_t count)
                    {
                        for (std::size_t i = 0; i < count; ++i)
                            cipher.encryptBlock(blocks + i * CCast256::kBlockSize);
                    });
}
