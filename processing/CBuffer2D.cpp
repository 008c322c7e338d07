/*
 * Keeps one separately allocated, zeroed array per channel behind a table of row pointers.
 * Construction and resizing share one path that first drops the old rows, so contents never
 * survive a resize and row pointers fetched earlier become invalid. A failure part-way returns to
 * the empty state through the same release the destructor uses.
 */
#include "processing/CBuffer2D.h"

#include "processing/ZeroedArray.h"

#include <new>

namespace standardLib
{

template <typename T> CBuffer2D<T>::CBuffer2D() = default;

template <typename T> CBuffer2D<T>::CBuffer2D(int32_t nRows, int32_t nRowLength)
{
    resize(nRows, nRowLength);
}

template <typename T> CBuffer2D<T>::~CBuffer2D()
{
    release();
}

template <typename T> bool CBuffer2D<T>::getBuffer(int32_t nIndex, T*& pBuffer)
{
    if (m_ppRows == nullptr || nIndex < 0 || nIndex >= m_nRows)
    {
        pBuffer = nullptr;
        return false;
    }
    pBuffer = m_ppRows[nIndex];
    return true;
}

template <typename T> bool CBuffer2D<T>::getNumBuffers(int32_t& nNumBuffers)
{
    nNumBuffers = m_nRows;
    return true;
}

template <typename T> bool CBuffer2D<T>::resize(int32_t nRows, int32_t nRowLength)
{
    release();
    if (nRows < 0 || nRowLength < 0)
        return false;
    if (nRows == 0)
    {
        m_nRowLength = nRowLength;
        return true;
    }
    m_ppRows = new (std::nothrow) T*[nRows];
    if (m_ppRows == nullptr)
        return false;
    // Set before the rows exist because release() walks m_nRows entries: if row 1 of 3 fails, row
    // 0 is freed and the nulls of rows 1 and 2 are ignored by free.
    m_nRows = nRows;
    m_nRowLength = nRowLength;
    for (int32_t r = 0; r < m_nRows; ++r)
        m_ppRows[r] = nullptr;
    // Zeroed by the allocator: fresh memory is not written until it is used.
    for (int32_t r = 0; r < m_nRows; ++r)
    {
        // A row length of 0 still gets room for one element, so null here means failure alone.
        m_ppRows[r] = allocateZeroed<T>(static_cast<size_t>(nRowLength));
        if (m_ppRows[r] == nullptr)
        {
            release();
            return false;
        }
    }
    return true;
}

template <typename T> void CBuffer2D<T>::fill(T value)
{
    if (m_ppRows == nullptr || m_nRows <= 0)
        return;
    for (int32_t r = 0; r < m_nRows; ++r)
        for (int32_t i = 0; i < m_nRowLength; ++i)
            m_ppRows[r][i] = value;
}

template <typename T> void CBuffer2D<T>::release()
{
    if (m_ppRows != nullptr)
    {
        for (int32_t r = 0; r < m_nRows; ++r)
            std::free(m_ppRows[r]);
        delete[] m_ppRows;
    }
    m_ppRows = nullptr;
    m_nRows = 0;
    m_nRowLength = 0;
}

template class CBuffer2D<float>;

} // namespace standardLib
