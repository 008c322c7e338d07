#include "algo/CLfo.h"

#include "algo/Select.h"
#include "algo/Sine.h"
#include "algo/VectorClones.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kGlideKeep = 0.99992f;
constexpr float kGlideTake = 0.00008f;
constexpr float kGlideDone = 0.1f;
constexpr float kSquareKeep = 0.99965f;
constexpr float kSquareTake = 0.00035f;
// Room for the square's remembered runs (every CSquareLevelRun::kSpacing-th value): on the high
// level the low-pass settles within about 27000 frames; on the low one it decays from the level
// through the subnormal numbers onto a value that stays, within about 300000 frames of levels
// below 10^8.
constexpr int32_t kSquareHighCheckpoints = 4096;
constexpr int32_t kSquareLowCheckpoints = 20480;
constexpr double kFrequencyFloor = 1e-8;
constexpr double kRestartLevel = 0.0001;

// The sine counter runs freely for hours; it wraps like a 32-bit register instead of
// overflowing.
int32_t wrappingAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t wrappingSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

struct TriangleRun
{
    int32_t nFirst; // position - phase offset at the run's first frame
    int32_t nPeriod;
    int32_t nRiseEnd;
    float fRiseSlope;
    float fFallSlope;
    float fCentre;
};

// The triangle's targets for nFrames frames in which the position does not wrap.
UNDULO_KERNEL_BODY void triangleRunBody(float* pTo, TriangleRun run, int32_t nFrames)
{
    for (int32_t j = 0; j < nFrames; ++j)
    {
        int32_t q = run.nFirst + j;
        q += q < 0 ? run.nPeriod : 0;
        const float fRise = static_cast<float>(q) * run.fRiseSlope - 1.0f + run.fCentre;
        const float fFall =
            static_cast<float>(run.nPeriod - q) * run.fFallSlope - 1.0f + run.fCentre;
        pTo[j] = selectFloat(q < run.nRiseEnd, fRise, fFall);
    }
}
UNDULO_VECTOR_KERNEL(triangleRun, (float* pTo, TriangleRun run, int32_t nFrames),
                     (pTo, run, nFrames))
} // namespace

CLfo::CLfo(int32_t nChannels, float fSampleRate, int32_t /*nBlockLength*/, int32_t nRampLength)
    : m_nSampleRate(static_cast<int32_t>(fSampleRate)), m_nChannels(nChannels > 0 ? nChannels : 0),
      m_nRampLength(nRampLength), m_squareHigh(kSquareHighCheckpoints),
      m_squareLow(kSquareLowCheckpoints)
{
    m_pSquareCursors = std::make_unique<SquareRunCursor[]>(2 * static_cast<size_t>(m_nChannels));
    m_pPhaseOffsets = std::make_unique<int32_t[]>(m_nChannels);
    m_pPositions = std::make_unique<int32_t[]>(m_nChannels);
    m_pSineCounters = std::make_unique<int32_t[]>(m_nChannels);
    m_pPreviousOutputs = std::make_unique<float[]>(m_nChannels);
    m_pGlideFlags = std::make_unique<uint8_t[]>(m_nChannels);
    m_pPhases = std::make_unique<float[]>(m_nChannels);
    m_fRadiansPerSampleHz = kTwoPi / static_cast<float>(m_nSampleRate);
    reset();
    setFrequency(0.2f);
}

void CLfo::reset()
{
    for (int32_t c = 0; c < m_nChannels; ++c)
    {
        m_pPhaseOffsets[c] = 0;
        m_pPositions[c] = 0;
        m_pSineCounters[c] = 0;
        m_pPhases[c] = 0.0f;
        m_pPreviousOutputs[c] = 0.0f;
        m_pGlideFlags[c] = 0;
    }
}

