#include "algo/CFracDLinear.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
// Two positions at least: the read and write positions start two apart, and a sample rate
// too low (or not positive) for the maximum delay must not leave them outside the ring.
int32_t bufferLengthFor(float fSampleRate, float fMaxDelayMs)
{
    const float fHalf = fSampleRate * 0.001f * fMaxDelayMs;
    return fHalf >= 1.0f && fHalf < 536870912.0f ? 2 * static_cast<int32_t>(fHalf) : 2;
}
} // namespace

CFracDLinear::CFracDLinear(float fSampleRate, int32_t nBlockLength, int32_t nChannels,
                           float fMaxDelayMs, float fInitialDelay, int32_t nRampLength)
    : m_nChannels(std::max(nChannels, 0)), m_fSampleRate(fSampleRate),
      m_nBufferLength(bufferLengthFor(fSampleRate, fMaxDelayMs)), m_nLfoIndex(nBlockLength),
      m_nLfoBlockLength(std::max(nBlockLength, 0))
{
    m_pBasePositions = std::make_unique<float[]>(m_nChannels);
    m_pOffsets = std::make_unique<float[]>(m_nChannels);
    m_pActiveIncrements = std::make_unique<float[]>(m_nChannels);
    m_pPendingIncrements = std::make_unique<float[]>(m_nChannels);
    m_pWritePositions = std::make_unique<int32_t[]>(m_nChannels);
    m_pGlideCounters = std::make_unique<int32_t[]>(m_nChannels);
    m_pPhases = std::make_unique<float[]>(m_nChannels);
    m_pLfo = std::make_unique<CLfo>(m_nChannels, fSampleRate, nBlockLength, nRampLength);
    // One spare position: a read position that rounds up to the buffer length stays inside.
    m_rings.resize(m_nChannels, m_nBufferLength + 1);
    m_fDelay = fInitialDelay < static_cast<float>(m_nBufferLength)
                   ? fInitialDelay
                   : static_cast<float>(m_nBufferLength - 1);
    for (int32_t c = 0; c < m_nChannels; ++c)
    {
        m_pBasePositions[c] = static_cast<float>(m_nBufferLength - 2);
        m_pOffsets[c] = static_cast<float>(m_nBufferLength);
        m_pActiveIncrements[c] = 0.0f;
        m_pPendingIncrements[c] = 0.0f;
        m_pWritePositions[c] = m_nBufferLength - 1;
        m_pGlideCounters[c] = 0;
        m_pPhases[c] = 0.0f;
    }
    m_lfoBlocks.resize(m_nChannels, m_nLfoBlockLength);
}

CFracDLinear::~CFracDLinear() = default;

void CFracDLinear::setGlideTime(float fMs)
{
    m_nGlideLength = static_cast<int32_t>(m_fSampleRate * 0.001f * fMs);
}

void CFracDLinear::setDelay(float fMs)
{
    // Also turns a NaN into 0, which would otherwise reach the ring index.
    if (!(fMs >= 0.0f))
        fMs = 0.0f;
    m_fDelay = m_fSampleRate * 0.001f * fMs;
    setDepth(m_fDepth);
    for (int32_t c = 0; c < m_nChannels; ++c)
    {
        setChannelPhase(m_pPhases[c], c);
        const float fNewOffset = static_cast<float>(m_nBufferLength) - m_fDelay;
        // Without a glide length the base position stays where it is.
        m_pPendingIncrements[c] =
            m_nGlideLength != 0
                ? -((m_pOffsets[c] - fNewOffset) / static_cast<float>(m_nGlideLength))
                : 0.0f;
        m_pOffsets[c] = fNewOffset;
        // A running glide finishes first and takes up the pending increment when it ends.
        if (m_pGlideCounters[c] == 0)
        {
            m_pGlideCounters[c] = m_nGlideLength;
            m_pActiveIncrements[c] = m_pPendingIncrements[c];
        }
    }
}

void CFracDLinear::setRate(float fHz)
{
    m_pLfo->setFrequency(fHz);
}

void CFracDLinear::setDepth(float fFraction)
{
    m_fDepth = fFraction;
    m_pLfo->setAmplitude(fFraction * m_fDelay);
}

void CFracDLinear::setShape(int32_t nShape)
{
    m_pLfo->setShape(nShape);
}

void CFracDLinear::setChannelPhase(float fDegrees, int32_t nChannel)
{
    if (nChannel < 0 || nChannel >= m_nChannels)
        return;
    m_pPhases[nChannel] = fDegrees;
    m_pLfo->setPhase(static_cast<int32_t>(fDegrees), nChannel);
}

void CFracDLinear::reset()
{
    m_rings.fill(0.0f);
}

int32_t CFracDLinear::exactSteps(float fBase, int32_t nBuffer)
{
    const float fBuffer = static_cast<float>(nBuffer);
    if (!(fBase >= 0.0f && fBase < fBuffer))
        return 1;
    const uint32_t nBits = std::bit_cast<uint32_t>(fBase) & 0x7fffffffu; // -0 as 0
    const auto nExponent = static_cast<int32_t>(nBits >> 23);
    if (nExponent == 0 && nBits != 0)
        return 1; // subnormal
    // The lowest set bit's power of two (0 counts as an integer).
    const int32_t nLowest =
        nBits == 0 ? 0 : nExponent - 150 + std::countr_zero((nBits & 0x007fffffu) | 0x00800000u);
    // 2^(that power + 24), at most 2^24, from its exponent bits.
    const double fExactEnd =
        std::bit_cast<double>(static_cast<uint64_t>(std::min(nLowest, 0) + 24 + 1023) << 52);
    const double fRoom =
        std::min(fExactEnd, static_cast<double>(fBuffer)) - static_cast<double>(fBase);
    return static_cast<int32_t>(std::min(std::ceil(fRoom), 1073741824.0));
}
