#pragma once

#include <cstdint>

namespace standardLib
{

// A container that hands out one or more arrays of T it owns.
template <typename T> class IBuffer
{
public:
    virtual ~IBuffer() = default;
    // Storage of sub-buffer nIndex; null and false for an index outside the buffer.
    virtual bool getBuffer(int32_t nIndex, T*& pBuffer) = 0;
    virtual bool getNumBuffers(int32_t& nNumBuffers) = 0;
};

} // namespace standardLib
