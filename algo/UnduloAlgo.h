#pragma once

#include "algo/CAlgoBasis.h"
#include "algo/CLfo.h"
#include "processing/CCollectSamples.h"

#include <cstdint>

class CDelayLineFX;

// The effect's algorithm: collects host blocks into blocks of 1024 frames (hence a latency of
// 1024 frames at every sample rate), runs the modulated delay network on them and maps the six
// plain parameter values onto it. setWet and setDelay must run before the first process.
class UnduloAlgo : public CAlgoBasis, private standardLib::CCollectSamples<float>
{
public:
    static constexpr int32_t kBlockLength = 1024;
    static constexpr float kMaxDelayMs = 25.0f;
    static constexpr float kInitialDelaySamples = 0.0f;
    static constexpr int32_t kSquareRampLength = 10;
    static constexpr float kBlendGlideMs = 86.0f;
    static constexpr float kBlendDelayMs = 2.5f;
    static constexpr float kFeedback = 0.03f;
    static constexpr float kPostGainFeedback = 0.03f;
    static constexpr float kDelayGain = 0.71f;
    static constexpr float kOutputGain = 1.0f;

    UnduloAlgo(int32_t nInputs, int32_t nSampleRate, int32_t nOutputs, int32_t nMaxBlockFrames);
    ~UnduloAlgo() override;

    int32_t getLatency() override;
    void resume() override;
    void suspend() override;
    void setBypass(bool bOn) override;
    using CAlgoBasis::process;

    // Plain parameter values, as the parameter store holds them.
    void setLfoShape(float fShape); // an LfoShape (truncated)
    void setLfoRate(float fHz);
    void setLfoDepth(float fPercent);
    void setDelay(float fMs); // 0 to 25 ms
    void setBlend(float fBlend);
    void setWet(float fPercent);

    // The effect unit, for inspection.
    const CDelayLineFX& getEffect() const { return *m_pEffect; }

protected:
    void processAlgorithm(float** ppIn, float** ppOut, int32_t nFrames) override;
    void processCollected(float** ppInRows, float** ppOutRows) override;
    void collect(float* pTo, const float* pFrom, int32_t nFrames) override;

private:
    CDelayLineFX* m_pEffect;
};
