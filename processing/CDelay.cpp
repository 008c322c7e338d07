#include "processing/CDelay.h"

#include <algorithm>
#include <cstring>

namespace standardLib
{

namespace
{
// A ring needs at least one position, even for a maximum delay of 0.
int32_t ringLengthFor(int32_t nMaxDelay)
{
    // Twice the maximum leaves room for the frames still waiting plus as many new ones, since
    // process() writes before it reads.
    return nMaxDelay > 0 ? 2 * nMaxDelay : 1;
}
} // namespace

template <typename T>
CDelay<T>::CDelay(int32_t nChannels, int32_t nMaxDelay)
    : CProcessSamplesBasis<T>(nChannels, nChannels, nMaxDelay),
      m_nRingLength(ringLengthFor(nMaxDelay)), m_nWriteIndex(std::max(nMaxDelay, 0)),
      m_nDelay(std::max(nMaxDelay, 0)), m_rings(nChannels, ringLengthFor(nMaxDelay))
{
}

template <typename T> CDelay<T>::~CDelay() = default;

template <typename T> void CDelay<T>::processFrame(T* pIn, T* pOut)
{
    T** ppRings = m_rings.getRows();
    m_bRingsClear = false;
    for (int32_t c = 0; c < m_rings.getNumRows(); ++c)
    {
        ppRings[c][m_nWriteIndex] = pIn[c];
        pOut[c] = ppRings[c][m_nReadIndex];
    }
    m_nWriteIndex = (m_nWriteIndex + 1) % m_nRingLength;
    m_nReadIndex = (m_nReadIndex + 1) % m_nRingLength;
}

template <typename T> void CDelay<T>::process(T** ppIn, T** ppOut, int32_t nFrames)
{
    if (nFrames <= 0)
        return;
    // With a delay of 4 and 10 frames, input 6 to 9 enters the ring, input 0 to 5 moves to output
    // 4 to 9, and output 0 to 3 comes from the ring. The ring is fed first because in-place output
    // would overwrite that input.
    const int32_t nFromRing = std::min(nFrames, m_nDelay);
    // The last input frames wait in the ring; the earlier ones go straight to the output.
    writeRing(ppIn, nFrames - nFromRing, nFromRing);
    if (nFrames > nFromRing)
    {
        // memmove: in and out may be the same arrays.
        for (int32_t c = 0; c < m_rings.getNumRows(); ++c)
            std::memmove(ppOut[c] + nFromRing, ppIn[c], sizeof(T) * (nFrames - nFromRing));
    }
    readRing(ppOut, 0, nFromRing);
}

template <typename T> int32_t CDelay<T>::getLatency()
{
    return m_nDelay;
}

template <typename T> void CDelay<T>::reset()
{
    // Rings that nothing wrote since they were made or cleared hold zeros already: a resume
    // right after construction does not write (and fault in) the whole ring once more.
    if (m_bRingsClear)
        return;
    m_rings.fill(T{});
    m_bRingsClear = true;
}

template <typename T> void CDelay<T>::setDelay(int32_t nFrames)
{
    // Beyond the maximum the ring would overlap itself; keep to the range it was built for.
    m_nDelay = std::clamp(nFrames, 0, std::max(this->m_nBlockLength, 0));
    // With a ring of 200, write index 30 and delay 50 this gives 180; adding the ring length keeps
    // the remainder from going negative.
    m_nReadIndex = (m_nWriteIndex - m_nDelay + m_nRingLength) % m_nRingLength;
    reset();
}

template <typename T> void CDelay<T>::writeRing(T** ppIn, int32_t nOffset, int32_t nFrames)
{
    T** ppRings = m_rings.getRows();
    if (nFrames > 0)
        m_bRingsClear = false;
    while (nFrames > 0)
    {
        const int32_t nRun = std::min(nFrames, m_nRingLength - m_nWriteIndex);
        for (int32_t c = 0; c < m_rings.getNumRows(); ++c)
            std::memcpy(ppRings[c] + m_nWriteIndex, ppIn[c] + nOffset, sizeof(T) * nRun);
        m_nWriteIndex = (m_nWriteIndex + nRun) % m_nRingLength;
        nOffset += nRun;
        nFrames -= nRun;
    }
}

template <typename T> void CDelay<T>::readRing(T** ppOut, int32_t nOffset, int32_t nFrames)
{
    T** ppRings = m_rings.getRows();
    while (nFrames > 0)
    {
        const int32_t nRun = std::min(nFrames, m_nRingLength - m_nReadIndex);
        for (int32_t c = 0; c < m_rings.getNumRows(); ++c)
            std::memcpy(ppOut[c] + nOffset, ppRings[c] + m_nReadIndex, sizeof(T) * nRun);
        m_nReadIndex = (m_nReadIndex + nRun) % m_nRingLength;
        nOffset += nRun;
        nFrames -= nRun;
    }
}

template <typename T> void CDelay<T>::skipRing(int32_t nFrames)
{
    // Summed in 64 bits so that a large count cannot overflow before the remainder is taken.
    if (nFrames > 0)
        m_nReadIndex =
            static_cast<int32_t>((static_cast<int64_t>(m_nReadIndex) + nFrames) % m_nRingLength);
}

template class CDelay<float>;

} // namespace standardLib
