#pragma once

#include "processing/CBuffer.h"

#include <cstdint>

namespace standardLib
{

// Base of every sample processor. Subclasses implement process(); the other entry points
// reach it by a virtual call through preallocated channel tables, so calling a processor
// never allocates. A processor must not be re-entered while one of its calls runs.
template <typename T> class CProcessSamplesBasis
{
public:
    CProcessSamplesBasis(int32_t nInputs, int32_t nOutputs, int32_t nBlockLength);
    virtual ~CProcessSamplesBasis();
    CProcessSamplesBasis(const CProcessSamplesBasis&) = delete;
    CProcessSamplesBasis& operator=(const CProcessSamplesBasis&) = delete;

    // One frame: pIn and pOut hold one sample per channel.
    virtual void processFrame(T* pIn, T* pOut);
    virtual void processFrameInPlace(T* pFrame);
    // A block of the processor's own block length.
    virtual void processBlock(T** ppIn, T** ppOut);
    virtual void processBlockInPlace(T** ppInOut);
    virtual void process(T** ppIn, T** ppOut, int32_t nFrames);
    virtual void processInPlace(T** ppInOut, int32_t nFrames);
    virtual void processRange(T** ppIn, int32_t nInOffset, T** ppOut, int32_t nOutOffset,
                              int32_t nFrames);
    // Frames between a sample entering and its result leaving.
    virtual int32_t getLatency();
    // Forgets past samples.
    virtual void reset();

    int32_t getNumInputs() const { return m_nInputs; }
    int32_t getNumOutputs() const { return m_nOutputs; }
    int32_t getBlockLength() const { return m_nBlockLength; }

protected:
    int32_t m_nInputs;
    int32_t m_nOutputs;
    int32_t m_nBlockLength;
    CBuffer<T*> m_inputTable;
    CBuffer<T*> m_outputTable;
};

extern template class CProcessSamplesBasis<float>;

} // namespace standardLib
