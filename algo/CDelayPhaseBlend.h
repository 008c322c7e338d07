#pragma once

#include "processing/CBuffer2D.h"

#include <cstdint>
#include <memory>

// A short whole-frame delay per channel whose output the effect feeds back with a negative
// sign. A change of delay glides over the glide length; unlike the swept delay it does not snap
// at the end, the read index stays where the truncated read position left it.
class CDelayPhaseBlend
{
public:
    CDelayPhaseBlend(float fSampleRate, int32_t nChannels, float fMaxDelayMs);
    virtual ~CDelayPhaseBlend();
    CDelayPhaseBlend(const CDelayPhaseBlend&) = delete;
    CDelayPhaseBlend& operator=(const CDelayPhaseBlend&) = delete;

    void setGlideTime(float fMs);
    void setDelay(float fMs);
    void reset();
    // One frame of channel nChannel: takes u, returns the delayed sample.
    float processFrame(float fIn, int32_t nChannel);

    int32_t getRingLength() const { return m_nRingLength; }
    int32_t getGlideLength() const { return m_nGlideLength; }
    int32_t getReadIndex(int32_t nChannel) const { return m_pReadIndices[nChannel]; }
    int32_t getWriteIndex(int32_t nChannel) const { return m_pWriteIndices[nChannel]; }
    int32_t getGlideCounter(int32_t nChannel) const { return m_pGlideCounters[nChannel]; }

private:
    // The effect unit's one-channel loop keeps this unit's state in registers.
    friend class CDelayLineFX;

    float m_fSampleRate;
    int32_t m_nChannels;
    int32_t m_nRingLength;
    int32_t m_nGlideLength = 0;
    std::unique_ptr<int32_t[]> m_pOffsets;
    std::unique_ptr<float[]> m_pActiveIncrements;
    std::unique_ptr<float[]> m_pPendingIncrements;
    std::unique_ptr<int32_t[]> m_pReadIndices;
    std::unique_ptr<float[]> m_pReadPositions;
    std::unique_ptr<int32_t[]> m_pWriteIndices;
    std::unique_ptr<int32_t[]> m_pGlideCounters;
    standardLib::CBuffer2D<float> m_rings;
};

inline float CDelayPhaseBlend::processFrame(float fIn, int32_t nChannel)
{
    const int32_t nRing = m_nRingLength;
    float* pRing = m_rings.getRows()[nChannel];
    int32_t nRead = m_pReadIndices[nChannel];
    // Read before write: the delay is the distance from the read to the write index.
    const float y = pRing[nRead];
    ++nRead;
    if (m_pGlideCounters[nChannel] > 0)
    {
        float fPosition = m_pReadPositions[nChannel] + 1.0f;
        fPosition += m_pActiveIncrements[nChannel];
        nRead = static_cast<int32_t>(fPosition);
        if (fPosition >= static_cast<float>(nRing))
            fPosition -= static_cast<float>(nRing);
        if (fPosition < 0.0f)
            fPosition += static_cast<float>(nRing);
        m_pReadPositions[nChannel] = fPosition;
        if (--m_pGlideCounters[nChannel] == 0 &&
            m_pActiveIncrements[nChannel] != m_pPendingIncrements[nChannel])
        {
            m_pGlideCounters[nChannel] = m_nGlideLength;
            m_pActiveIncrements[nChannel] = m_pPendingIncrements[nChannel];
        }
    }
    if (nRead >= nRing)
        nRead -= nRing;
    if (nRead < 0)
        nRead += nRing;
    m_pReadIndices[nChannel] = nRead;
    const int32_t nWrite = m_pWriteIndices[nChannel];
    pRing[nWrite] = fIn;
    m_pWriteIndices[nChannel] = nWrite + 1 == nRing ? 0 : nWrite + 1;
    return y;
}
