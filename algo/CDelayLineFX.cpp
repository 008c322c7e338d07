#include "algo/CDelayLineFX.h"

#include "algo/VectorClones.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
constexpr float kSweptGlideMs = 23.0f;
constexpr float kCrossfadeBelow = 0.1f;

int32_t servedChannels(int32_t nChannels)
{
    return std::clamp(nChannels, 0, CDelayLineFX::kMaxChannels);
}

// p[t] = fStart + (t + 1) for t from 0 to nCount - 1.
UNDULO_KERNEL_BODY void fillStepsBody(float* pTo, float fStart, int32_t nCount)
{
    for (int32_t t = 0; t < nCount; ++t)
        pTo[t] = fStart + static_cast<float>(t + 1);
}
UNDULO_VECTOR_KERNEL(fillSteps, (float* pTo, float fStart, int32_t nCount), (pTo, fStart, nCount))

// p[t] = nStart + t for t from 0 to nCount - 1.
UNDULO_KERNEL_BODY void fillIndicesBody(int32_t* pTo, int32_t nStart, int32_t nCount)
{
    for (int32_t t = 0; t < nCount; ++t)
        pTo[t] = nStart + t;
}
UNDULO_VECTOR_KERNEL(fillIndices, (int32_t * pTo, int32_t nStart, int32_t nCount),
                     (pTo, nStart, nCount))

// bCondition ? fIf : fElse on bit masks, so that a loop of them vectorises.
inline float pick(bool bCondition, float fIf, float fElse)
{
    const uint32_t nMask = 0u - static_cast<uint32_t>(bCondition);
    return std::bit_cast<float>((std::bit_cast<uint32_t>(fIf) & nMask) |
                                (std::bit_cast<uint32_t>(fElse) & ~nMask));
}

struct ReadIndexBlock
{
    float* pLimited;    // oscillator values, limited in place
    const float* pBase; // base positions
    int32_t* pLower;    // interpolation indices
    int32_t* pUpper;
    float* pWeight; // interpolation weights
};

// The oscillator value limited to within D - 1 either way (the negated tests also catch a NaN,
// as D - 1), added to the base position, wrapped into the ring and split into two indices and a
// weight; frames nFrom to nTo - 1, independent of each other.
UNDULO_KERNEL_BODY void findReadIndicesInBody(const ReadIndexBlock& block, float fDelay,
                                              int32_t nBuffer, int32_t nFrom, int32_t nTo)
{
    float* __restrict pLimited = block.pLimited;
    const float* __restrict pBase = block.pBase;
    int32_t* __restrict pLower = block.pLower;
    int32_t* __restrict pUpper = block.pUpper;
    float* __restrict pWeight = block.pWeight;
    const float fBuffer = static_cast<float>(nBuffer);
    const float fHighest = fDelay - 1.0f;
    const float fLowest = 1.0f - fDelay;
    const float fNegativeDelay = -fDelay;
    for (int32_t n = nFrom; n < nTo; ++n)
    {
        const float m0 = pLimited[n];
        const float m = pick(m0 < fDelay, pick(m0 > fNegativeDelay, m0, fLowest), fHighest);
        pLimited[n] = m;
        float p = m + pBase[n];
        p = pick(p >= fBuffer, p - fBuffer, p);
        p = pick(p < 0.0f, p + fBuffer, p);
        const int32_t i = static_cast<int32_t>(p);
        const int32_t j = i + 1;
        pLower[n] = i;
        pUpper[n] = j >= nBuffer ? j - nBuffer : j;
        pWeight[n] = p - static_cast<float>(i);
    }
}

UNDULO_VECTOR_KERNEL(findReadIndicesIn,
                     (const ReadIndexBlock& block, float fDelay, int32_t nBuffer, int32_t nFrom,
                      int32_t nTo),
                     (block, fDelay, nBuffer, nFrom, nTo))

struct MixGains
{
    float fWet;
    float fDry;
    float fDelayGain;
    float fOutputGain;
};

