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
    // The delayed input goes to the scratch rows and is dropped; out stays untouched.
    CDelay<T>::process(ppIn, m_scratch.getRows(), std::min(nFrames, m_scratch.getRowLength()));
}

template class CBypass<float>;

} // namespace standardLib
