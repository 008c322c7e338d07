#include "algo/CDelayLineFX.h"

#include "algo/FeedbackLoop.h"
#include "algo/VectorClones.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kSweptGlideMs = 23.0f;
constexpr float kCrossfadeBelow = 0.1f;
// Frames taken on the arrays after a run stopped at a swept read too close behind its write.
constexpr int32_t kShortReachFrames = 64;
// Shorter runs in passes than this (where the swept read stops them) are not worth their set-up.
constexpr int32_t kMinPassFrames = 16;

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

struct ReadIndexBlock
{
    float* pLimited;    // oscillator values, limited in place
    const float* pBase; // base positions
    int32_t* pLower;    // interpolation indices
    int32_t* pUpper;
    float* pWeight; // interpolation weights
};

// The swept delay's read for frames nFrom to nTo - 1, independent of each other: the oscillator
// value limited (in place), added to the base position, split into indices and a weight.
UNDULO_KERNEL_BODY void findReadIndicesInBody(const ReadIndexBlock& block, float fDelay,
                                              int32_t nBuffer, int32_t nFrom, int32_t nTo)
{
    float* __restrict pLimited = block.pLimited;
    const float* __restrict pBase = block.pBase;
    int32_t* __restrict pLower = block.pLower;
    int32_t* __restrict pUpper = block.pUpper;
    float* __restrict pWeight = block.pWeight;
    for (int32_t n = nFrom; n < nTo; ++n)
    {
        const float m = CFracDLinear::limitModulation(pLimited[n], fDelay);
        pLimited[n] = m;
        const CFracDLinear::Interpolation at = CFracDLinear::interpolationAt(pBase[n], m, nBuffer);
        pLower[n] = at.nLower;
        pUpper[n] = at.nUpper;
        pWeight[n] = at.fWeight;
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
UNDULO_WIDE_VECTOR_KERNEL(mixBlock,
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
    if (nChannels == 1 && nFrames <= m_sweptDelay.getLfoBlockLength())
    {
        processMono(ppIn[0], ppOut[0], nFrames);
        return;
    }
    float u[kMaxChannels] = {};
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
    int32_t n = 0;
    while (n < nFrames)
    {
        // The oscillator computes a block of nFrames values whenever the last one is used up.
        int32_t nAvailable;
        float* pLfo = m_sweptDelay.nextModulation(nFrames, nAvailable)[0];
        const int32_t nSegmentEnd = std::min(nFrames, n + nAvailable);
        processSegment(pIn, pLfo + (nFrames - nAvailable) - n, n, nSegmentEnd);
        m_sweptDelay.consumeModulation(nSegmentEnd - n);
        n = nSegmentEnd;
    }

    // The mix depends on no earlier frame, so it runs as a pass of its own that the compiler
    // vectorises.
    mixBlock(pIn, m_pSweptBlock.get(), pOut, nFrames,
             MixGains{m_fWet, m_fDry, m_fDelayGain, m_fOutputGain});
}

void CDelayLineFX::processSegment(const float* pIn, float* pLfo, int32_t nFrom, int32_t nTo)
{
    for (int32_t n = nFrom; n < nTo;)
    {
        const CFracDLinear::Sweep sweep = m_sweptDelay.getSweep(0);
        const CDelayPhaseBlend::Reader reader = m_blendDelay.getReader(0);
        const int32_t nBlendRing = reader.nRing;
        int32_t nBlendBack = m_blendDelay.getWriteIndex(0) - reader.nRead;
        nBlendBack += nBlendBack <= 0 ? nBlendRing : 0;
        int32_t nEnd = nTo;
        if (sweep.nCounter > 0 || reader.nCounter > 0)
        {
            // Through the glides (which may take up a pending one when they end).
            nEnd = static_cast<int32_t>(
                std::min<int64_t>(nTo, int64_t{n} + std::max(sweep.nCounter, reader.nCounter)));
        }
        else if (nBlendBack >= kMinBlendReach && nBlendBack < nBlendRing)
        {
            n = runPasses(pIn, pLfo, n, nTo);
            // A swept read too close behind its write: a short piece on the arrays.
            nEnd = std::min(nTo, n + kShortReachFrames);
        }
        if (n < nEnd)
            runOnIndices(pIn, pLfo, n, nEnd);
        n = nEnd;
    }
}

int32_t CDelayLineFX::runPasses(const float* pIn, const float* pLfo, int32_t nFrom, int32_t nTo)
{
    CFracDLinear::Sweep sweep = m_sweptDelay.getSweep(0);
    CDelayPhaseBlend::Reader reader = m_blendDelay.getReader(0);
    const float fBuffer = static_cast<float>(sweep.nBuffer);
    SweptReads reads{pLfo, m_pSweptBlock.get(), m_sweptDelay.getRing(0), sweep.nBuffer, 0,
                     0.0f, sweep.fDelay};
    FeedbackPass pass{feedbackState(sweep.nWrite), reader.nRead, m_pSweptBlock.get()};
    // Runs are read without a test per stretch where that works; after a run where it did
    // not, the next one is read with the tests.
    bool bGuess = true;
    // The frames from sweep.fBase on that exactSteps vouches for; after a run without a wrap
    // the rest of them still hold.
    int32_t nExact = 0;
    int32_t n = nFrom;
    while (n < nTo)
    {
        if (nExact <= 0)
            nExact = CFracDLinear::exactSteps(sweep.fBase, sweep.nBuffer);
        const int32_t nRun = std::min(nExact, nTo - n);
        reads.nWrite = sweep.nWrite;
        reads.fBase = sweep.fBase;
        const bool bGuessed = bGuess;
        const int32_t nDone = readSweptRun(reads, n, n + nRun, bGuess);
        bGuess = bGuess || !bGuessed;
        if (nDone < nRun && nDone < kMinPassFrames)
            break;
        runFeedbackPass(pass, pIn, n, n + nDone);
        const float fNext = sweep.fBase + static_cast<float>(nDone);
        sweep.fBase = fNext;
        if (sweep.fBase >= fBuffer)
            sweep.fBase -= fBuffer;
        if (sweep.fBase < 0.0f)
            sweep.fBase += fBuffer;
        nExact = sweep.fBase == fNext ? nExact - nDone : 0;
        sweep.nWrite = pass.nWrite;
        n += nDone;
    }
    m_sweptDelay.setSweep(0, sweep);
    reader.nRead = pass.nBlendRead;
    m_blendDelay.setReader(0, reader);
    keepFeedbackState(pass);
    return n;
}

void CDelayLineFX::runOnIndices(const float* pIn, float* pLfo, int32_t nFrom, int32_t nTo)
{
    advancePositions(nFrom, nTo);
    findReadIndices(pLfo, nFrom, nTo);
    runFeedback(pIn, nFrom, nTo);
}

// The read positions of both delays depend on no sample: the swept delay's base position (with
// its glide and snap) and the blend delay's read index (with its glide), frames nFrom to nTo - 1.
void CDelayLineFX::advancePositions(int32_t nFrom, int32_t nTo)
{
    CFracDLinear::Sweep sweep = m_sweptDelay.getSweep(0);
    float* pBase = m_pBaseBlock.get();
    for (int32_t n = nFrom; n < nTo; ++n)
    {
        if (sweep.nCounter == 0)
        {
            // Outside a glide the steps of a whole run are fBase + t, which the compiler can
            // vectorise (all but the last of the exact steps: that one may wrap).
            const int32_t nRun =
                std::min(CFracDLinear::exactSteps(sweep.fBase, sweep.nBuffer) - 1, nTo - n);
            if (nRun > 0)
            {
                fillSteps(pBase + n, sweep.fBase, nRun);
                sweep.fBase = pBase[n + nRun - 1];
                sweep.nWrite += nRun;
                if (sweep.nWrite >= sweep.nBuffer)
                    sweep.nWrite -= sweep.nBuffer;
                n += nRun - 1;
                continue;
            }
        }
        pBase[n] = sweep.step();
    }
    m_sweptDelay.setSweep(0, sweep);

    CDelayPhaseBlend::Reader reader = m_blendDelay.getReader(0);
    int32_t* pRead = m_pBlendReadBlock.get();
    if (reader.nCounter == 0)
    {
        // No glide: the read index only steps on, in runs up to the end of the ring.
        for (int32_t n = nFrom; n < nTo;)
        {
            const int32_t nRun = std::min(nTo - n, reader.nRing - reader.nRead);
            fillIndices(pRead + n, reader.nRead, nRun);
            reader.nRead += nRun;
            if (reader.nRead >= reader.nRing)
                reader.nRead = 0;
            n += nRun;
        }
    }
    else
    {
        for (int32_t n = nFrom; n < nTo; ++n)
            pRead[n] = reader.step();
    }
    m_blendDelay.setReader(0, reader);
}

// The swept delay's modulated read position for frames nFrom to nTo - 1; the oscillator values
// are limited in place.
void CDelayLineFX::findReadIndices(float* pLfo, int32_t nFrom, int32_t nTo)
{
    const ReadIndexBlock block{pLfo, m_pBaseBlock.get(), m_pLowerBlock.get(), m_pUpperBlock.get(),
                               m_pWeightBlock.get()};
    findReadIndicesIn(block, m_sweptDelay.getDelay(), m_sweptDelay.getBufferLength(), nFrom, nTo);
}

// The feedback loop for frames nFrom to nTo - 1, on the indices found before.
void CDelayLineFX::runFeedback(const float* pIn, int32_t nFrom, int32_t nTo)
{
    const int32_t nBuffer = m_sweptDelay.getBufferLength();
    // The write position's steps were already taken by advancePositions; walk them again.
    int32_t nWrite = m_sweptDelay.getWritePosition(0) - (nTo - nFrom) % nBuffer;
    if (nWrite < 0)
        nWrite += nBuffer;
    FeedbackLoop loop{feedbackState(nWrite), m_pBlendReadBlock.get(), m_pLowerBlock.get(),
                      m_pUpperBlock.get(),   m_pWeightBlock.get(),    m_pSweptBlock.get()};
    runFeedbackIn(loop, pIn, nFrom, nTo);
    keepFeedbackState(loop);
}

FeedbackState CDelayLineFX::feedbackState(int32_t nWrite) const
{
    return FeedbackState{m_fDelayGain,
                         m_fBlendFeedback,
                         m_fPostGainFeedback,
                         m_fFeedback,
                         m_pBlendStates[0],
                         m_pSweptStates[0],
                         m_pPostGainStates[0],
                         m_blendDelay.getRing(0),
                         m_blendDelay.getRingLength(),
                         m_blendDelay.getWriteIndex(0),
                         m_sweptDelay.getRing(0),
                         m_sweptDelay.getBufferLength(),
                         nWrite};
}

void CDelayLineFX::keepFeedbackState(const FeedbackState& state)
{
    m_pBlendStates[0] = state.fBlendState;
    m_pSweptStates[0] = state.fSweptState;
    m_pPostGainStates[0] = state.fPostGainState;
    m_blendDelay.setWriteIndex(0, state.nBlendWrite);
}
