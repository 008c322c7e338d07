#include "algo/UnduloAlgo.h"

#include "algo/CDelayLineFX.h"

#include <algorithm>
#include <cmath>

namespace
{
int32_t shapeOf(float fShape)
{
    // The same as truncating to an integer (1.x square, 2.x triangle, anything else the sine),
    // without the undefined conversion of values beyond the integer range or a NaN.
    if (fShape >= 1.0f && fShape < 2.0f)
        return 1;
    if (fShape >= 2.0f && fShape < 3.0f)
        return 2;
    return 0;
}

// A sample rate below 1 Hz has no meaning; it is taken as 1 Hz so that every delay keeps a
// ring of positive length and a non-negative delay.
int32_t usableRate(int32_t nSampleRate)
{
    return nSampleRate >= 1 ? nSampleRate : 1;
}
} // namespace

UnduloAlgo::UnduloAlgo(int32_t nInputs, int32_t nSampleRate, int32_t nOutputs,
                       int32_t nMaxBlockFrames)
    : CAlgoBasis(nInputs, usableRate(nSampleRate), nOutputs, nMaxBlockFrames),
      standardLib::CCollectSamples<float>(nInputs, kBlockLength,
                                          nOutputs == 0 ? nInputs : nOutputs),
      m_pEffect(new CDelayLineFX(static_cast<float>(usableRate(nSampleRate)), kBlockLength, nInputs,
                                 kMaxDelayMs, kInitialDelaySamples, kSquareRampLength))
{
    m_pEffect->setGlideTimes(kBlendGlideMs);
    setSilenceDetection(false);
    setBypassInUse(true);
    m_pEffect->setChannelPhase(0.0f, 0);
    m_pEffect->setFeedback(kFeedback);
    m_pEffect->setPostGainFeedback(kPostGainFeedback);
    m_pEffect->setDelayGain(kDelayGain);
    m_pEffect->setBlendDelay(kBlendDelayMs);
    m_pEffect->setOutputGain(kOutputGain);
}

UnduloAlgo::~UnduloAlgo()
{
    delete m_pEffect;
}

int32_t UnduloAlgo::getLatency()
{
    return kBlockLength;
}

void UnduloAlgo::resume()
{
    CAlgoBasis::resume();
}

void UnduloAlgo::suspend()
{
    m_pEffect->reset();
    CAlgoBasis::suspend();
}

void UnduloAlgo::setBypass(bool bOn)
{
    CAlgoBasis::setBypass(bOn);
}

void UnduloAlgo::setLfoShape(float fShape)
{
    m_pEffect->setShape(shapeOf(fShape));
}

void UnduloAlgo::setLfoRate(float fHz)
{
    m_pEffect->setRate(fHz);
}

void UnduloAlgo::setLfoDepth(float fPercent)
{
    m_pEffect->setDepth(fPercent * 0.01f);
}

void UnduloAlgo::setDelay(float fMs)
{
    // The swept ring holds 25 ms; a longer delay (or a NaN) would read outside it.
    if (!(fMs >= 0.0f))
        fMs = 0.0f;
    m_pEffect->setDelay(std::min(fMs, kMaxDelayMs));
}

void UnduloAlgo::setBlend(float fBlend)
{
    m_pEffect->setBlendFeedback((fBlend * 0.4f) * 0.02f);
}

void UnduloAlgo::setWet(float fPercent)
{
    m_pEffect->setWet(fPercent * 0.01f);
}

void UnduloAlgo::processAlgorithm(float** ppIn, float** ppOut, int32_t nFrames)
{
    standardLib::CCollectSamples<float>::process(ppIn, ppOut, nFrames);
}

void UnduloAlgo::processCollected(float** ppInRows, float** ppOutRows)
{
    m_pEffect->process(ppInRows, ppOutRows, kBlockLength);
}
