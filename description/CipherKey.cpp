#include "description/CipherKey.h"

#include "description/CCast256.h"

#include <cstring>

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
    if (N != 2 * CipherKey::kSize + 1)
        return false;
    for (std::size_t i = 0; i + 1 < N; ++i)
        if (hexDigit(text[i]) < 0)
            return false;
    return true;
}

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

const CipherKey kDescriptionKey = keyFromText(UNDULO_DESCRIPTION_KEY_HEX);
const CipherKey kDefaultCipherKey = keyFromText(UNDULO_DEFAULT_CIPHER_KEY_HEX);

void initCipherKey(CipherKey& key, const unsigned char* source)
{
    std::memcpy(key.bytes, source != nullptr ? source : kDefaultCipherKey.bytes, CipherKey::kSize);
}

namespace
{

// Reads up to one block; answers the bytes read. The rest of the block stays zero.
std::size_t readBlock(IByteStream& input, unsigned char (&block)[CCast256::kBlockSize])
{
    std::memset(block, 0, sizeof block);
    std::size_t filled = 0;
    while (filled < sizeof block)
    {
        const std::size_t count = input.read(block + filled, sizeof block - filled);
        if (count == 0)
            break;
        filled += count;
    }
    return filled;
}

// Reads, transforms and writes whole blocks until a short or empty one (zero-filled) ends the
// stream; transform takes several blocks at once.
template <typename Transform>
void transformStream(const CipherKey& key, IByteStream& input, IByteStream& output,
                     Transform transform)
{
    constexpr std::size_t kBatch = 16;
    const CCast256 cipher(key.bytes, CipherKey::kSize);
    unsigned char blocks[kBatch][CCast256::kBlockSize];
    for (;;)
    {
        std::size_t count = 0;
        bool bLast = false;
        while (count < kBatch && !bLast)
        {
            const std::size_t filled = readBlock(input, blocks[count]);
            if (filled == 0)
                break;
            bLast = filled < CCast256::kBlockSize;
            ++count;
        }
        if (count == 0)
            return;
        transform(cipher, blocks[0], count);
        output.write(blocks[0], count * CCast256::kBlockSize);
        if (bLast || count < kBatch)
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
