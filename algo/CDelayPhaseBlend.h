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
    float* getRing(int32_t nChannel) const { return m_rings.getRows()[nChannel]; }

    // One channel's read index with its glide, for loops that keep it in registers over many
    // frames; the write index only steps on.
    struct Reader
    {
        int32_t nRead;
        int32_t nCounter;
        float fPosition;
        float fActive;
        float fPending;
        int32_t nRing;
        int32_t nGlide;

        // One frame: returns the index this frame reads, then moves on (with the glide, if one
        // runs) and wraps into the ring.
        int32_t step();
    };
    Reader getReader(int32_t nChannel) const;
    void setReader(int32_t nChannel, const Reader& reader);
    void setWriteIndex(int32_t nChannel, int32_t nIndex) { m_pWriteIndices[nChannel] = nIndex; }

private:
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

inline int32_t CDelayPhaseBlend::Reader::step()
{
    const int32_t nNow = nRead;
    ++nRead;
    if (nCounter > 0)
    {
        fPosition = fPosition + 1.0f;
        fPosition += fActive;
        nRead = static_cast<int32_t>(fPosition);
        if (fPosition >= static_cast<float>(nRing))
            fPosition -= static_cast<float>(nRing);
        if (fPosition < 0.0f)
            fPosition += static_cast<float>(nRing);
        if (--nCounter == 0 && fActive != fPending)
        {
            nCounter = nGlide;
            fActive = fPending;
        }
    }
    if (nRead >= nRing)
        nRead -= nRing;
    if (nRead < 0)
        nRead += nRing;
    return nNow;
}

inline CDelayPhaseBlend::Reader CDelayPhaseBlend::getReader(int32_t nChannel) const
{
    return Reader{m_pReadIndices[nChannel],
                  m_pGlideCounters[nChannel],
                  m_pReadPositions[nChannel],
                  m_pActiveIncrements[nChannel],
                  m_pPendingIncrements[nChannel],
                  m_nRingLength,
                  m_nGlideLength};
}

inline void CDelayPhaseBlend::setReader(int32_t nChannel, const Reader& reader)
{
    m_pReadIndices[nChannel] = reader.nRead;
    m_pGlideCounters[nChannel] = reader.nCounter;
    m_pReadPositions[nChannel] = reader.fPosition;
    m_pActiveIncrements[nChannel] = reader.fActive;
}

inline float CDelayPhaseBlend::processFrame(float fIn, int32_t nChannel)
{
    float* pRing = m_rings.getRows()[nChannel];
    Reader reader = getReader(nChannel);
    // Read before write: the delay is the distance from the read to the write index.
    const float y = pRing[reader.step()];
    setReader(nChannel, reader);
    const int32_t nWrite = m_pWriteIndices[nChannel];
    pRing[nWrite] = fIn;
    m_pWriteIndices[nChannel] = nWrite + 1 == m_nRingLength ? 0 : nWrite + 1;
    return y;
}
