#pragma once

#include "processing/IBuffer.h"

#include <cstdint>

namespace standardLib
{

// One owning array of T, filled with the null value of T when (re)allocated.
// A negative size or a failed allocation leaves the buffer empty (null, size 0).
template <typename T> class CBuffer : public IBuffer<T>
{
public:
    CBuffer();
    explicit CBuffer(int32_t nSize);
    ~CBuffer() override;
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;

    bool getBuffer(int32_t nIndex, T*& pBuffer) override;
    bool getNumBuffers(int32_t& nNumBuffers) override;

    void resize(int32_t nSize);
    void fill(const T& value);

    T* getData() const { return m_pData; }
    int32_t getSize() const { return m_nSize; }

private:
    void release();

    T* m_pData = nullptr;
    int32_t m_nSize = 0;
};

extern template class CBuffer<float*>;
extern template class CBuffer<float>;

} // namespace standardLib
