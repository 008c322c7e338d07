#include "algo/CDelayLineFX.h"

#include <algorithm>

namespace
{
constexpr float kSweptGlideMs = 23.0f;
constexpr float kCrossfadeBelow = 0.1f;

int32_t servedChannels(int32_t nChannels)
{
    return std::clamp(nChannels, 0, CDelayLineFX::kMaxChannels);
}
} // namespace

CDelayLineFX::CDelayLineFX(float fSampleRate, int32_t nBlockLength, int32_t nChannels,
                           float fMaxDelayMs, float fInitialDelay, int32_t nRampLength)
    : m_nChannels(servedChannels(nChannels)),
      m_pBlendStates(std::make_unique<float[]>(servedChannels(nChannels))),
      m_pSweptStates(std::make_unique<float[]>(servedChannels(nChannels))),
      m_pPostGainStates(std::make_unique<float[]>(servedChannels(nChannels))),
      m_sweptDelay(fSampleRate, nBlockLength, servedChannels(nChannels), fMaxDelayMs, fInitialDelay,
                   nRampLength),
      m_blendDelay(fSampleRate, servedChannels(nChannels), fMaxDelayMs),
      m_pSweptBlock(std::make_unique<float[]>(std::max(nBlockLength, 0)))
{
    setChannelPhase(0.0f, 0);
}

CDelayLineFX::~CDelayLineFX() = default;

void CDelayLineFX::setWet(float fWet)
{
    m_fWet = fWet;
    m_fDry = 1.0f - fWet;
}

void CDelayLineFX::setGlideTimes(float fMs)
{
    m_sweptDelay.setGlideTime(kSweptGlideMs);
    m_blendDelay.setGlideTime(fMs);
}

void CDelayLineFX::setBlendDelay(float fMs)
{
    m_blendDelay.setDelay(fMs);
}

void CDelayLineFX::setDelay(float fMs)
{
    m_sweptDelay.setDelay(fMs);
}

void CDelayLineFX::setRate(float fHz)
{
    m_sweptDelay.setRate(fHz);
}

void CDelayLineFX::setDepth(float fFraction)
{
    m_sweptDelay.setDepth(fFraction);
}

void CDelayLineFX::setShape(int32_t nShape)
{
    m_sweptDelay.setShape(nShape);
}

void CDelayLineFX::setChannelPhase(float fDegrees, int32_t nChannel)
{
    m_sweptDelay.setChannelPhase(fDegrees, nChannel);
}

void CDelayLineFX::reset()
{
    m_blendDelay.reset();
    m_sweptDelay.reset();
}

void CDelayLineFX::process(float** ppIn, float** ppOut, int32_t nFrames)
{
    // Gains in locals: the compiler cannot know that the sample stores leave them alone.
    const float fWet = m_fWet;
    const float fDry = m_fDry;
    const float fDelayGain = m_fDelayGain;
    const float fBlendFeedback = m_fBlendFeedback;
    const float fPostGainFeedback = m_fPostGainFeedback;
    const float fFeedback = m_fFeedback;
    const float fOutputGain = m_fOutputGain;
    const bool bCrossfade = fWet < kCrossfadeBelow;
    const int32_t nChannels = m_nChannels;
    float* pBlendStates = m_pBlendStates.get();
    float* pSweptStates = m_pSweptStates.get();
    float* pPostGainStates = m_pPostGainStates.get();
    if (nChannels == 1 && nFrames <= m_sweptDelay.m_nLfoBlockLength)
    {
        processMono(ppIn[0], ppOut[0], nFrames);
        return;
    }
    float u[kMaxChannels];
    for (int32_t k = 0; k < nFrames; ++k)
    {
        for (int32_t c = 0; c < nChannels; ++c)
            u[c] = ppIn[c][k] - pBlendStates[c] + pSweptStates[c] + pPostGainStates[c];
        for (int32_t c = 0; c < nChannels; ++c)
            pBlendStates[c] = m_blendDelay.processFrame(u[c], c);
        // The swept states now hold this frame's swept output Y.
        m_sweptDelay.processFrame(u, pSweptStates, nFrames);
        for (int32_t c = 0; c < nChannels; ++c)
        {
            const float x = ppIn[c][k];
            const float g = fDelayGain * pSweptStates[c];
            pPostGainStates[c] = g * fPostGainFeedback;
            float fOut = softClip((fDry * x + g * fWet) * fOutputGain);
            // Below 10 % wet the output fades to the untouched input.
            if (bCrossfade)
                fOut = (1.0f - fWet * 10.0f) * x + (fWet * 10.0f) * fOut;
            ppOut[c][k] = fOut;
            pBlendStates[c] = fBlendFeedback * pBlendStates[c];
            pSweptStates[c] = fFeedback * pSweptStates[c];
        }
    }
}