void CLfo::setFrequency(float fHz)
{
    m_fFrequency = fHz;
    if (static_cast<double>(fHz) < kFrequencyFloor)
        m_nPeriod = kLongestPeriod;
    else
    {
        // Periods that a 32-bit count cannot hold (and a NaN) take the longest period.
        const float fPeriod = static_cast<float>(m_nSampleRate) / fHz;
        m_nPeriod = fPeriod < static_cast<float>(kLongestPeriod) ? static_cast<int32_t>(fPeriod)
                                                                 : kLongestPeriod;
    }
    m_nHalfPeriod = m_nPeriod / 2;
    m_nSkewSamples = static_cast<int32_t>(static_cast<float>(m_nPeriod) * 0.5f * m_fSkew);
    m_fRampSlope = m_fAmplitude / static_cast<float>(m_nRampLength);
    m_fRiseSlope = (2.0f * m_fAmplitude) / static_cast<float>(m_nPeriod + 2 * m_nSkewSamples);
    m_fFallSlope = (2.0f * m_fAmplitude) / static_cast<float>(m_nPeriod - 2 * m_nSkewSamples);
    for (int32_t c = 1; c < m_nChannels; ++c)
        setPhase(static_cast<int32_t>(m_pPhases[c]), c);
}

void CLfo::setAmplitude(float fSamples)
{
    m_fAmplitude = fSamples;
    setFrequency(m_fFrequency);
}

void CLfo::setShape(int32_t nShape)
{
    m_nShape = nShape;
    setFrequency(m_fFrequency);
    if (nShape == kLfoSine)
    {
        // The sine continues from the point of the cycle where the position counter stands.
        for (int32_t c = 0; c < m_nChannels; ++c)
            m_pSineCounters[c] = m_pPositions[c] - m_nHalfPeriod / 2 - m_nSkewSamples;
    }
}

void CLfo::setPhase(int32_t nDegrees, int32_t nChannel)
{
    if (m_nChannels == 0)
        return;
    if (nChannel <= 0)
    {
        m_pPhases[0] = 0.0f;
        m_pPhaseOffsets[0] = 0;
    }
    else if (nChannel < m_nChannels)
    {
        m_pPhases[nChannel] = static_cast<float>(nDegrees);
        const int64_t nOffset = static_cast<int64_t>(m_nPeriod / 360) * nDegrees;
        m_pPhaseOffsets[nChannel] = static_cast<int32_t>(nOffset);
    }
    for (int32_t c = 0; c < m_nChannels; ++c)
        m_pGlideFlags[c] = 1;
}

void CLfo::generate(float** ppOut, int32_t nFrames)
{
    if (nFrames <= 0)
        return;
    if (m_nShape == kLfoSquare)
        generateSquare(ppOut, nFrames);
    else if (m_nShape == kLfoTriangle)
        generateTriangle(ppOut, nFrames);
    else
        generateSine(ppOut, nFrames);
}

