/*
 * Gathers input in m_inputBlock while handing out the previous block's results from m_outputBlock
 * at the same fill position. When the block is full, runCollected() passes both to
 * processCollected(), and filling starts again at 0. Each stretch of input is copied in before
 * output is written over it, so ppIn and ppOut may be the same arrays.
 */
#include "processing/CCollectSamples.h"

#include <cstring>

namespace standardLib
{

template <typename T>
CCollectSamples<T>::CCollectSamples(int32_t nInputs, int32_t nBlockLength, int32_t nOutputs)
    : CProcessSamplesBasis<T>(nInputs, nOutputs, nBlockLength), m_inputBlock(nInputs, nBlockLength),
      m_outputBlock(nOutputs, nBlockLength)
{
}

template <typename T> CCollectSamples<T>::~CCollectSamples() = default;

template <typename T> void CCollectSamples<T>::process(T** ppIn, T** ppOut, int32_t nFrames)
{
    const int32_t nBlock = this->m_nBlockLength;
    // Without a block to collect into there is nothing to do (and no way to finish a block).
    if (nFrames <= 0 || nBlock <= 0)
        return;
    int32_t nRead = 0;
    // With a block of 64, 50 frames already held and 100 arriving, this loop takes 14 and then 64
    // frames, running the processing twice; the remaining 22 are stored below for the next call.
    while (m_nFillPosition + nFrames >= nBlock)
    {
        const int32_t n = nBlock - m_nFillPosition;
        copyIn(ppIn, nRead, n);
        // The previous block's results leave before the block is overwritten.
        if (ppOut != nullptr)
            copyOut(ppOut, nRead, n);
        runCollected();
        m_nFillPosition = 0;
        nRead += n;
        nFrames -= n;
        if (nFrames == 0)
            return;
    }
    copyIn(ppIn, nRead, nFrames);
    if (ppOut != nullptr)
        copyOut(ppOut, nRead, nFrames);
    // Advanced only now, because both copies above use the old position.
    m_nFillPosition += nFrames;
}

template <typename T> int32_t CCollectSamples<T>::getLatency()
{
    return this->m_nBlockLength;
}

template <typename T> void CCollectSamples<T>::reset()
{
    // Clearing the output block as well makes the next block length of output silent instead of
    // replaying old results.
    m_nFillPosition = 0;
    m_inputBlock.fill(T{});
    m_outputBlock.fill(T{});
}

template <typename T> void CCollectSamples<T>::processCollected(T**, T**) {}

template <typename T> void CCollectSamples<T>::runCollected()
{
    processCollected(m_inputBlock.getRows(), m_outputBlock.getRows());
}

template <typename T>
void CCollectSamples<T>::copyIn(T** ppIn, int32_t nReadOffset, int32_t nFrames)
{
    if (nFrames <= 0)
        return;
    T** ppRows = m_inputBlock.getRows();
    for (int32_t c = 0; c < m_inputBlock.getNumRows(); ++c)
        collect(ppRows[c] + m_nFillPosition, ppIn[c] + nReadOffset, nFrames);
}

template <typename T> void CCollectSamples<T>::collect(T* pTo, const T* pFrom, int32_t nFrames)
{
    std::memcpy(pTo, pFrom, sizeof(T) * nFrames);
}

template <typename T>
void CCollectSamples<T>::copyOut(T** ppOut, int32_t nWriteOffset, int32_t nFrames)
{
    if (nFrames <= 0)
        return;
    T** ppRows = m_outputBlock.getRows();
    for (int32_t c = 0; c < m_outputBlock.getNumRows(); ++c)
        std::memcpy(ppOut[c] + nWriteOffset, ppRows[c] + m_nFillPosition, sizeof(T) * nFrames);
}

template class CCollectSamples<float>;

} // namespace standardLib
