#pragma once

#include "algo/CDelayPhaseBlend.h"
#include "algo/CFracDLinear.h"
#include "algo/Select.h"

#include <cmath>
#include <cstdint>
#include <memory>

struct FeedbackState;

// The effect unit: per channel, a feedback network of the swept delay (the wet signal) and the
// blend delay (fed back negatively), mixed with the dry input and soft-clipped. Serves at most
// kMaxChannels channels; further channels are not processed.
class CDelayLineFX
{
public:
    static constexpr int32_t kMaxChannels = 8;

    CDelayLineFX(float fSampleRate, int32_t nBlockLength, int32_t nChannels, float fMaxDelayMs,
                 float fInitialDelay, int32_t nRampLength);
    virtual ~CDelayLineFX();
    CDelayLineFX(const CDelayLineFX&) = delete;
    CDelayLineFX& operator=(const CDelayLineFX&) = delete;

    void setWet(float fWet);
    void setDelayGain(float fGain) { m_fDelayGain = fGain; }
    void setBlendFeedback(float fGain) { m_fBlendFeedback = fGain; }
    void setFeedback(float fGain) { m_fFeedback = fGain; }
    void setPostGainFeedback(float fGain) { m_fPostGainFeedback = fGain; }
    void setOutputGain(float fGain) { m_fOutputGain = fGain; }
    // The swept delay always glides over 23 ms; fMs is the blend delay's glide time.
    void setGlideTimes(float fMs);
    void setBlendDelay(float fMs);
    void setDelay(float fMs);
    void setRate(float fHz);
    void setDepth(float fFraction);
    void setShape(int32_t nShape);
    void setChannelPhase(float fDegrees, int32_t nChannel);
    // Clears both delay rings; the feedback states keep their values.
    void reset();
    // ppIn and ppOut are separate or identical blocks of at least the channel count.
    void process(float** ppIn, float** ppOut, int32_t nFrames);

    // The cubic soft clipper: slope 1.5 at small levels, exactly +-1 from +-1 on; levels
    // within 1e-8 of 0 pass unchanged.
    static float softClip(float v)
    {
        // Clamping first gives the same bits as switching to +-1 (the cubic is exactly +-1
        // there). The selects work on bit masks so that a loop over samples has no branches
        // and can be vectorised.
        const float fHigh = selectFloat(v < 1.0f, v, 1.0f);
        const float fClamped = selectFloat(fHigh > -1.0f, fHigh, -1.0f);
        const float fCubic = 1.5f * fClamped - (0.5f * fClamped) * fClamped * fClamped;
        return selectFloat(std::fabs(v) > 1e-8f, fCubic, v);
    }

    float getWet() const { return m_fWet; }
    float getDry() const { return m_fDry; }
    float getBlendFeedback() const { return m_fBlendFeedback; }
    float getFeedback() const { return m_fFeedback; }
    float getPostGainFeedback() const { return m_fPostGainFeedback; }
    float getDelayGain() const { return m_fDelayGain; }
    float getOutputGain() const { return m_fOutputGain; }
    const CFracDLinear& getSweptDelay() const { return m_sweptDelay; }
    const CDelayPhaseBlend& getBlendDelay() const { return m_blendDelay; }

private:
    // The same network as process() for one channel, in passes over a block: the positions
    // (which no sample affects), the interpolation indices (vectorised), the feedback loop, the
    // mix (vectorised). Every value sees the same operations in the same order as frame by frame.
    void processMono(const float* pIn, float* pOut, int32_t nFrames);
    // The loop for frames nFrom to nTo - 1 on the oscillator values pLfo (indexed by frame;
    // the arrays route limits them in place, the passes leave them).
    void processSegment(const float* pIn, float* pLfo, int32_t nFrom, int32_t nTo);
    // In passes over runs outside glides, up to nTo or to the first frame whose swept read
    // reaches too little back; returns that frame.
    int32_t runPasses(const float* pIn, const float* pLfo, int32_t nFrom, int32_t nTo);
    // Any frames: the positions and indices in arrays, then the loop on them.
    void runOnIndices(const float* pIn, float* pLfo, int32_t nFrom, int32_t nTo);
    void advancePositions(int32_t nFrom, int32_t nTo);
    void findReadIndices(float* pLfo, int32_t nFrom, int32_t nTo);
    void runFeedback(const float* pIn, int32_t nFrom, int32_t nTo);
    // Channel 0's feedback state with the swept write position nWrite, and keeping it.
    FeedbackState feedbackState(int32_t nWrite) const;
    void keepFeedbackState(const FeedbackState& state);

    float m_fWet = 0.0f;
    float m_fDry = 1.0f;
    int32_t m_nChannels;
    float m_fDelayGain = 0.5f;
    float m_fBlendFeedback = 0.5f;
    float m_fPostGainFeedback = 0.0f;
    float m_fFeedback = 0.0f;
    float m_fOutputGain = 0.5f;
    std::unique_ptr<float[]> m_pBlendStates;
    std::unique_ptr<float[]> m_pSweptStates;
    std::unique_ptr<float[]> m_pPostGainStates;
    CFracDLinear m_sweptDelay;
    CDelayPhaseBlend m_blendDelay;
    // Per frame of a block, between the one-channel passes: the swept output, the swept
    // delay's base position, its two interpolation indices and weight, the blend read index.
    std::unique_ptr<float[]> m_pSweptBlock;
    std::unique_ptr<float[]> m_pBaseBlock;
    std::unique_ptr<int32_t[]> m_pLowerBlock;
    std::unique_ptr<int32_t[]> m_pUpperBlock;
    std::unique_ptr<float[]> m_pWeightBlock;
    std::unique_ptr<int32_t[]> m_pBlendReadBlock;
};
