#pragma once

#include "processing/ZeroedArray.h"

#include <cstdint>

// Where a channel stands in a CSquareLevelRun's remembered run: the run's generation, the
// frame index in it and the bits of the value there.
struct SquareRunCursor
{
    uint64_t nGeneration = 0; // 0: nowhere
    int64_t nIndex = 0;
    uint32_t nBits = 0;
};

// The square's low-pass on one of its levels: x(i+1) = 0.99965 x(i) + take, with take the
// level's constant 0.00035 x target. Each value is a chain of one multiplication and one addition
// on the previous one, so a run computed value after value waits on their latency every frame.
// In steady state every period starts a level from the same value, on every channel (a phase
// offset only shifts the period), so the run is remembered: every kSpacing-th value of the last
// run from a given start and take. A later run from the same start, or a channel that continues
// one, computes the values from those checkpoints, many spans of kSpacing side by side, with the
// same operations in the same order, so the same bits. Any other run is computed value after
// value and becomes the remembered one. The storage is made at construction: the audio path
// allocates nothing.
class CSquareLevelRun
{
public:
    static constexpr int32_t kSpacing = 16;

    // Room for nCheckpoints checkpoints: runs are remembered up to nCheckpoints x kSpacing frames.
    explicit CSquareLevelRun(int32_t nCheckpoints);
    CSquareLevelRun(const CSquareLevelRun&) = delete;
    CSquareLevelRun& operator=(const CSquareLevelRun&) = delete;

    // Writes the next nFrames values after fPrevious into pOut, leaves the last one in fPrevious
    // and moves the cursor there.
    void run(float* pOut, int32_t nFrames, float& fPrevious, float fTake, SquareRunCursor& cursor);

    // How many frames of the remembered run its checkpoints cover.
    int64_t getKnownFrames() const { return m_nKnown; }

private:
    int64_t findIndex(uint32_t nPreviousBits, uint32_t nTakeBits, const SquareRunCursor& cursor);
    void computeOneByOne(float* pOut, int32_t nFrames, float& fPrevious, float fTake,
                         int64_t& nIndex);
    void replay(float* pOut, int64_t nFrom, int64_t nTo, float fTake) const;

    int32_t m_nCheckpoints;
    // Value at frame s x kSpacing of the run, s >= 0.
    standardLib::ZeroedArray<float> m_pCheckpoints;
    uint64_t m_nGeneration = 0; // a new one for every new start or take
    uint32_t m_nStartBits = 0;
    uint32_t m_nTakeBits = 0;
    int64_t m_nKnown = 0;    // values 1 .. m_nKnown of the run are covered by checkpoints
    int64_t m_nSettled = -1; // from this frame on the value stays (it maps onto itself)
    float m_fSettled = 0.0f;
};
