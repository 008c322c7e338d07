#pragma once

#include <cstdint>

// The one-channel feedback loop of the effect unit: the fast path's kernels. A map of it:
//
// The path from a host block (one channel):
//   CPluginBasis::processReplacing -> UnduloPlugIn::processInAlgorithm -> CAlgoBasis::process
//   -> UnduloAlgo::processAlgorithm -> CCollectSamples::process (1024-frame blocks; collect
//   limits the input) -> UnduloAlgo::processCollected -> CDelayLineFX::process
//   -> CDelayLineFX::processMono (several channels, or more frames than an oscillator block,
//      take the general frame loop in CDelayLineFX::process instead)
//      per oscillator block (CFracDLinear::nextModulation) -> processSegment, which takes
//      - runPasses outside both glides where the blend delay reaches far enough back:
//        per run, readSweptRun then runFeedbackPass (below);
//      - runOnIndices elsewhere (glides, short reaches, the frames where a pass stopped):
//        advancePositions and findReadIndices find every read, then runFeedbackIn runs the
//        loop on them, in stretches where no read reaches into the stretch, else frame by frame;
//      and finally mixBlock, the clipped mix of the whole block.
//
// Terms:
// - stretch: kStretch (8) frames computed together, all reads first, then the writes; in the
//   AVX-512 variants of readSweptRun and runFeedbackPass 16 frames (nLanes) go together.
// - reach: how many frames a delay's read lies behind its write position; a stretch or pass
//   may compute frames together only where no read reaches into frames not yet written.
// - run: frames outside a glide over which the swept delay's base position steps by exactly
//   1.0 per frame without a wrap (CFracDLinear::exactSteps), so that frame t reads at
//   fBase + (t + 1) plus its oscillator value.
// - pass: one sweep over a run: first the swept reads of every frame (readSweptRun), valid
//   where each of them reaches back before the run's first write; then the loop on those
//   outputs (runFeedbackPass), which also reads the blend delay.
// - guess: readSweptRun's estimate, from the run's first read, of how many frames it may read
//   without a test per stretch (readSweptAtOnce); one test after them says whether it held.
//   Where it did not, the frames are read with the tests (readSweptChecked) and the next run
//   makes no guess.
// - variant: each kernel is built for the baseline, AVX2 and (wide ones) AVX-512 and picked per
//   call (VectorClones.h); every variant gives the same bits.
//
// What each kernel must equal bit for bit, and the test that holds it to that:
// - processMono with all of the below equals the first channel of the general frame loop in
//   CDelayLineFX::process (CDelayPhaseBlend::processFrame, CFracDLinear::processFrame, the mix):
//   DelayLineFXTest.OneChannelGivesTheSameBitsAsTheFirstOfTwo (glides, shape switches, every
//   mix), and in every variant the machine has
//   DelayLineFXTest.OneChannelLoopGivesTheGeneralLoopsBitsInRandomScenarios (runOnIndices,
//   runFeedbackIn's stretches and frames) and
//   DelayLineFXTest.OneChannelPassesGiveTheGeneralLoopsBitsAtTheirReachLimits (runPasses,
//   runFeedbackPass at either side of each reach limit).
// - readSweptRun (guessed or checked) equals CFracDLinear's read of each frame it returns, and
//   returns only frames that read positions written before the run:
//   FeedbackLoopTest.SweptRunsReadOnlyBeforeTheirFirstWrite, in every variant.
// - The whole path gives the same bits for any host block sizes:
//   UnduloAlgoTest.OutputBitsDoNotDependOnTheHostBlockSizes.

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
