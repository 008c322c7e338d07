/*
 * Routes the frame, block, range and in-place calls into the virtual process(), so a subclass that
 * overrides it serves them all. processFrame() and processRange() refill the same two pointer
 * tables on each call, so a second call during the first would redirect the pointers still in use.
 */
#include "processing/CProcessSamplesBasis.h"

namespace standardLib
{

template <typename T>
CProcessSamplesBasis<T>::CProcessSamplesBasis(int32_t nInputs, int32_t nOutputs,
                                              int32_t nBlockLength)
    : m_nInputs(nInputs), m_nOutputs(nOutputs), m_nBlockLength(nBlockLength), m_inputTable(nInputs),
      m_outputTable(nOutputs)
{
}

template <typename T> CProcessSamplesBasis<T>::~CProcessSamplesBasis() = default;

template <typename T> void CProcessSamplesBasis<T>::processFrame(T* pIn, T* pOut)
{
    // The tables' own sizes bound the loops, so a failed allocation points nothing anywhere.
    T** ppIn = m_inputTable.getData();
    T** ppOut = m_outputTable.getData();
    // Each channel becomes a one-sample array: channel 1 points at pIn + 1, and process() sees a
    // block of one frame.
    for (int32_t c = 0; c < m_inputTable.getSize(); ++c)
        ppIn[c] = pIn + c;
    for (int32_t c = 0; c < m_outputTable.getSize(); ++c)
        ppOut[c] = pOut + c;
    process(ppIn, ppOut, 1);
}

template <typename T> void CProcessSamplesBasis<T>::processFrameInPlace(T* pFrame)
{
    processFrame(pFrame, pFrame);
}

template <typename T> void CProcessSamplesBasis<T>::processBlock(T** ppIn, T** ppOut)
{
    process(ppIn, ppOut, m_nBlockLength);
}

template <typename T> void CProcessSamplesBasis<T>::processBlockInPlace(T** ppInOut)
{
    process(ppInOut, ppInOut, m_nBlockLength);
}

// The default leaves the output as it was, so a processor without its own version produces nothing
// here.
template <typename T> void CProcessSamplesBasis<T>::process(T**, T**, int32_t) {}

template <typename T> void CProcessSamplesBasis<T>::processInPlace(T** ppInOut, int32_t nFrames)
{
    process(ppInOut, ppInOut, nFrames);
}

template <typename T>
void CProcessSamplesBasis<T>::processRange(T** ppIn, int32_t nInOffset, T** ppOut,
                                           int32_t nOutOffset, int32_t nFrames)
{
    T** ppInTable = m_inputTable.getData();
    T** ppOutTable = m_outputTable.getData();
    // Only pointers are shifted, no samples are copied: with an input offset of 32, process()
    // finds frame 32 of the caller's array at index 0.
    for (int32_t c = 0; c < m_inputTable.getSize(); ++c)
        ppInTable[c] = ppIn[c] + nInOffset;
    for (int32_t c = 0; c < m_outputTable.getSize(); ++c)
        ppOutTable[c] = ppOut[c] + nOutOffset;
    process(ppInTable, ppOutTable, nFrames);
}

template <typename T> int32_t CProcessSamplesBasis<T>::getLatency()
{
    return 0;
}

template <typename T> void CProcessSamplesBasis<T>::reset() {}

template class CProcessSamplesBasis<float>;

} // namespace standardLib
