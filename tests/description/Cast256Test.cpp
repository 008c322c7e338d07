/*
 * Checks the CAST-256 block cipher and the stream functions built on it. Fixed triples of key,
 * plain and cipher text pin the block cipher in both directions. The stream and multi-block tests
 * then take single-block calls as their reference, so their bytes are compared with the same
 * blocks done one at a time. Streams carry no text length: sizes round up to whole 16-byte blocks,
 * and deciphering hands the zero padding back with the text.
 */
#include "description/CCast256.h"
#include "description/CMemoryStream.h"
#include "description/CipherKey.h"
#include "tests/support/VectorLevels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Reads two hex digits at a time, so "C842" gives the bytes 200 and 66. The i + 1 bound drops an
// odd last digit, an empty text gives an empty vector, and a pair holding no number makes
// std::stoi throw.
std::vector<unsigned char> fromHex(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

TEST(Cast256, PublishedVectorsInBothDirections)
{
    struct Vector
    {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Vector vectors[] = {
        {"2342BB9EFA38542C0AF75647F29F615D", "00000000000000000000000000000000",
         "C842A08972B43D20836C91D1B7530F6B"},
        {"2342BB9EFA38542CBED0AC83940AC298BAC77A7717942863", "00000000000000000000000000000000",
         "1B386C0210DCADCBDD0E41AA08A7A7E8"},
        {"2342BB9EFA38542CBED0AC83940AC2988D7C47CE264908461CC1B5137AE6B604",
         "00000000000000000000000000000000", "4F6A2038286897B9C9870136553317FA"},
        {"80000000000000000000000000000000", "00000000000000000000000000000000",
         "66918B620F075819CDE620469D5F39B8"},
        {"00000000000000000000000000000000", "00000000000000000000000000000001",
         "4DBF11C2CA26D5A712578A5C18E8487B"},
        {"2342BB9EFA38542C0AF75647F29F615D", "0000000000000000000000000C9B2807",
         "963A8A50CEB54D08E0DEE0F1D0413DCF"},
    };
    for (const Vector& v : vectors)
    {
        SCOPED_TRACE(v.key);
        const auto key = fromHex(v.key);
        // The key length follows from the hex text: 32, 48 and 64 digits in the table give 16, 24
        // and 32 bytes.
        const CCast256 cipher(key.data(), key.size());
        auto block = fromHex(v.plain);
        cipher.encryptBlock(block.data());
        EXPECT_EQ(block, fromHex(v.cipher));
        // Works in place on what encryptBlock just left in block, so the plain text returns only
        // if the two directions undo each other.
        cipher.decryptBlock(block.data());
        EXPECT_EQ(block, fromHex(v.plain));
    }
}

TEST(Cast256, DecipherStreamWritesWholeBlocks)
{
    // Pairs of input size and expected output size. 17 bytes need two blocks, so 32 come out; 3969
    // need 249 blocks, so 3984; empty input must give empty output.
    const std::size_t sizes[][2] = {{0, 0},   {1, 16},      {16, 16},
                                    {17, 32}, {3968, 3968}, {3969, 3984}};
    CipherKey key;
    initCipherKey(key, kDescriptionKey.bytes);
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(size[0]);
        std::vector<unsigned char> bytes(size[0], 0x5A);
        CMemoryStream input(bytes.data(), bytes.size());
        CMemoryStream output;
        decipherStream(key, input, output);
        EXPECT_EQ(output.size(), size[1]);
    }
}

TEST(Cast256, ECBStreamRoundTripsWithItsNulPaddingAndMatchesTheBlockCipher)
{
    const std::string text = "<template><knob name=\"k\"/></template>"; // 37 bytes
    CipherKey key;
    initCipherKey(key, kDescriptionKey.bytes);
    CMemoryStream plain(text.data(), text.size());
    CMemoryStream enciphered;
    encipherStream(key, plain, enciphered);
    ASSERT_EQ(enciphered.size(), 48u);

    // Each block on its own, the short last one filled with zeros (ECB).
    std::vector<unsigned char> expected(text.begin(), text.end());
    expected.resize(48, 0);
    const CCast256 cipher(kDescriptionKey.bytes, 16);
    std::vector<unsigned char> blocks = expected;
    for (std::size_t i = 0; i < blocks.size(); i += 16)
        cipher.encryptBlock(blocks.data() + i);
    EXPECT_EQ(enciphered.bytes(), blocks);

    CMemoryStream deciphered;
    // The stream just written is read back without a rewind, and the result must still start at
    // its first byte. The 11 zeros that filled 37 bytes up to 48 stay in the output, which is why
    // it is compared with expected and not with text.
    decipherStream(key, enciphered, deciphered);
    EXPECT_EQ(deciphered.bytes(), expected);
}

// Blocks deciphered side by side, alone or through the stream, give each block's own bytes in
// every variant this processor runs (the vector ones take 64 blocks at a time and fill a short
// last group up): every count up to two groups and a bit, one large; sizes around the stream's
// batches. The bytes after the blocks stay as they are.
TEST(Cast256, BlocksDecipheredTogetherMatchOneBlockAtATime)
{
    constexpr std::size_t kLargest = 1000;
    constexpr std::size_t kGuard = 64;
    // Must hold the largest slice taken below: 1000 blocks and the 64 guard bytes are 16064 bytes,
    // and this makes 16069.
    std::vector<unsigned char> random((kLargest + 4) * CCast256::kBlockSize + 5);
    unsigned state = 2463534242u;
    for (unsigned char& byte : random)
    {
        // A xorshift generator with a fixed seed, so each run sees the same bytes. The seed must
        // not be zero, because a zero state would stay zero.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<unsigned char>(state);
    }
    std::vector<std::size_t> counts;
    for (std::size_t count = 0; count <= 140; ++count)
        counts.push_back(count);
    counts.push_back(kLargest);
    // The description's key, and a 32-byte key of other bytes.
    const std::vector<unsigned char> keys[] = {
        {kDescriptionKey.bytes, kDescriptionKey.bytes + 16},
        {random.end() - 32, random.end()},
    };
    for (const VectorLevel level : vectorLevelsHere())
    {
        SCOPED_TRACE(static_cast<int>(level));
        // In force before any cipher of this pass is built and until the pass ends, so key setup
        // and deciphering both run under the same level.
        const VectorLevelCap cap(level);
        for (const auto& key : keys)
        {
            const CCast256 cipher(key.data(), key.size());
            // Takes the bytes by value, so the caller's buffer is still enciphered when
            // decryptBlocks gets it. Bytes after count blocks are returned as they came.
            const auto oneByOne = [&](std::vector<unsigned char> bytes, std::size_t count)
            {
                for (std::size_t i = 0; i < count; ++i)
                    cipher.decryptBlock(bytes.data() + i * CCast256::kBlockSize);
                return bytes;
            };
            for (const std::size_t count : counts)
            {
                SCOPED_TRACE(count);
                std::vector<unsigned char> bytes(
                    random.begin(), random.begin() + count * CCast256::kBlockSize + kGuard);
                const std::vector<unsigned char> expected = oneByOne(bytes, count);
                cipher.decryptBlocks(bytes.data(), count);
                // Compares the guard bytes too, so a write into the 64 bytes behind the last block
                // fails here, even for a count of 0.
                ASSERT_EQ(bytes, expected);
            }
        }
        // The description's key (whose schedule the stream keeps) and another.
        for (const CipherKey& streamKey : {kDescriptionKey, kDefaultCipherKey})
        {
            const CCast256 cipher(streamKey.bytes, CipherKey::kSize);
            for (const std::size_t size :
                 {255, 256, 257, 511, 512, 645, 1023, 1024, 1025, 1040, 2049, 4929, 16005})
            {
                SCOPED_TRACE(size);
                std::vector<unsigned char> padded(random.begin(), random.begin() + size);
                CMemoryStream input(padded.data(), padded.size());
                CMemoryStream output;
                decipherStream(streamKey, input, output);
                // Zero-fills the reference as the stream does its last block: 645 bytes become
                // 656. This waits until decipherStream is done, because input was built on this
                // buffer and growing the vector may move it.
                padded.resize((size + 15) / 16 * 16, 0);
                for (std::size_t i = 0; i < padded.size(); i += CCast256::kBlockSize)
                    cipher.decryptBlock(padded.data() + i);
                EXPECT_EQ(output.bytes(), padded);
            }
        }
    }
}

TEST(Cast256, InitCipherKeyTakesTheGivenKeyOrTheDefault)
{
    const unsigned char given[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    CipherKey key;
    initCipherKey(key, given);
    EXPECT_TRUE(std::equal(key.bytes, key.bytes + 16, given));
    initCipherKey(key, nullptr);
    EXPECT_TRUE(std::equal(key.bytes, key.bytes + 16, kDefaultCipherKey.bytes));
    // The two built-in keys must differ, or the stream part of the test above would run the same
    // key twice.
    EXPECT_FALSE(
        std::equal(kDefaultCipherKey.bytes, kDefaultCipherKey.bytes + 16, kDescriptionKey.bytes));
}

} // namespace
