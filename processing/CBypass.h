#pragma once

#include "processing/CBuffer2D.h"
#include "processing/CDelay.h"

#include <cstdint>

namespace standardLib
{

// Keeps a delay line fed with the input at all times; only while bypass is on does it
// write the delayed input to the output, so switching on is complete from the first frame.
template <typename T> class CBypass : public CDelay<T>
{
public:
    CBypass(int32_t nChannels, int32_t nMaxDelay, int32_t nMaxBlockFrames);
    ~CBypass() override;

    // nFrames must not exceed the maximum block given at construction.
    void process(T** ppIn, T** ppOut, int32_t nFrames) override;

    void setBypass(bool bOn) { m_bBypass = bOn; }
    bool isBypass() const { return m_bBypass; }

protected:
    CBuffer2D<T> m_scratch; // sized for the delayed input of a block; kept for subclasses
    bool m_bBypass = false;
};

extern template class CBypass<float>;

} // namespace standardLib
