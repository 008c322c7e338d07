#pragma once

#include <cstdint>

// The one-channel feedback loop of the effect unit on the reads found before it: frames in
// stretches of eight at once wherever no read reaches into the stretch, frame by frame
// elsewhere, with every frame's operations in the same order either way.

// The feedback loop's state and the per-frame reads found before it.
struct FeedbackLoop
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
    const int32_t* pBlendRead;
    const int32_t* pLower;
    const int32_t* pUpper;
    const float* pWeight;
    float* pSwept;
};

// Frames nFrom to nTo - 1 of pIn; the states and write positions in loop move on.
void runFeedbackIn(FeedbackLoop& loop, const float* pIn, int32_t nFrom, int32_t nTo);
