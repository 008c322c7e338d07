#pragma once

#include "processing/IBuffer.h"

#include <cstdint>

namespace standardLib
{

// Rows of samples (one row per channel), all of one length, zero when (re)allocated.
// A negative count or a failed allocation leaves the buffer empty (no rows).
template <typename T> class CBuffer2D : public IBuffer<T>
{
public:
    CBuffer2D();
    CBuffer2D(int32_t nRows, int32_t nRowLength);
    ~CBuffer2D() override;
    CBuffer2D(const CBuffer2D&) = delete;
    CBuffer2D& operator=(const CBuffer2D&) = delete;

    bool getBuffer(int32_t nIndex, T*& pBuffer) override;
    bool getNumBuffers(int32_t& nNumBuffers) override;

    // Returns false (and leaves the buffer empty) when the storage cannot be had.
    bool resize(int32_t nRows, int32_t nRowLength);
    void fill(T value);

    T** getRows() const { return m_ppRows; }
    int32_t getNumRows() const { return m_nRows; }
    int32_t getRowLength() const { return m_nRowLength; }

private:
    void release();

    T** m_ppRows = nullptr;
    int32_t m_nRows = 0;
    int32_t m_nRowLength = 0;
};

extern template class CBuffer2D<float>;

} // namespace standardLib
