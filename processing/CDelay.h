#pragma once

#include "processing/CBuffer2D.h"
#include "processing/CProcessSamplesBasis.h"

#include <cstdint>

namespace standardLib
{

// Delays every channel by a whole number of frames (0 to the maximum delay) on a ring of
// twice the maximum delay; works per frame, per block of any size and in place.
template <typename T> class CDelay : public CProcessSamplesBasis<T>
{
public:
    CDelay(int32_t nChannels, int32_t nMaxDelay);
    ~CDelay() override;

    void processFrame(T* pIn, T* pOut) override;
    void process(T** ppIn, T** ppOut, int32_t nFrames) override;
    int32_t getLatency() override;
    void reset() override;

    // Moves the read index nFrames behind the write index and clears the ring.
    virtual void setDelay(int32_t nFrames);
    virtual void writeRing(T** ppIn, int32_t nOffset, int32_t nFrames);
    virtual void readRing(T** ppOut, int32_t nOffset, int32_t nFrames);

    int32_t getDelay() const { return m_nDelay; }
    int32_t getReadIndex() const { return m_nReadIndex; }
    int32_t getWriteIndex() const { return m_nWriteIndex; }
    int32_t getRingLength() const { return m_nRingLength; }

protected:
    // Advances the read index as readRing would, without copying.
    void skipRing(int32_t nFrames);

    int32_t m_nRingLength;
    int32_t m_nReadIndex = 0;
    int32_t m_nWriteIndex;
    int32_t m_nDelay;
    // Zero at construction; a subclass that writes the rings itself sets m_bRingsClear false.
    CBuffer2D<T> m_rings;
    bool m_bRingsClear = true; // nothing written into the rings since they were zeroed
};

extern template class CDelay<float>;

} // namespace standardLib
