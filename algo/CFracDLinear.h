#pragma once

#include "algo/CLfo.h"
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

private:
    // The effect unit's one-channel loop keeps this unit's state in registers.
    friend class CDelayLineFX;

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

inline void CFracDLinear::processFrame(const float* pIn, float* pOut, int32_t nBlockLength)
{
    const int32_t nBuffer = m_nBufferLength;
    const float fBuffer = static_cast<float>(nBuffer);
    const float fDelay = m_fDelay;
    // The oscillator blocks hold the constructed block length; never write past them.
    const int32_t nBlock = std::min(nBlockLength, m_nLfoBlockLength);
    if (nBlock <= 0)
        return;
    int32_t k = m_nLfoIndex;
    if (k >= nBlock)
    {
        k = 0;
        m_pLfo->generate(m_lfoBlocks.getRows(), nBlock);
    }
    float** ppRings = m_rings.getRows();
    float** ppLfo = m_lfoBlocks.getRows();
    for (int32_t c = 0; c < m_nChannels; ++c)
    {
        float* pRing = ppRings[c];
        float fBase = m_pBasePositions[c] + 1.0f;
        const int32_t nWrite = m_pWritePositions[c];
        // Write before read: a total delay of 0 returns the current input.
        pRing[nWrite] = pIn[c];

        // Limited to within D - 1 either way; the negated tests also catch a NaN.
        float m = ppLfo[c][k];
        if (!(m < fDelay))
            m = fDelay - 1.0f;
        else if (!(m > -fDelay))
            m = 1.0f - fDelay;
        ppLfo[c][k] = m;

        float p = m + fBase;
        if (p >= fBuffer)
            p -= fBuffer;
        if (p < 0.0f)
            p += fBuffer;
        const int32_t i = static_cast<int32_t>(p);
        int32_t j = i + 1;
        if (j >= nBuffer)
            j -= nBuffer;
        pOut[c] = (pRing[j] - pRing[i]) * (p - static_cast<float>(i)) + pRing[i];

        if (m_pGlideCounters[c] > 0)
        {
            fBase += m_pActiveIncrements[c];
            if (--m_pGlideCounters[c] == 0)
            {
                if (m_pActiveIncrements[c] == m_pPendingIncrements[c])
                    fBase = static_cast<float>(nWrite) - fDelay; // snap exactly onto the delay
                else
                {
                    m_pGlideCounters[c] = m_nGlideLength;
                    m_pActiveIncrements[c] = m_pPendingIncrements[c];
                }
            }
        }
        if (fBase >= fBuffer)
            fBase -= fBuffer;
        if (fBase < 0.0f)
            fBase += fBuffer;
        m_pBasePositions[c] = fBase;
        m_pWritePositions[c] = nWrite + 1 == nBuffer ? 0 : nWrite + 1;
    }
    m_nLfoIndex = k + 1;
}
