/*
 * Sets up one ring per channel and turns a change of delay into a per-frame increment for the read
 * position. The glide itself runs in Reader::step(), on the state that setDelay() leaves. Call
 * setGlideTime() first, since the increment is computed from the glide length then in force.
 */
#include "algo/CDelayPhaseBlend.h"

#include <algorithm>

namespace
{
// Two positions at least, for the read index that starts one behind the write index.
int32_t ringLengthFor(float fSampleRate, float fMaxDelayMs)
{
    const float fLength = fSampleRate * 0.001f * fMaxDelayMs;
    // 48000 Hz and 10 ms give 480 positions; a NaN or a length out of range falls back to 2.
    return fLength >= 2.0f && fLength < 1073741824.0f ? static_cast<int32_t>(fLength) : 2;
}
} // namespace

CDelayPhaseBlend::CDelayPhaseBlend(float fSampleRate, int32_t nChannels, float fMaxDelayMs)
    : m_fSampleRate(fSampleRate), m_nChannels(std::max(nChannels, 0)),
      m_nRingLength(ringLengthFor(fSampleRate, fMaxDelayMs))
{
    m_pOffsets = std::make_unique<int32_t[]>(m_nChannels);
    m_pActiveIncrements = std::make_unique<float[]>(m_nChannels);
    m_pPendingIncrements = std::make_unique<float[]>(m_nChannels);
    m_pReadIndices = std::make_unique<int32_t[]>(m_nChannels);
    m_pReadPositions = std::make_unique<float[]>(m_nChannels);
    m_pWriteIndices = std::make_unique<int32_t[]>(m_nChannels);
    m_pGlideCounters = std::make_unique<int32_t[]>(m_nChannels);
    // Starts with a delay of one frame: the read index one behind the write index.
    for (int32_t c = 0; c < m_nChannels; ++c)
    {
        m_pOffsets[c] = m_nRingLength - 2;
        m_pActiveIncrements[c] = 0.0f;
        m_pPendingIncrements[c] = 0.0f;
        m_pReadIndices[c] = m_nRingLength - 2;
        m_pReadPositions[c] = static_cast<float>(m_nRingLength - 2);
        m_pWriteIndices[c] = m_nRingLength - 1;
        m_pGlideCounters[c] = 0;
    }
    m_rings.resize(m_nChannels, std::max(m_nRingLength, 0));
}

CDelayPhaseBlend::~CDelayPhaseBlend() = default;

void CDelayPhaseBlend::setGlideTime(float fMs)
{
    m_nGlideLength = static_cast<int32_t>(m_fSampleRate * 0.001f * fMs);
}

void CDelayPhaseBlend::setDelay(float fMs)
{
    if (!(fMs >= 0.0f))
        fMs = 0.0f;
    const int32_t nDelay = static_cast<int32_t>(m_fSampleRate * 0.001f * fMs);
    for (int32_t c = 0; c < m_nChannels; ++c)
    {
        int32_t nNewOffset = m_nRingLength - nDelay;
        if (nNewOffset >= m_nRingLength)
            nNewOffset = m_nRingLength;
        // In a ring of 480, going from a delay of 240 to 120 over 480 frames moves the offset from
        // 240 to 360: the increment is 0.25, and the read position advances 1.25 per frame.
        m_pPendingIncrements[c] = m_nGlideLength != 0
                                      ? -(static_cast<float>(m_pOffsets[c] - nNewOffset) /
                                          static_cast<float>(m_nGlideLength))
                                      : 0.0f;
        m_pOffsets[c] = nNewOffset;
        // Outside a glide only the integer index moves, so the position must catch up before a new
        // glide.
        m_pReadPositions[c] = static_cast<float>(m_pReadIndices[c]);
        // A running glide finishes first; step() then takes up the pending increment if it
        // differs.
        if (m_pGlideCounters[c] == 0)
        {
            m_pGlideCounters[c] = m_nGlideLength;
            m_pActiveIncrements[c] = m_pPendingIncrements[c];
        }
    }
}

void CDelayPhaseBlend::reset()
{
    // Clears only the samples; the indices and a running glide carry on.
    m_rings.fill(0.0f);
}