// out = clip((dry x + (delay gain y) wet) output gain), and below 10 % wet faded towards x.
UNDULO_KERNEL_BODY void mixBlockBody(const float* pIn, const float* pSwept, float* pOut,
                                     int32_t nFrames, MixGains gains)
{
    const float fWet = gains.fWet;
    const float fDry = gains.fDry;
    const float fDelayGain = gains.fDelayGain;
    const float fOutputGain = gains.fOutputGain;
    if (fWet < kCrossfadeBelow)
    {
        const float fKeep = 1.0f - fWet * 10.0f;
        const float fTake = fWet * 10.0f;
        for (int32_t i = 0; i < nFrames; ++i)
        {
            const float x = pIn[i];
            const float g = fDelayGain * pSwept[i];
            pOut[i] =
                fKeep * x + fTake * CDelayLineFX::softClip((fDry * x + g * fWet) * fOutputGain);
        }
    }
    else
    {
        for (int32_t i = 0; i < nFrames; ++i)
        {
            const float x = pIn[i];
            const float g = fDelayGain * pSwept[i];
            pOut[i] = CDelayLineFX::softClip((fDry * x + g * fWet) * fOutputGain);
        }
    }
}
UNDULO_VECTOR_KERNEL(mixBlock,
                     (const float* pIn, const float* pSwept, float* pOut, int32_t nFrames,
                      MixGains gains),
                     (pIn, pSwept, pOut, nFrames, gains))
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
      m_pSweptBlock(std::make_unique<float[]>(std::max(nBlockLength, 0))),
      m_pBaseBlock(std::make_unique<float[]>(std::max(nBlockLength, 0))),
      m_pLowerBlock(std::make_unique<int32_t[]>(std::max(nBlockLength, 0))),
      m_pUpperBlock(std::make_unique<int32_t[]>(std::max(nBlockLength, 0))),
      m_pWeightBlock(std::make_unique<float[]>(std::max(nBlockLength, 0))),
      m_pBlendReadBlock(std::make_unique<int32_t[]>(std::max(nBlockLength, 0)))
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
    CFracDLinear& swept = m_sweptDelay;
    int32_t n = 0;
    while (n < nFrames)
    {
        // The oscillator computes a block of nFrames values whenever the last one is used up.
        if (swept.m_nLfoIndex >= nFrames)
        {
            swept.m_nLfoIndex = 0;
            swept.m_pLfo->generate(swept.m_lfoBlocks.getRows(), nFrames);
        }
        const int32_t nSegmentEnd = std::min(nFrames, n + (nFrames - swept.m_nLfoIndex));
        advancePositions(n, nSegmentEnd);
        findReadIndices(swept.m_lfoBlocks.getRows()[0] + swept.m_nLfoIndex - n, n, nSegmentEnd);
        runFeedback(pIn, n, nSegmentEnd);
        swept.m_nLfoIndex += nSegmentEnd - n;
        n = nSegmentEnd;
    }

    // The mix depends on no earlier frame, so it runs as a pass of its own that the compiler
    // vectorises.
    mixBlock(pIn, m_pSweptBlock.get(), pOut, nFrames,
             MixGains{m_fWet, m_fDry, m_fDelayGain, m_fOutputGain});
}

// The read positions of both delays depend on no sample: the swept delay's base position (with
// its glide and snap) and the blend delay's read index (with its glide), frames nFrom to nTo - 1.
void CDelayLineFX::advancePositions(int32_t nFrom, int32_t nTo)
{
    CFracDLinear& swept = m_sweptDelay;
    const int32_t nBuffer = swept.m_nBufferLength;
    const float fBuffer = static_cast<float>(nBuffer);
    const float fDelay = swept.m_fDelay;
    const int32_t nGlide = swept.m_nGlideLength;
    const float fPending = swept.m_pPendingIncrements[0];
    float fBase = swept.m_pBasePositions[0];
    int32_t nWrite = swept.m_pWritePositions[0];
    int32_t nCounter = swept.m_pGlideCounters[0];
    float fActive = swept.m_pActiveIncrements[0];
    float* pBase = m_pBaseBlock.get();
    for (int32_t n = nFrom; n < nTo; ++n)
    {
        if (nCounter == 0 && fBase >= 1.0f && fBase < fBuffer)
        {
            // Outside a glide the base position only steps by 1.0. Within one binade at or
            // above 1 (and below the wrap) every step is exact, so the steps of a whole run
            // are fBase + t, which the compiler can vectorise.
            const float fBinadeEnd =
                std::bit_cast<float>((std::bit_cast<uint32_t>(fBase) & 0x7f800000u) + 0x00800000u);
            const double fRoom =
                static_cast<double>(std::min(fBinadeEnd, fBuffer)) - static_cast<double>(fBase);
            const int32_t nRun = std::min(static_cast<int32_t>(std::ceil(fRoom)) - 1, nTo - n);
            if (nRun > 0)
            {
                fillSteps(pBase + n, fBase, nRun);
                fBase = pBase[n + nRun - 1];
                nWrite += nRun;
                if (nWrite >= nBuffer)
                    nWrite -= nBuffer;
                n += nRun - 1;
                continue;
            }
        }
        fBase = fBase + 1.0f;
        pBase[n] = fBase;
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
    }
    swept.m_pBasePositions[0] = fBase;
    swept.m_pWritePositions[0] = nWrite;
    swept.m_pGlideCounters[0] = nCounter;
    swept.m_pActiveIncrements[0] = fActive;

    CDelayPhaseBlend& blend = m_blendDelay;
    const int32_t nBlendRing = blend.m_nRingLength;
    int32_t nRead = blend.m_pReadIndices[0];
    int32_t* pRead = m_pBlendReadBlock.get();
    int32_t nBlendCounter = blend.m_pGlideCounters[0];
    if (nBlendCounter == 0)
    {
        // No glide: the read index only steps on, in runs up to the end of the ring.
        for (int32_t n = nFrom; n < nTo;)
        {
            const int32_t nRun = std::min(nTo - n, nBlendRing - nRead);
            fillIndices(pRead + n, nRead, nRun);
            nRead += nRun;
            if (nRead >= nBlendRing)
                nRead = 0;
            n += nRun;
        }
        blend.m_pReadIndices[0] = nRead;
        return;
    }
    const int32_t nBlendGlide = blend.m_nGlideLength;
    const float fBlendPending = blend.m_pPendingIncrements[0];
    float fPosition = blend.m_pReadPositions[0];
    float fBlendActive = blend.m_pActiveIncrements[0];
    for (int32_t n = nFrom; n < nTo; ++n)
    {
        pRead[n] = nRead;
        ++nRead;
        if (nBlendCounter > 0)
        {
            fPosition = fPosition + 1.0f;
            fPosition += fBlendActive;
            nRead = static_cast<int32_t>(fPosition);
            if (fPosition >= static_cast<float>(nBlendRing))
                fPosition -= static_cast<float>(nBlendRing);
            if (fPosition < 0.0f)
                fPosition += static_cast<float>(nBlendRing);
            if (--nBlendCounter == 0 && fBlendActive != fBlendPending)
            {
                nBlendCounter = nBlendGlide;
                fBlendActive = fBlendPending;
            }
        }
        if (nRead >= nBlendRing)
            nRead -= nBlendRing;
        if (nRead < 0)
            nRead += nBlendRing;
    }
    blend.m_pReadIndices[0] = nRead;
    blend.m_pGlideCounters[0] = nBlendCounter;
    blend.m_pReadPositions[0] = fPosition;
    blend.m_pActiveIncrements[0] = fBlendActive;
}

