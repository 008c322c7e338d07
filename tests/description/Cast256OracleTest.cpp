// CAST-256 against an independent implementation (Botan), on random keys and blocks. Botan is
// not cross-built for Windows, so this file is left out there; the published vectors run on both.
#include "description/CCast256.h"

#include <botan/block_cipher.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

namespace
{

TEST(Cast256, AgreesWithAnIndependentImplementationOnRandomKeysAndBlocks)
{
    auto reference = Botan::BlockCipher::create_or_throw("CAST-256");
    std::mt19937 random(2612);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::size_t keySizes[] = {16, 20, 24, 28, 32};
    for (int trial = 0; trial < 200; ++trial)
    {
        std::vector<unsigned char> key(keySizes[trial % 5]);
        for (auto& b : key)
            b = static_cast<unsigned char>(byte(random));
        unsigned char block[16];
        for (auto& b : block)
            b = static_cast<unsigned char>(byte(random));

        reference->set_key(key.data(), key.size());
        unsigned char expected[16];
        reference->encrypt(block, expected);

        const CCast256 cipher(key.data(), key.size());
        unsigned char actual[16];
        std::copy(std::begin(block), std::end(block), actual);
        cipher.encryptBlock(actual);
        ASSERT_TRUE(std::equal(actual, actual + 16, expected)) << "trial " << trial;
        reference->decrypt(block, expected);
        std::copy(std::begin(block), std::end(block), actual);
        cipher.decryptBlock(actual);
        ASSERT_TRUE(std::equal(actual, actual + 16, expected)) << "trial " << trial;
    }
}

} // namespace
