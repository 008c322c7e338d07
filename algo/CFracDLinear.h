#pragma once

#include "algo/CLfo.h"
#include "algo/Select.h"
#include "processing/CBuffer2D.h"

#include <algorithm>
#include <cstdint>
#include <memory>

// The swept delay: a ring per channel read at the nominal delay minus the oscillator's value,
// with linear interpolation. A change of the nominal delay glides over the glide length and
// snaps exactly onto the new delay at the end.
class CFracDLinear
{
public:
    CFracDLinear(float fSampleRate, int32_t nBlockLength, int32_t nChannels, float fMaxDelayMs,
                 float fInitialDelay, int32_t nRampLength);
    virtual ~CFracDLinear();
    CFracDLinear(const CFracDLinear&) = delete;
    CFracDLinear& operator=(const CFracDLinear&) = delete;

    // Call before the first setDelay.
    void setGlideTime(float fMs);
    void setDelay(float fMs);
    void setRate(float fHz);
    void setDepth(float fFraction);
    void setShape(int32_t nShape);
    void setChannelPhase(float fDegrees, int32_t nChannel);
    // Clears the audio memory; positions, glides and the oscillator stay.
    void reset();
    // One frame of every channel: pIn and pOut hold one sample per channel. Pass the same
    // block length every frame; the oscillator computes one block of that many values at a time.
    void processFrame(const float* pIn, float* pOut, int32_t nBlockLength);

    int32_t getBufferLength() const { return m_nBufferLength; }
    int32_t getGlideLength() const { return m_nGlideLength; }
    float getDelay() const { return m_fDelay; }
    float getDepth() const { return m_fDepth; }
    float getBasePosition(int32_t nChannel) const { return m_pBasePositions[nChannel]; }
    int32_t getWritePosition(int32_t nChannel) const { return m_pWritePositions[nChannel]; }
    int32_t getGlideCounter(int32_t nChannel) const { return m_pGlideCounters[nChannel]; }
    const CLfo& getLfo() const { return *m_pLfo; }
    // Ring storage (buffer length + 1 samples per channel), for inspection and tests.
    float* getRing(int32_t nChannel) const { return m_rings.getRows()[nChannel]; }
    const float* getLfoBlock(int32_t nChannel) const { return m_lfoBlocks.getRows()[nChannel]; }

    // One channel's moving parts, for loops that keep them in registers over many frames: the
    // base position with its glide, the write position, and what the steps need to know.
    struct Sweep
    {
        float fBase;
        int32_t nWrite;
        int32_t nCounter;
        float fActive;
        float fPending;
        float fDelay;
        int32_t nBuffer;
        int32_t nGlide;

        // One frame: returns the base position this frame reads from, then moves on by the
        // glide's increment (snapping exactly onto the delay when the glide ends), wraps into
        // the ring and steps the write position.
        float step();
    };
    // Where the interpolated read of one frame looks, and with which weight.
    struct Interpolation
    {
        int32_t nLower;
        int32_t nUpper;
        float fWeight;
    };
    Sweep getSweep(int32_t nChannel) const;
    void setSweep(int32_t nChannel, const Sweep& sweep);
    // The oscillator value limited to within D - 1 either way (a NaN also becomes D - 1).
    static float limitModulation(float m, float fDelay);
    // The read position fBase + m wrapped into a ring of nBuffer, split into two indices and the
    // weight of the upper one.
    static Interpolation interpolationAt(float fBase, float m, int32_t nBuffer);
    // Outside a glide the base position only steps by 1.0, and Sweep::step reads at
    // fBase + (t + 1) in the frame t steps on. How many frames from fBase on that holds for, at
    // least 1: as long as the sum is exact, below 2^24 times fBase's lowest set bit (2^24 where
    // that bit is 1 or higher), and below the ring's end; the step that leaves that range is
    // the one rounding.
    static int32_t exactSteps(float fBase, int32_t nBuffer);
    // The oscillator's values for the next frames of channel 0 onwards: at least one, at most
    // the rest of its block (a new block of nBlockLength is computed when the last one is used
    // up). Pass the same block length every time; consumeModulation tells how many were used.
    float* const* nextModulation(int32_t nBlockLength, int32_t& nAvailable);
    void consumeModulation(int32_t nFrames) { m_nLfoIndex += nFrames; }
    int32_t getLfoBlockLength() const { return m_nLfoBlockLength; }

private:
    int32_t m_nChannels;
    float m_fSampleRate;
    int32_t m_nBufferLength;
    int32_t m_nGlideLength = 0;
    int32_t m_nLfoIndex;
    std::unique_ptr<float[]> m_pBasePositions;
    std::unique_ptr<float[]> m_pOffsets;
    float m_fDelay;
    std::unique_ptr<float[]> m_pActiveIncrements;
    std::unique_ptr<float[]> m_pPendingIncrements;
    std::unique_ptr<int32_t[]> m_pWritePositions;
    std::unique_ptr<int32_t[]> m_pGlideCounters;
    float m_fDepth = 0.0f;
    std::unique_ptr<float[]> m_pPhases;
    int32_t m_nLfoBlockLength;
    standardLib::CBuffer2D<float> m_lfoBlocks;
    standardLib::CBuffer2D<float> m_rings;
    std::unique_ptr<CLfo> m_pLfo;
};

