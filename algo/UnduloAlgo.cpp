#include "algo/UnduloAlgo.h"

#include "algo/CDelayLineFX.h"
#include "algo/Select.h"
#include "algo/VectorClones.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace
{
int32_t shapeOf(float fShape)
{
    // Truncation to an integer (1.x square, 2.x triangle; 0 and every other integer the sine,
    // and only 0 re-aligns the sine), without the undefined conversion: values beyond the
    // integer range saturate and a NaN is taken as 0.
    if (std::isnan(fShape))
        return 0;
    if (fShape >= 2147483648.0f)
        return INT32_MAX;
    if (fShape < -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(fShape);
}

// The largest magnitude that enters the delay network, 2^64 (about 385 dB above full scale).
// Within the parameters' ranges the network's feedback coefficients sum to at most 0.85, so
// its sums stay within 7 times its input: far from the float range, where a huge finite sample
// (1e38) would overflow to an infinity and then a NaN that lives on in the loops.
constexpr float kInputLimit = 18446744073709551616.0f;

// A copy in which samples whose exponent bits are all set (NaN, infinity) become 0 and finite
// ones are held within +-kInputLimit; tests of the bits and selects, so that the loop vectorises.
UNDULO_KERNEL_BODY void copyBoundedBody(float* __restrict pTo, const float* __restrict pFrom,
                                        int32_t nFrames)
{
    for (int32_t n = 0; n < nFrames; ++n)
    {
        const bool bFinite = (std::bit_cast<uint32_t>(pFrom[n]) & 0x7f800000u) != 0x7f800000u;
        const float fFinite = selectFloat(bFinite, pFrom[n], 0.0f);
        const float fHigh = selectFloat(fFinite < kInputLimit, fFinite, kInputLimit);
        pTo[n] = selectFloat(fHigh > -kInputLimit, fHigh, -kInputLimit);
    }
}
UNDULO_WIDE_VECTOR_KERNEL(copyBounded, (float* pTo, const float* pFrom, int32_t nFrames),
                          (pTo, pFrom, nFrames))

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
    // Asked here, at set-up, so that the first block does not pay for the processor's answer.
    processorVectorLevel();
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

void UnduloAlgo::collect(float* pTo, const float* pFrom, int32_t nFrames)
{
    // One NaN or infinity from a host (or a finite sample so huge that the loops overflow)
    // would live on in the feedback loops and silence the effect: a non-finite sample is taken
    // as 0 and a finite one limited to +-kInputLimit as it is collected. Every other sample
    // keeps its bits.
    copyBounded(pTo, pFrom, nFrames);
}

void UnduloAlgo::processCollected(float** ppInRows, float** ppOutRows)
{
    m_pEffect->process(ppInRows, ppOutRows, kBlockLength);
}
