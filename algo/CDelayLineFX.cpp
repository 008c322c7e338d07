#include "algo/CDelayLineFX.h"

#include <algorithm>

namespace
{
constexpr float kSweptGlideMs = 23.0f;
constexpr float kClipFloor = 1e-8f;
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
      m_blendDelay(fSampleRate, servedChannels(nChannels), fMaxDelayMs)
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

float CDelayLineFX::softClip(float v)
{
    if (v > kClipFloor)
        return v < 1.0f ? 1.5f * v - (0.5f * v) * v * v : 1.0f;
    if (v < -kClipFloor)
        return v > -1.0f ? 1.5f * v - (0.5f * v) * v * v : -1.0f;
    return v;
}

void CDelayLineFX::process(float** ppIn, float** ppOut, int32_t nFrames)
{
    float u[kMaxChannels];
    const int32_t nChannels = m_nChannels;
    for (int32_t k = 0; k < nFrames; ++k)
    {
        for (int32_t c = 0; c < nChannels; ++c)
            u[c] = ppIn[c][k] - m_pBlendStates[c] + m_pSweptStates[c] + m_pPostGainStates[c];
        for (int32_t c = 0; c < nChannels; ++c)
            m_pBlendStates[c] = m_blendDelay.processFrame(u[c], c);
        // The swept states now hold this frame's swept output Y.
        m_sweptDelay.processFrame(u, m_pSweptStates.get(), nFrames);
        for (int32_t c = 0; c < nChannels; ++c)
        {
            const float x = ppIn[c][k];
            const float g = m_fDelayGain * m_pSweptStates[c];
            m_pPostGainStates[c] = g * m_fPostGainFeedback;
            float fOut = softClip((m_fDry * x + g * m_fWet) * m_fOutputGain);
            // Below 10 % wet the output fades to the untouched input.
            if (m_fWet < kCrossfadeBelow)
                fOut = (1.0f - m_fWet * 10.0f) * x + (m_fWet * 10.0f) * fOut;
            ppOut[c][k] = fOut;
            m_pBlendStates[c] = m_fBlendFeedback * m_pBlendStates[c];
            m_pSweptStates[c] = m_fFeedback * m_pSweptStates[c];
        }
    }
}
