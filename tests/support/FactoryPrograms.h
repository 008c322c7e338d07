#pragma once

#include "plugin/UnduloParameters.h"

#include <cstdint>
#include <cstring>
#include <vector>

// The factory programs as the product ships them: names and the normalised values of the
// stored parameters, in index order.
struct FactoryProgram
{
    const char* name;
    float values[kNumUnduloProgramParams];
};

inline const FactoryProgram kFactoryPrograms[kNumUnduloPrograms] = {
    {"basic", {0, 0.02f, 0.5f, 0.39999998f, 0.5f, 0.47791162f}},
    {"wide", {0, 0.001f, 0.9f, 0.66999996f, 0.84f, 0.47791162f}},
    {"revolve", {1, 0.02f, 1, 0.91999996f, 0.895f, 0.07630522f}},
    {"sea sick", {1, 0.192f, 0.68f, 0.63f, 0.57f, 0.5702811f}},
    {"warm", {1, 0.058f, 1, 1, 1, 0.19277108f}},
    {"out of space", {0.5f, 1, 0.71999997f, 0.88f, 0.74f, 0.99999994f}},
    {"swirl", {1, 0.90999997f, 0.69f, 0.51f, 0.865f, 0.09638554f}},
    {"negative", {1, 0.012f, 1, 1, 0, 0.052208833f}},
    {"goblin voice", {1, 1, 0.78999996f, 0.53f, 0.84f, 0.99999994f}},
    {"circular", {0, 0.111f, 0.96f, 0.5f, 0.4f, 0.008032128f}},
};

// Where a program record starts in the bank, and where a parameter's value starts in a record.
constexpr int32_t recordOffset(int32_t program)
{
    return kUnduloProgramSize * program;
}
constexpr int32_t valueOffset(UnduloParameter index)
{
    return 4 * index;
}

inline float readBigEndianFloat(const unsigned char* p)
{
    const uint32_t bits =
        (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

inline void writeBigEndianFloat(unsigned char* p, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    p[0] = static_cast<unsigned char>(bits >> 24);
    p[1] = static_cast<unsigned char>(bits >> 16);
    p[2] = static_cast<unsigned char>(bits >> 8);
    p[3] = static_cast<unsigned char>(bits);
}

// The bank chunk the table describes: big-endian values, names NUL-padded to 64 bytes.
inline std::vector<unsigned char> factoryBankBytes()
{
    std::vector<unsigned char> bank(kUnduloBankSize, 0);
    for (int p = 0; p < kNumUnduloPrograms; ++p)
    {
        unsigned char* record = bank.data() + recordOffset(p);
        for (int i = 0; i < kNumUnduloProgramParams; ++i)
            writeBigEndianFloat(record + valueOffset(UnduloParameter(i)),
                                kFactoryPrograms[p].values[i]);
        std::strcpy(reinterpret_cast<char*>(record + kProgramNameOffset), kFactoryPrograms[p].name);
    }
    return bank;
}