void CDelayLineFX::processMono(const float* pIn, float* pOut, int32_t nFrames)
{
    if (nFrames <= 0)
        return;
    const float fWet = m_fWet;
    const float fDry = m_fDry;
    const float fDelayGain = m_fDelayGain;
    const float fBlendFeedback = m_fBlendFeedback;
    const float fPostGainFeedback = m_fPostGainFeedback;
    const float fFeedback = m_fFeedback;
    const float fOutputGain = m_fOutputGain;
    const bool bCrossfade = fWet < kCrossfadeBelow;
    float fBlendState = m_pBlendStates[0];
    float fSweptState = m_pSweptStates[0];
    float fPostGainState = m_pPostGainStates[0];
    float* pSwept = m_pSweptBlock.get();

    // The blend delay's channel 0 (CDelayPhaseBlend::processFrame).
    CDelayPhaseBlend& blend = m_blendDelay;
    float* pBlendRing = blend.m_rings.getRows()[0];
    const int32_t nBlendRing = blend.m_nRingLength;
    const int32_t nBlendGlide = blend.m_nGlideLength;
    const float fBlendPending = blend.m_pPendingIncrements[0];
    int32_t nBlendRead = blend.m_pReadIndices[0];
    int32_t nBlendWrite = blend.m_pWriteIndices[0];
    int32_t nBlendCounter = blend.m_pGlideCounters[0];
    float fBlendPosition = blend.m_pReadPositions[0];
    float fBlendActive = blend.m_pActiveIncrements[0];

    // The swept delay's channel 0 (CFracDLinear::processFrame with a block of nFrames).
    CFracDLinear& swept = m_sweptDelay;
    float* pRing = swept.m_rings.getRows()[0];
    float* pLfo = swept.m_lfoBlocks.getRows()[0];
    const int32_t nBuffer = swept.m_nBufferLength;
    const float fBuffer = static_cast<float>(nBuffer);
    const float fDelay = swept.m_fDelay;
    const int32_t nGlide = swept.m_nGlideLength;
    const float fPending = swept.m_pPendingIncrements[0];
    int32_t k = swept.m_nLfoIndex;
    float fBase = swept.m_pBasePositions[0];
    int32_t nWrite = swept.m_pWritePositions[0];
    int32_t nCounter = swept.m_pGlideCounters[0];
    float fActive = swept.m_pActiveIncrements[0];

    int32_t n = 0;
    while (n < nFrames)
    {
        // The oscillator computes a block of nFrames values whenever the last one is used up.
        if (k >= nFrames)
        {
            k = 0;
            swept.m_pLfo->generate(swept.m_lfoBlocks.getRows(), nFrames);
        }
        const int32_t nSegmentEnd = std::min(nFrames, n + (nFrames - k));
        for (; n < nSegmentEnd; ++n, ++k)
        {
            const float x = pIn[n];
            const float u = x - fBlendState + fSweptState + fPostGainState;

            // Blend delay: read, then glide, then write.
            fBlendState = pBlendRing[nBlendRead];
            ++nBlendRead;
            if (nBlendCounter > 0)
            {
                fBlendPosition = fBlendPosition + 1.0f;
                fBlendPosition += fBlendActive;
                nBlendRead = static_cast<int32_t>(fBlendPosition);
                if (fBlendPosition >= static_cast<float>(nBlendRing))
                    fBlendPosition -= static_cast<float>(nBlendRing);
                if (fBlendPosition < 0.0f)
                    fBlendPosition += static_cast<float>(nBlendRing);
                if (--nBlendCounter == 0 && fBlendActive != fBlendPending)
                {
                    nBlendCounter = nBlendGlide;
                    fBlendActive = fBlendPending;
                }
            }
            if (nBlendRead >= nBlendRing)
                nBlendRead -= nBlendRing;
            if (nBlendRead < 0)
                nBlendRead += nBlendRing;
            pBlendRing[nBlendWrite] = u;
            nBlendWrite = nBlendWrite + 1 == nBlendRing ? 0 : nBlendWrite + 1;

            // Swept delay: write, then the interpolated read at the modulated position.
            fBase = fBase + 1.0f;
            pRing[nWrite] = u;
            float m = pLfo[k];
            if (!(m < fDelay))
                m = fDelay - 1.0f;
            else if (!(m > -fDelay))
                m = 1.0f - fDelay;
            pLfo[k] = m;
            float p = m + fBase;
            if (p >= fBuffer)
                p -= fBuffer;
            if (p < 0.0f)
                p += fBuffer;
            const int32_t i = static_cast<int32_t>(p);
            int32_t j = i + 1;
            if (j >= nBuffer)
                j -= nBuffer;
            const float y = (pRing[j] - pRing[i]) * (p - static_cast<float>(i)) + pRing[i];
            if (nCounter > 0)
            {
                fBase += fActive;
                if (--nCounter == 0)
                {
                    if (fActive == fPending)
                        fBase = static_cast<float>(nWrite) - fDelay;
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

            pSwept[n] = y;
            fPostGainState = (fDelayGain * y) * fPostGainFeedback;
            fBlendState = fBlendFeedback * fBlendState;
            fSweptState = fFeedback * y;
        }
    }

    // The mix depends on no earlier frame, so it runs as a second pass that the compiler can
    // vectorise; each sample sees the same operations in the same order.
    if (bCrossfade)
    {
        const float fKeep = 1.0f - fWet * 10.0f;
        const float fTake = fWet * 10.0f;
        for (int32_t i = 0; i < nFrames; ++i)
        {
            const float x = pIn[i];
            const float g = fDelayGain * pSwept[i];
            pOut[i] = fKeep * x + fTake * softClip((fDry * x + g * fWet) * fOutputGain);
        }
    }
    else
    {
        for (int32_t i = 0; i < nFrames; ++i)
        {
            const float x = pIn[i];
            const float g = fDelayGain * pSwept[i];
            pOut[i] = softClip((fDry * x + g * fWet) * fOutputGain);
        }
    }

    m_pBlendStates[0] = fBlendState;
    m_pSweptStates[0] = fSweptState;
    m_pPostGainStates[0] = fPostGainState;
    blend.m_pReadIndices[0] = nBlendRead;
    blend.m_pWriteIndices[0] = nBlendWrite;
    blend.m_pGlideCounters[0] = nBlendCounter;
    blend.m_pReadPositions[0] = fBlendPosition;
    blend.m_pActiveIncrements[0] = fBlendActive;
    swept.m_nLfoIndex = k;
    swept.m_pBasePositions[0] = fBase;
    swept.m_pWritePositions[0] = nWrite;
    swept.m_pGlideCounters[0] = nCounter;
    swept.m_pActiveIncrements[0] = fActive;
}
