#pragma once

#include "processing/CBuffer2D.h"
#include "processing/CBypass.h"

#include <cstdint>

// Base of an audio algorithm as the plug-in holds it: runs the subclass's algorithm into an
// output scratch, lets the bypass processor replace the result while bypass is on, then writes
// or adds the scratch into the host's output. Can put the algorithm to sleep on silence.
class CAlgoBasis
{
public:
    // An output count of 0 means as many outputs as inputs.
    CAlgoBasis(int32_t nInputs, int32_t nSampleRate, int32_t nOutputs, int32_t nMaxBlockFrames);
    virtual ~CAlgoBasis();
    CAlgoBasis(const CAlgoBasis&) = delete;
    CAlgoBasis& operator=(const CAlgoBasis&) = delete;

    // Hooks that a subclass may fill; nothing calls them.
    virtual void open() {}
    virtual void close() {}

    virtual int32_t getLatency();
    virtual void resume();
    virtual void suspend();
    virtual void setBypass(bool bOn);
    // Processes nFrames (at most the maximum block frames) of every channel; with
    // bAccumulate the result is added to ppOut instead of replacing it.
    virtual void process(float** ppIn, float** ppOut, int32_t nFrames, bool bAccumulate);

    int32_t getNumInputs() const { return m_nInputs; }
    int32_t getNumOutputs() const { return m_nOutputs; }
    int32_t getMaxBlockFrames() const { return m_nMaxBlockFrames; }
    int32_t getSilenceLimit() const { return m_nSilenceLimit; }
    bool isSilenceSuspended() const { return m_bSilenceSuspended; }
    const standardLib::CBypass<float>& getBypassProcessor() const { return *m_pBypass; }

protected:
    // The subclass's algorithm: writes nFrames samples into each output channel of ppOut.
    virtual void processAlgorithm(float** ppIn, float** ppOut, int32_t nFrames) = 0;

    void setSilenceDetection(bool bOn) { m_bSilenceDetection = bOn; }
    void setBypassInUse(bool bInUse) { m_bBypassInUse = bInUse; }

private:
    // Channels that a block larger than the maximum block can be taken in pieces for.
    static constexpr int32_t kMaxChunkChannels = 32;

    void processChunk(float** ppIn, float** ppOut, int32_t nFrames, bool bAccumulate);
    void detectSilence(float** ppIn, int32_t nFrames);
    void wake();

    standardLib::CBypass<float>* m_pBypass;
    standardLib::CBuffer2D<float> m_outputScratch;
    int32_t m_nSilenceLimit;
    int32_t m_nSilentFrames = 0;
    int32_t m_nInputs;
    int32_t m_nOutputs;
    int32_t m_nMaxBlockFrames;
    int16_t m_nSuspensionCount = 0;
    bool m_bSilenceSuspended = false;
    bool m_bSilenceDetection = false;
    bool m_bBypassInUse = false;
};