inline float CFracDLinear::Sweep::step()
{
    const float fBuffer = static_cast<float>(nBuffer);
    const float fRead = fBase + 1.0f;
    fBase = fRead;
    if (nCounter > 0)
    {
        fBase += fActive;
        if (--nCounter == 0)
        {
            if (fActive == fPending)
                fBase = static_cast<float>(nWrite) - fDelay; // snap exactly onto the delay
            else
            {
                nCounter = nGlide;
                fActive = fPending;
            }
        }
    }
    if (fBase >= fBuffer)
        fBase -= fBuffer;
    if (fBase < 0.0f)
        fBase += fBuffer;
    nWrite = nWrite + 1 == nBuffer ? 0 : nWrite + 1;
    return fRead;
}

inline CFracDLinear::Sweep CFracDLinear::getSweep(int32_t nChannel) const
{
    return Sweep{m_pBasePositions[nChannel],
                 m_pWritePositions[nChannel],
                 m_pGlideCounters[nChannel],
                 m_pActiveIncrements[nChannel],
                 m_pPendingIncrements[nChannel],
                 m_fDelay,
                 m_nBufferLength,
                 m_nGlideLength};
}

inline void CFracDLinear::setSweep(int32_t nChannel, const Sweep& sweep)
{
    m_pBasePositions[nChannel] = sweep.fBase;
    m_pWritePositions[nChannel] = sweep.nWrite;
    m_pGlideCounters[nChannel] = sweep.nCounter;
    m_pActiveIncrements[nChannel] = sweep.fActive;
}

inline float CFracDLinear::limitModulation(float m, float fDelay)
{
    // The negated tests also catch a NaN.
    return selectFloat(m < fDelay, selectFloat(m > -fDelay, m, 1.0f - fDelay), fDelay - 1.0f);
}

inline CFracDLinear::Interpolation CFracDLinear::interpolationAt(float fBase, float m,
                                                                 int32_t nBuffer)
{
    const float fBuffer = static_cast<float>(nBuffer);
    float p = m + fBase;
    p = selectFloat(p >= fBuffer, p - fBuffer, p);
    p = selectFloat(p < 0.0f, p + fBuffer, p);
    const int32_t i = static_cast<int32_t>(p);
    const int32_t j = i + 1;
    return Interpolation{i, j >= nBuffer ? j - nBuffer : j, p - static_cast<float>(i)};
}

inline float* const* CFracDLinear::nextModulation(int32_t nBlockLength, int32_t& nAvailable)
{
    // The oscillator blocks hold the constructed block length; never write past them.
    const int32_t nBlock = std::min(nBlockLength, m_nLfoBlockLength);
    if (m_nLfoIndex >= nBlock)
    {
        m_nLfoIndex = 0;
        m_pLfo->generate(m_lfoBlocks.getRows(), nBlock);
    }
    nAvailable = nBlock - m_nLfoIndex;
    return m_lfoBlocks.getRows();
}

inline void CFracDLinear::processFrame(const float* pIn, float* pOut, int32_t nBlockLength)
{
    if (std::min(nBlockLength, m_nLfoBlockLength) <= 0)
        return;
    int32_t nAvailable;
    float* const* ppLfo = nextModulation(nBlockLength, nAvailable);
    const int32_t k = m_nLfoIndex;
    float** ppRings = m_rings.getRows();
    for (int32_t c = 0; c < m_nChannels; ++c)
    {
        float* pRing = ppRings[c];
        Sweep sweep = getSweep(c);
        // Write before read: a total delay of 0 returns the current input.
        pRing[sweep.nWrite] = pIn[c];
        const float m = limitModulation(ppLfo[c][k], sweep.fDelay);
        ppLfo[c][k] = m;
        const Interpolation at = interpolationAt(sweep.step(), m, sweep.nBuffer);
        pOut[c] = (pRing[at.nUpper] - pRing[at.nLower]) * at.fWeight + pRing[at.nLower];
        setSweep(c, sweep);
    }
    consumeModulation(1);
}