// The swept delay's modulated read position for frames nFrom to nTo - 1: the oscillator value
// limited to within D - 1 either way (written back into the block), added to the base position,
// wrapped into the ring, split into two indices and a weight. Independent per frame.
void CDelayLineFX::findReadIndices(const float* pLfo, int32_t nFrom, int32_t nTo)
{
    const ReadIndexBlock block{const_cast<float*>(pLfo), m_pBaseBlock.get(), m_pLowerBlock.get(),
                               m_pUpperBlock.get(), m_pWeightBlock.get()};
    findReadIndicesIn(block, m_sweptDelay.m_fDelay, m_sweptDelay.m_nBufferLength, nFrom, nTo);
}

// The feedback loop for frames nFrom to nTo - 1, on the indices found before.
void CDelayLineFX::runFeedback(const float* pIn, int32_t nFrom, int32_t nTo)
{
    const float fDelayGain = m_fDelayGain;
    const float fBlendFeedback = m_fBlendFeedback;
    const float fPostGainFeedback = m_fPostGainFeedback;
    const float fFeedback = m_fFeedback;
    float fBlendState = m_pBlendStates[0];
    float fSweptState = m_pSweptStates[0];
    float fPostGainState = m_pPostGainStates[0];

    CDelayPhaseBlend& blend = m_blendDelay;
    float* pBlendRing = blend.m_rings.getRows()[0];
    const int32_t nBlendRing = blend.m_nRingLength;
    int32_t nBlendWrite = blend.m_pWriteIndices[0];
    CFracDLinear& swept = m_sweptDelay;
    float* pRing = swept.m_rings.getRows()[0];
    const int32_t nBuffer = swept.m_nBufferLength;
    // The write position's steps were already taken by advancePositions; walk them again.
    int32_t nWrite = swept.m_pWritePositions[0] - (nTo - nFrom) % nBuffer;
    if (nWrite < 0)
        nWrite += nBuffer;

    const int32_t* pBlendRead = m_pBlendReadBlock.get();
    const int32_t* pLower = m_pLowerBlock.get();
    const int32_t* pUpper = m_pUpperBlock.get();
    const float* pWeight = m_pWeightBlock.get();
    float* pSwept = m_pSweptBlock.get();
    for (int32_t n = nFrom; n < nTo; ++n)
    {
        const float u = pIn[n] - fBlendState + fSweptState + fPostGainState;
        // Blend delay: read, then write.
        const float fBlendOut = pBlendRing[pBlendRead[n]];
        pBlendRing[nBlendWrite] = u;
        nBlendWrite = nBlendWrite + 1 == nBlendRing ? 0 : nBlendWrite + 1;
        // Swept delay: write, then the interpolated read.
        pRing[nWrite] = u;
        nWrite = nWrite + 1 == nBuffer ? 0 : nWrite + 1;
        const float a = pRing[pLower[n]];
        const float y = (pRing[pUpper[n]] - a) * pWeight[n] + a;
        pSwept[n] = y;
        fPostGainState = (fDelayGain * y) * fPostGainFeedback;
        fBlendState = fBlendFeedback * fBlendOut;
        fSweptState = fFeedback * y;
    }
    m_pBlendStates[0] = fBlendState;
    m_pSweptStates[0] = fSweptState;
    m_pPostGainStates[0] = fPostGainState;
    blend.m_pWriteIndices[0] = nBlendWrite;
}
