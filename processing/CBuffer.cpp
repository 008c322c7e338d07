/*
 * Owns one heap array and offers it through IBuffer as the single buffer at index 0. resize()
 * frees the old array first, so its contents are lost and pointers handed out earlier stop being
 * valid.
 */
#include "processing/CBuffer.h"

#include <new>

namespace standardLib
{

template <typename T> CBuffer<T>::CBuffer() = default;

template <typename T> CBuffer<T>::CBuffer(int32_t nSize)
{
    resize(nSize);
}

template <typename T> CBuffer<T>::~CBuffer()
{
    release();
}

template <typename T> bool CBuffer<T>::getBuffer(int32_t nIndex, T*& pBuffer)
{
    if (nIndex != 0)
    {
        pBuffer = nullptr;
        return false;
    }
    // An empty buffer also answers true here, with a null pointer.
    pBuffer = m_pData;
    return true;
}

template <typename T> bool CBuffer<T>::getNumBuffers(int32_t& nNumBuffers)
{
    nNumBuffers = 1;
    return true;
}

template <typename T> void CBuffer<T>::resize(int32_t nSize)
{
    release();
    if (nSize <= 0)
        return;
    m_pData = new (std::nothrow) T[nSize];
    if (m_pData == nullptr)
        return;
    // Set only once the allocation has succeeded, and before fill(), which loops over this size.
    m_nSize = nSize;
    fill(T{});
}

template <typename T> void CBuffer<T>::fill(const T& value)
{
    if (m_pData == nullptr)
        return;
    for (int32_t i = 0; i < m_nSize; ++i)
        m_pData[i] = value;
}

template <typename T> void CBuffer<T>::release()
{
    delete[] m_pData;
    m_pData = nullptr;
    m_nSize = 0;
}

template class CBuffer<float*>;
template class CBuffer<float>;

} // namespace standardLib
