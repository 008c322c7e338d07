/*
 * Runs a subclass's algorithm block by block, with optional bypass and sleep on silence. process()
 * cuts oversized blocks into chunks; processChunk() first updates the silence state, then writes
 * either straight to the output or through the scratch. The suspension count links the two steps:
 * detectSilence() sets it, wake() clears it, and while it is nonzero processChunk() passes the
 * input through.
 */
#include "algo/CAlgoBasis.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
constexpr float kSilenceLevel = 1e-9f;
}

// The silence limit starts at a tenth of a second, 4800 frames at 48000 Hz; resume() may raise it.
CAlgoBasis::CAlgoBasis(int32_t nInputs, int32_t nSampleRate, int32_t nOutputs,
                       int32_t nMaxBlockFrames)
    : m_pBypass(new standardLib::CBypass<float>(nInputs, nSampleRate, nMaxBlockFrames)),
      m_outputScratch(nOutputs == 0 ? nInputs : nOutputs, nMaxBlockFrames),
      m_nSilenceLimit(nSampleRate / 10), m_nInputs(nInputs),
      m_nOutputs(nOutputs == 0 ? nInputs : nOutputs), m_nMaxBlockFrames(nMaxBlockFrames)
{
}

CAlgoBasis::~CAlgoBasis()
{
    delete m_pBypass;
}

int32_t CAlgoBasis::getLatency()
{
    return 0;
}

void CAlgoBasis::resume()
{
    const int32_t nLatency = getLatency();
    // Input from just before a silence is still on its way through the algorithm for the length of
    // the latency, so a shorter limit would cut off its end. The limit is never lowered again.
    if (m_nSilenceLimit < nLatency)
        m_nSilenceLimit = nLatency;
    // A bypassed signal stays as late as the processed one.
    if (m_bBypassInUse)
        m_pBypass->setDelay(nLatency);
}

void CAlgoBasis::suspend() {}

void CAlgoBasis::setBypass(bool bOn)
{
    // Without bypass in use the request is dropped, not kept for later.
    if (m_bBypassInUse)
        m_pBypass->setBypass(bOn);
}

void CAlgoBasis::process(float** ppIn, float** ppOut, int32_t nFrames, bool bAccumulate)
{
    // A block beyond the scratch is taken in pieces rather than written past it.
    const int32_t nChunk = m_outputScratch.getRowLength();
    if (nFrames <= 0 || nChunk <= 0 || m_outputScratch.getRows() == nullptr)
        return;
    if (nFrames <= nChunk)
    {
        processChunk(ppIn, ppOut, nFrames, bAccumulate);
        return;
    }
    float* ppInPart[kMaxChunkChannels];
    float* ppOutPart[kMaxChunkChannels];
    if (m_nInputs > kMaxChunkChannels || m_nOutputs > kMaxChunkChannels)
        return;
    // With scratch rows of 512 frames, a block of 1200 runs as 512, 512 and 176.
    for (int32_t nDone = 0; nDone < nFrames; nDone += nChunk)
    {
        for (int32_t c = 0; c < m_nInputs; ++c)
            ppInPart[c] = ppIn[c] + nDone;
        for (int32_t c = 0; c < m_nOutputs; ++c)
            ppOutPart[c] = ppOut[c] + nDone;
        processChunk(ppInPart, ppOutPart, std::min(nChunk, nFrames - nDone), bAccumulate);
    }
}

void CAlgoBasis::processChunk(float** ppIn, float** ppOut, int32_t nFrames, bool bAccumulate)
{
    if (m_bSilenceDetection)
        detectSilence(ppIn, nFrames);
    else
        wake();

    float** ppScratch = m_outputScratch.getRows();
    if (!bAccumulate && m_nSuspensionCount == 0 && !(m_bBypassInUse && m_pBypass->isBypass()))
    {
        // Bypass off only feeds the bypass delay with the input, so it may run first; then the
        // algorithm can write straight into the output (in place too) without the scratch.
        if (m_bBypassInUse)
            m_pBypass->process(ppIn, ppScratch, nFrames);
        processAlgorithm(ppIn, ppOut, nFrames);
        return;
    }
    if (m_nSuspensionCount == 0)
        processAlgorithm(ppIn, ppScratch, nFrames);
    else
    {
        // The sleeping algorithm passes its input through.
        for (int32_t c = 0; c < m_nOutputs; ++c)
            std::memcpy(ppScratch[c], ppIn[c], sizeof(float) * nFrames);
    }

    // Runs during sleep too, so the bypass delay receives the input without a gap.
    if (m_bBypassInUse)
        m_pBypass->process(ppIn, ppScratch, nFrames);

    if (!bAccumulate)
    {
        for (int32_t c = 0; c < m_nOutputs; ++c)
            std::memcpy(ppOut[c], ppScratch[c], sizeof(float) * nFrames);
        return;
    }
    for (int32_t o = 0; o < m_nOutputs; ++o)
    {
        const float* pFrom = ppScratch[std::min(o, m_nInputs - 1)];
        float* pTo = ppOut[o];
        for (int32_t i = 0; i < nFrames; ++i)
            pTo[i] += pFrom[i];
    }
}

void CAlgoBasis::detectSilence(float** ppIn, int32_t nFrames)
{
    for (int32_t c = 0; c < m_nInputs; ++c)
    {
        const float* pIn = ppIn[c];
        for (int32_t i = 0; i < nFrames; ++i)
        {
            if (pIn[i] > kSilenceLevel || pIn[i] < -kSilenceLevel)
            {
                wake();
                return;
            }
        }
    }
    // Saturates instead of overflowing in a silence of many hours.
    m_nSilentFrames = m_nSilentFrames > INT32_MAX - nFrames ? INT32_MAX : m_nSilentFrames + nFrames;
    // With a limit of 4800 and chunks of 512, the tenth silent chunk (5120 frames) brings on sleep
    // and is itself already passed through, as the check precedes the processing.
    if (m_nSilentFrames > m_nSilenceLimit && m_nSuspensionCount == 0)
    {
        suspend();
        m_nSuspensionCount = 1;
        m_bSilenceSuspended = true;
    }
}

// Runs before the chunk is processed, so the algorithm is active again for the chunk that holds
// the first loud sample. With detection off every chunk comes here, which ends a sleep begun
// earlier.
void CAlgoBasis::wake()
{
    m_nSilentFrames = 0;
    if (m_bSilenceSuspended)
    {
        resume();
        m_nSuspensionCount = 0;
        m_bSilenceSuspended = false;
    }
}
