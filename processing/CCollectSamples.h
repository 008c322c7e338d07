#pragma once

#include "processing/CBuffer2D.h"
#include "processing/CProcessSamplesBasis.h"

#include <cstdint>

namespace standardLib
{

// Turns host blocks of any size into fixed blocks of the block length: processCollected()
// runs once per block length of input, and its results leave one block length later.
template <typename T> class CCollectSamples : public CProcessSamplesBasis<T>
{
public:
    CCollectSamples(int32_t nInputs, int32_t nBlockLength, int32_t nOutputs);
    ~CCollectSamples() override;

    // ppOut may be null: the input is still collected and processed.
    void process(T** ppIn, T** ppOut, int32_t nFrames) override;
    int32_t getLatency() override;
    void reset() override;

    // Processes one full block from ppInRows into ppOutRows.
    virtual void processCollected(T** ppInRows, T** ppOutRows);
    virtual void runCollected();

protected:
    // Copies nFrames samples of one channel of a host block into the collected block; a
    // subclass may change them on the way (the copy is the pass over them that costs).
    virtual void collect(T* pTo, const T* pFrom, int32_t nFrames);

    int32_t m_nFillPosition = 0;
    CBuffer2D<T> m_inputBlock;
    CBuffer2D<T> m_outputBlock;

private:
    void copyIn(T** ppIn, int32_t nReadOffset, int32_t nFrames);
    void copyOut(T** ppOut, int32_t nWriteOffset, int32_t nFrames);
};

extern template class CCollectSamples<float>;

} // namespace standardLib
