#pragma once
// CAST-256 deciphering of many blocks side by side in vector registers (for CCast256).

#include <cstddef>
#include <cstdint>

// A key's schedule: the rotations and masks of the 12 quad-rounds.
struct Cast256Schedule
{
    std::uint8_t rotations[12][4];
    std::uint32_t masks[12][4];
};

// Deciphers the first blocks of count, 64 side by side, and answers how many it did: all of
// them when the last group has fewestPadded blocks or more (it goes through a group filled up
// with zeros), else the whole groups; the caller does the rest. Call it only where
// avx512BytePermutesUsable() (platform/ProcessorVectorLevel.h).
std::size_t decryptGroupsAvx512Bytes(const Cast256Schedule& schedule, unsigned char* blocks,
                                     std::size_t count, std::size_t fewestPadded);
