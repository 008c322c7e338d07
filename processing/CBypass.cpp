#include "processing/CBypass.h"

#include <algorithm>

namespace standardLib
{

template <typename T>
CBypass<T>::CBypass(int32_t nChannels, int32_t nMaxDelay, int32_t nMaxBlockFrames)
    : CDelay<T>(nChannels, nMaxDelay), m_scratch(nChannels, nMaxBlockFrames)
{
}

template <typename T> CBypass<T>::~CBypass() = default;

template <typename T> void CBypass<T>::process(T** ppIn, T** ppOut, int32_t nFrames)
{
    if (m_bBypass)
    {
        CDelay<T>::process(ppIn, ppOut, nFrames);
        return;
    }
    // Off: the ring is fed and read exactly as a delay call would, but the delayed samples are
    // not wanted, so they are not copied anywhere; out stays untouched.
    if (nFrames <= 0)
        return;
    const int32_t nFromRing = std::min(nFrames, this->m_nDelay);
    this->writeRing(ppIn, nFrames - nFromRing, nFromRing);
    this->skipRing(nFromRing);
}

template class CBypass<float>;

} // namespace standardLib
