#pragma once

#include <cstdint>

// The one-channel feedback loop of the effect unit. Two ways of computing it, with every
// frame's operations in the same order either way:
// - on reads found before it: frames in stretches of eight at once wherever no read reaches
//   into the stretch, frame by frame elsewhere (any delay, glides included);
// - in passes over a run of frames whose swept reads all reach back before the run: first the
//   swept reads of every frame (readSweptRun), then the loop itself (runFeedbackPass), which
//   also reads the blend delay.

// The feedback loop's gains, states and rings with their write positions.
struct FeedbackState
{
    float fDelayGain;
    float fBlendFeedback;
    float fPostGainFeedback;
    float fFeedback;
    float fBlendState;
    float fSweptState;
    float fPostGainState;
    float* pBlendRing;
    int32_t nBlendRing;
    int32_t nBlendWrite;
    float* pRing;
    int32_t nBuffer;
    int32_t nWrite;
};

// The feedback loop's state and the per-frame reads found before it.
struct FeedbackLoop : FeedbackState
{
    const int32_t* pBlendRead;
    const int32_t* pLower;
    const int32_t* pUpper;
    const float* pWeight;
    float* pSwept;
};

// Frames nFrom to nTo - 1 of pIn; the states and write positions in loop move on.
void runFeedbackIn(FeedbackLoop& loop, const float* pIn, int32_t nFrom, int32_t nTo);

// The swept delay's reads of a run outside a glide, where frame nFrom + t reads at
// fBase + (t + 1) plus its limited oscillator value.
struct SweptReads
{
    const float* pLfo; // oscillator values by frame (left as they are)
    float* pSwept;     // the swept output y of each frame
    const float* pRing;
    int32_t nBuffer;
    int32_t nWrite; // the swept write position of frame nFrom
    float fBase;
    float fDelay;
};

// How many frames from nFrom on (at most nTo - nFrom) read only ring positions written before
// frame nFrom; their swept outputs. With bGuess, tries the frames that the first one's read
// suggests without a test per stretch and clears bGuess where that fails; where it makes no
// guess, it reads a few stretches with the tests.
int32_t readSweptRun(const SweptReads& reads, int32_t nFrom, int32_t nTo, bool& bGuess);

// The loop on swept outputs found before, for a run outside a blend glide whose blend delay
// reaches at least kMinBlendReach frames back and less than its whole ring.
struct FeedbackPass : FeedbackState
{
    int32_t nBlendRead;
    const float* pSwept;
};

// The blend reads of eight frames are loaded before their writes: the eighth frame's read must
// lie at least seven frames back.
constexpr int32_t kMinBlendReach = 7;

// Frames nFrom to nTo - 1 of pIn, on pass.pSwept of the same frames; the states, the read and
// the write positions in pass move on.
void runFeedbackPass(FeedbackPass& pass, const float* pIn, int32_t nFrom, int32_t nTo);
