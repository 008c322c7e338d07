#pragma once

#include "description/Cast256Vector.h"

#include <cstddef>
#include <cstdint>

// The CAST-256 block cipher (RFC 2612): 128-bit blocks, keys of 16 to 32 bytes.
class CCast256
{
public:
    static constexpr std::size_t kBlockSize = 16;

    // keySize is 16, 20, 24, 28 or 32; a shorter key is extended with zero bytes to 32.
    // Other sizes are cut to 32 or extended likewise.
    CCast256(const unsigned char* key, std::size_t keySize);

    void encryptBlock(unsigned char block[kBlockSize]) const;
    void decryptBlock(unsigned char block[kBlockSize]) const;
    // count blocks one after another, each on its own (ECB): the same bytes as one
    // decryptBlock per block, but several blocks go through the rounds side by side, since a
    // block's rounds wait on each other and the blocks do not.
    void decryptBlocks(unsigned char* blocks, std::size_t count) const;

private:
    // The scalar lanes, for processors without the vector variants and for the last blocks.
    void decryptScalarLanes(unsigned char* blocks, std::size_t count) const;

    Cast256Schedule m_schedule;
};