void CLfo::generateSine(float** ppOut, int32_t nFrames)
{
    const float fStep = m_fRadiansPerSampleHz * m_fFrequency;
    // Locals: the sine call could otherwise make the compiler reload them every frame.
    const float fAmplitude = m_fAmplitude;
    const float fCentre = m_fCentre;
    for (int32_t c = 0; c < m_nChannels; ++c)
    {
        float* pOut = ppOut[c];
        const int32_t nOffset = m_pPhaseOffsets[c];
        int32_t nCounter = m_pSineCounters[c];
        float fPrevious = m_pPreviousOutputs[c];
        uint8_t bGlide = m_pGlideFlags[c];
        const int32_t nFirst = wrappingSub(nCounter, nOffset);
        if (nFirst < kLongestPeriod - nFrames)
        {
            // No restart can happen in this block (a negative counter, as setShape leaves it,
            // included): the curve in one vectorised pass, then, while a glide runs, its
            // low-pass over the curve until it comes within reach of it.
            correctSineCurve(pOut, SineCurve{nFirst, fStep, fAmplitude, fCentre}, nFrames);
            for (int32_t j = 0; j < nFrames && bGlide; ++j)
            {
                const float fTarget = pOut[j];
                const float fValue = kGlideKeep * fPrevious + kGlideTake * fTarget;
                if (std::fabs(fTarget - fValue) < kGlideDone)
                    bGlide = 0;
                pOut[j] = fValue;
                fPrevious = fValue;
            }
            m_pSineCounters[c] = wrappingAdd(nCounter, nFrames);
            m_pPreviousOutputs[c] = pOut[nFrames - 1];
            m_pGlideFlags[c] = bGlide;
            m_pPositions[c] += nFrames;
            if (m_pPositions[c] >= m_nPeriod)
                m_pPositions[c] -= m_nPeriod;
            continue;
        }
        for (int32_t j = 0; j < nFrames; ++j)
        {
            const int32_t d = wrappingSub(nCounter, nOffset);
            const float fTarget = correctSine(static_cast<float>(d) * fStep) * fAmplitude + fCentre;
            float fValue = fTarget;
            if (bGlide)
            {
                fValue = kGlideKeep * fPrevious + kGlideTake * fTarget;
                if (std::fabs(fTarget - fValue) < kGlideDone)
                    bGlide = 0;
            }
            pOut[j] = fValue;
            fPrevious = fValue;
            nCounter = wrappingAdd(nCounter, 1);
            // Restart the counter near a zero crossing before the float argument gets coarse.
            if (d >= kLongestPeriod && std::fabs(static_cast<double>(fValue)) < kRestartLevel)
            {
                nCounter = j;
                m_pPositions[c] = j - nFrames;
            }
        }
        m_pSineCounters[c] = nCounter;
        m_pPreviousOutputs[c] = fPrevious;
        m_pGlideFlags[c] = bGlide;
        // The sine advances the position once per block; the other shapes and setShape use it.
        m_pPositions[c] += nFrames;
        if (m_pPositions[c] >= m_nPeriod)
            m_pPositions[c] -= m_nPeriod;
    }
}

void CLfo::generateSquare(float** ppOut, int32_t nFrames)
{
    const int32_t nRamp = m_nRampLength;
    const int32_t nHighEnd = m_nHalfPeriod + m_nSkewSamples - 2 * m_nRampLength;
    const int32_t nFallEnd = m_nHalfPeriod + m_nSkewSamples - m_nRampLength;
    const int32_t nPeriod = m_nPeriod;
    int32_t nLastPosition = 0;
    uint32_t nLastPreviousBits = 0;
    for (int32_t c = 0; c < m_nChannels; ++c)
    {
        float* pOut = ppOut[c];
        const int32_t nOffset = m_pPhaseOffsets[c];
        int32_t nPosition = m_pPositions[c];
        float fPrevious = m_pPreviousOutputs[c];
        const uint32_t nPreviousBits = std::bit_cast<uint32_t>(fPrevious);
        if (c > 0 && nOffset == m_pPhaseOffsets[c - 1] && nPosition == nLastPosition &&
            nPreviousBits == nLastPreviousBits)
        {
            // The same state as the channel before (no phase between them): the same values.
            std::copy(ppOut[c - 1], ppOut[c - 1] + nFrames, pOut);
            m_pPositions[c] = m_pPositions[c - 1];
            m_pPreviousOutputs[c] = m_pPreviousOutputs[c - 1];
            continue;
        }
        nLastPosition = nPosition;
        nLastPreviousBits = nPreviousBits;
        for (int32_t j = 0; j < nFrames; ++j)
        {
            const int32_t nUnshifted = nPosition - nOffset;
            const int32_t q = nUnshifted < 0 ? nUnshifted + nPeriod : nUnshifted;
            float fTarget;
            int32_t nLevelEnd = 0; // where a level's constant target ends; 0 on the edges
            bool bHigh = false;
            if (q < nRamp)
                fTarget = static_cast<float>(q) * m_fRampSlope + m_fCentre;
            else if (q < nHighEnd)
            {
                fTarget = m_fCentre + m_fAmplitude;
                nLevelEnd = nHighEnd;
                bHigh = true;
            }
            else if (q < nFallEnd)
                fTarget = m_fAmplitude - static_cast<float>(q - nFallEnd + nRamp) * m_fRampSlope +
                          m_fCentre;
            else if (q <= nPeriod)
            {
                fTarget = m_fCentre;
                nLevelEnd = nPeriod + 1;
            }
            else
                fTarget = fPrevious;
            if (nLevelEnd > 0 && nPosition < nPeriod)
            {
                // The frames that stay on the level: until q reaches its end, the position wraps
                // or the unshifted q reaches 0. Their targets are the same, so they are a run of
                // the low-pass from the previous value.
                int32_t nRun = std::min({nFrames - j, nLevelEnd - q, nPeriod - nPosition});
                if (nUnshifted < 0)
                    nRun = std::min(nRun, -nUnshifted);
                CSquareLevelRun& level = bHigh ? m_squareHigh : m_squareLow;
                level.run(pOut + j, nRun, fPrevious, kSquareTake * fTarget,
                          m_pSquareCursors[2 * c + (bHigh ? 1 : 0)]);
                nPosition += nRun;
                if (nPosition >= nPeriod)
                    nPosition -= nPeriod;
                j += nRun - 1;
                continue;
            }
            const float fValue = kSquareKeep * fPrevious + kSquareTake * fTarget;
            pOut[j] = fValue;
            fPrevious = fValue;
            // At or past the period: a rate change can leave the position beyond a shorter one.
            if (++nPosition >= nPeriod)
                nPosition -= nPeriod;
        }
        m_pPositions[c] = nPosition;
        m_pPreviousOutputs[c] = fPrevious;
    }
}

void CLfo::generateTriangle(float** ppOut, int32_t nFrames)
{
    const int32_t nRiseEnd = m_nHalfPeriod + m_nSkewSamples;
    const int32_t nPeriod = m_nPeriod;
    for (int32_t c = 0; c < m_nChannels; ++c)
    {
        float* pOut = ppOut[c];
        const int32_t nOffset = m_pPhaseOffsets[c];
        int32_t nPosition = m_pPositions[c];
        float fPrevious = m_pPreviousOutputs[c];
        uint8_t bGlide = m_pGlideFlags[c];
        if (!bGlide && nPosition < nPeriod)
        {
            // Without a glide each value is its target: whole runs up to the position's wrap.
            for (int32_t j = 0; j < nFrames;)
            {
                const int32_t n = std::min(nFrames - j, nPeriod - nPosition);
                triangleRun(pOut + j,
                            TriangleRun{nPosition - nOffset, nPeriod, nRiseEnd, m_fRiseSlope,
                                        m_fFallSlope, m_fCentre},
                            n);
                nPosition += n;
                if (nPosition >= nPeriod)
                    nPosition -= nPeriod;
                j += n;
            }
            m_pPositions[c] = nPosition;
            m_pPreviousOutputs[c] = pOut[nFrames - 1];
            continue;
        }
        for (int32_t j = 0; j < nFrames; ++j)
        {
            int32_t q = nPosition - nOffset;
            if (q < 0)
                q += nPeriod;
            const float fTarget =
                q < nRiseEnd ? static_cast<float>(q) * m_fRiseSlope - 1.0f + m_fCentre
                             : static_cast<float>(nPeriod - q) * m_fFallSlope - 1.0f + m_fCentre;
            float fValue = fTarget;
            if (bGlide)
            {
                fValue = kGlideKeep * fPrevious + kGlideTake * fTarget;
                if (std::fabs(fTarget - fValue) < kGlideDone)
                    bGlide = 0;
            }
            pOut[j] = fValue;
            fPrevious = fValue;
            if (++nPosition >= nPeriod)
                nPosition -= nPeriod;
        }
        m_pPositions[c] = nPosition;
        m_pPreviousOutputs[c] = fPrevious;
        m_pGlideFlags[c] = bGlide;
    }
}
