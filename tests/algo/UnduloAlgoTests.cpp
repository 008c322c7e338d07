/*
 * Drives UnduloAlgo with generated signals and checks both the samples it returns and the state it
 * reports through getEffect(). Its output is expected 1024 frames late whatever the host's block
 * size, so several tests compare out[i] with in[i - 1024]. Tests that process audio build their
 * own instance, call resume(), load setBasic() and then override single settings, so a later call
 * replaces the basic value. render() packs that sequence for mono input and adds parameter changes
 * at exact frames. Results that must be identical are compared by value or by bits, while a
 * tolerance is used where feedback has to settle or die away.
 */
#include "algo/CDelayLineFX.h"
#include "algo/UnduloAlgo.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Block size that render() constructs its algorithm with, so no entry in a size list passed to
// render() may exceed it.
constexpr int32_t kMaxBlock = 4096;

// The "basic" program's plain values.
void setBasic(UnduloAlgo& algo)
{
    algo.setLfoShape(kLfoSine);
    algo.setLfoRate(0.2f);
    algo.setLfoDepth(50.0f);
    algo.setDelay(11.9f);
    algo.setBlend(50.0f);
    algo.setWet(40.0f);
}

// A fixed seed makes the signal repeatable, so two renders of it can be compared sample by sample.
std::vector<float> noise(int32_t nFrames, unsigned nSeed)
{
    std::mt19937 random(nSeed);
    std::uniform_real_distribution<float> level(-0.8f, 0.8f);
    std::vector<float> v(nFrames);
    for (auto& f : v)
        f = level(random);
    return v;
}

// A parameter change due at a frame of the whole input. render() walks the list with a single
// index, so entries must be sorted by position; entries with equal positions are applied in list
// order.
struct Change
{
    int32_t nPosition;
    std::function<void(UnduloAlgo&)> apply;
};

// Renders in through a fresh mono algorithm in host blocks of the given sizes (repeated),
// cutting a block wherever a change is due so that it reaches the algorithm at its position.
std::vector<float> render(const std::vector<float>& in, const std::vector<int32_t>& sizes,
                          const std::vector<Change>& changes)
{
    UnduloAlgo algo(1, 44100, 1, kMaxBlock);
    algo.resume();
    setBasic(algo);
    const int32_t nTotal = static_cast<int32_t>(in.size());
    // -7 lies outside anything the tests expect, so a frame that process() leaves unwritten fails
    // the comparison instead of passing as silence.
    std::vector<float> out(nTotal, -7.0f);
    size_t nChange = 0;
    int32_t nPos = 0;
    for (size_t s = 0; nPos < nTotal; ++s)
    {
        // Taking every change that is due, not just one, lets two changes share a frame.
        // Afterwards the next change lies strictly ahead of nPos, which keeps n at 1 or more below
        // and guarantees progress.
        while (nChange < changes.size() && changes[nChange].nPosition <= nPos)
            changes[nChange++].apply(algo);
        // A cut block uses up its entry in sizes; the remainder is not made up. With sizes {4096}
        // and a change at 5000 the blocks are 4096, then 904, then 4096 again from frame 5000.
        int32_t n = std::min(sizes[s % sizes.size()], nTotal - nPos);
        if (nChange < changes.size())
            n = std::min(n, changes[nChange].nPosition - nPos);
        // process() takes non-const pointers, but callers pass const vectors and compare against
        // them afterwards, so the input must not be written through this pointer.
        float* pIn = const_cast<float*>(in.data()) + nPos;
        float* pOut = out.data() + nPos;
        algo.process(&pIn, &pOut, n, false);
        nPos += n;
    }
    return out;
}
} // namespace

TEST(UnduloAlgoTest, LatencyIsOneBlockAtEverySampleRate)
{
    for (int32_t nRate : {44100, 96000})
    {
        // The host block size here is 512, so the expected 1024 shows that the latency follows
        // neither the host block nor the sample rate.
        UnduloAlgo algo(1, nRate, 1, 512);
        EXPECT_EQ(algo.getLatency(), 1024) << nRate;
        algo.resume();
        // The bypass path has to delay by the same amount, or switching to it would shift the
        // signal in time.
        EXPECT_EQ(algo.getBypassProcessor().getDelay(), 1024) << nRate;
    }
}

TEST(UnduloAlgoTest, WetZeroGivesTheInputDelayedByExactlyOneBlock)
{
    const auto in = noise(10000, 11);
    // The change at frame 0 runs after setBasic() and before the first process(), so wet 0
    // replaces the basic 40. Blocks of 333 do not divide 1024, so host blocks straddle the
    // internal boundary.
    const auto out = render(in, {333}, {{0, [](UnduloAlgo& a) { a.setWet(0.0f); }}});
    for (int32_t i = 0; i < 10000; ++i)
        ASSERT_EQ(out[i], i < 1024 ? 0.0f : in[i - 1024]) << i;
}

TEST(UnduloAlgoTest, FirstBlockIsSilentAndTheEffectIsHeardAfterIt)
{
    const auto in = noise(4096, 12);
    const auto out = render(in, {512}, {});
    for (int32_t i = 0; i < 1024; ++i)
        ASSERT_EQ(out[i], 0.0f) << i;
    int32_t nDiffering = 0;
    for (int32_t i = 1024; i < 4096; ++i)
        nDiffering += out[i] != in[i - 1024];
    // 3072 frames are compared with the delayed dry input; more than 2000 must differ, which
    // leaves room for samples that happen to coincide.
    EXPECT_GT(nDiffering, 2000);
}

TEST(UnduloAlgoTest, SuspendClearsTheDelaysButNotTheCollector)
{
    UnduloAlgo algo(1, 44100, 1, 2048);
    algo.resume();
    setBasic(algo);
    // With wet at 0 the output is the delayed input alone, so the cleared delay rings cannot
    // disturb the exact comparison at the end.
    algo.setWet(0.0f);
    auto in = noise(3000, 13);
    std::vector<float> out(3000);
    float* pIn = in.data();
    float* pOut = out.data();
    algo.process(&pIn, &pOut, 1500, false);
    algo.suspend();
    const auto& swept = algo.getEffect().getSweptDelay();
    // The bound is inclusive: the ring holds at least one sample more than getBufferLength(), and
    // that one must be cleared too.
    for (int32_t i = 0; i <= swept.getBufferLength(); ++i)
        ASSERT_EQ(swept.getRing(0)[i], 0.0f) << i;
    algo.resume();
    float* pIn2 = in.data() + 1500;
    float* pOut2 = out.data() + 1500;
    // Of the first 1500 frames, 476 to 1499 have not been output yet. They must appear at 1500 to
    // 2523, so neither suspend() nor resume() may drop them or restart the count.
    algo.process(&pIn2, &pOut2, 1500, false);
    // Frames collected before the suspend still come out after it.
    for (int32_t i = 1024; i < 3000; ++i)
        ASSERT_EQ(out[i], in[i - 1024]) << i;
}

TEST(UnduloAlgoTest, ShapeValuesAreTruncated)
{
    struct Case
    {
        float fValue;
        int32_t nShape;
    };
    UnduloAlgo algo(1, 44100, 1, 512);
    // Truncation goes towards zero, so 1.9 gives 1 and -1.5 gives -1. Converting 1e12 or NaN to
    // int32_t directly is undefined in C++, so the setter has to saturate at the integer limits
    // and map NaN to 0.
    for (const Case& c :
         {Case{0.0f, 0}, Case{0.99f, 0}, Case{1.0f, 1}, Case{1.9f, 1}, Case{2.0f, 2}, Case{2.7f, 2},
          Case{3.0f, 3}, Case{-0.5f, 0}, Case{-1.5f, -1}, Case{1e12f, INT32_MAX},
          Case{-1e12f, INT32_MIN}, Case{NAN, 0}})
    {
        // The starting shape is chosen to differ from the expected one, 2 where 1 is expected and
        // 1 otherwise, so a second call without effect would be noticed.
        algo.setLfoShape(c.nShape == 1 ? 2.0f : 1.0f); // another shape first
        algo.setLfoShape(c.fValue);
        EXPECT_EQ(algo.getEffect().getSweptDelay().getLfo().getShape(), c.nShape) << c.fValue;
    }
}

TEST(UnduloAlgoTest, OnlyShapeZeroRealignsTheSine)
{
    // Shape 3 sounds as the sine but, unlike 0, leaves the sine counter where it ran.
    UnduloAlgo algo(1, 44100, 1, 4096);
    algo.resume();
    setBasic(algo);
    algo.setLfoShape(kLfoTriangle);
    std::vector<float> in(4096, 0.0f), out(4096);
    float* pIn = in.data();
    float* pOut = out.data();
    algo.process(&pIn, &pOut, 4096, false);
    const CLfo& lfo = algo.getEffect().getSweptDelay().getLfo();
    const int32_t nCounter = lfo.getSineCounter(0);
    // Guards the final check: if the counter already stood a quarter period behind the position,
    // realigning it would prove nothing. No audio is processed after this, so only setLfoShape()
    // can move the counter.
    ASSERT_NE(lfo.getPosition(0) - lfo.getHalfPeriod() / 2, nCounter);

    algo.setLfoShape(3.0f);
    EXPECT_EQ(lfo.getSineCounter(0), nCounter);
    algo.setLfoShape(kLfoSine);
    EXPECT_EQ(lfo.getSineCounter(0), lfo.getPosition(0) - lfo.getHalfPeriod() / 2);
}

TEST(UnduloAlgoTest, ParametersReachTheUnitInTheirUnits)
{
    UnduloAlgo algo(1, 44100, 1, 512);
    const CDelayLineFX& fx = algo.getEffect();
    EXPECT_EQ(fx.getDelayGain(), 0.71f);
    EXPECT_EQ(fx.getFeedback(), 0.03f);
    EXPECT_EQ(fx.getPostGainFeedback(), 0.03f);
    EXPECT_EQ(fx.getOutputGain(), 1.0f);
    EXPECT_EQ(fx.getBlendDelay().getGlideLength(), 3792);
    EXPECT_EQ(fx.getSweptDelay().getGlideLength(), 1014);

    algo.setBlend(100.0f);
    // 100 * 0.4 * 0.02 is 0.8, but single-precision rounding ends on the float just below 0.8f,
    // and the exact comparison pins that.
    EXPECT_EQ(fx.getBlendFeedback(), 0.79999995f);
    algo.setWet(40.0f);
    EXPECT_EQ(fx.getWet(), 40.0f * 0.01f);
    EXPECT_EQ(fx.getDry(), 1.0f - 40.0f * 0.01f);
    algo.setDelay(15.0f);
    // 15 ms at 44100 Hz is 661.5 samples. The getter must give this new delay at once, although no
    // audio has been processed since the call.
    EXPECT_EQ(fx.getSweptDelay().getDelay(), 44100.0f * 0.001f * 15.0f);
    algo.setLfoDepth(50.0f);
    EXPECT_EQ(fx.getSweptDelay().getDepth(), 0.5f);
    // The amplitude is depth times the current delay in samples, 0.5 * 661.5 = 330.75, so it
    // depends on the delay set just before.
    EXPECT_EQ(fx.getSweptDelay().getLfo().getAmplitude(), 0.5f * (44100.0f * 0.001f * 15.0f));
    algo.setLfoRate(2.0f);
    EXPECT_EQ(fx.getSweptDelay().getLfo().getPeriod(), 22050);

    // Delays beyond the 25 ms ring (and a NaN) are kept inside it.
    algo.setDelay(400.0f);
    // 25 ms is 1102.5 samples, the limit to which the requested 17640 samples are cut.
    EXPECT_EQ(fx.getSweptDelay().getDelay(), 44100.0f * 0.001f * 25.0f);
    algo.setDelay(NAN);
    EXPECT_EQ(fx.getSweptDelay().getDelay(), 0.0f);
}

// With the sweep at rest a constant input x settles where u = x - b u + (0.03 + 0.71 * 0.03) u,
// b the blend feedback (blend * 0.4 * 0.02), and the clipper receives 0.71 u.
TEST(UnduloAlgoTest, ConstantInputSettlesAtTheNetworksGain)
{
    // For blend 0, u = 0.5 / (1 - 0.0513) = 0.52704 and g = 0.71 u = 0.37420, so the output is
    // 0.56130 - 0.02620 = 0.53510. For blend 100, b is 0.8 and the divisor grows to 1.7487, which
    // gives 0.30033.
    const struct
    {
        float fBlend;
        float fExpected; // 1.5 g - 0.5 g^3 with g = 0.71 u
    } cases[] = {{0.0f, 0.53510f}, {50.0f, 0.38571f}, {100.0f, 0.30033f}};
    std::vector<float> in(44100, 0.5f);
    for (const auto& c : cases)
    {
        const auto out = render(in, {512},
                                {{0, [&](UnduloAlgo& a)
                                  {
                                      // Depth 0 stops the sweep and wet 100 removes the dry part,
                                      // leaving the network's own gain to be measured.
                                      a.setLfoDepth(0.0f);
                                      a.setBlend(c.fBlend);
                                      a.setWet(100.0f);
                                  }}});
        // The first 40000 frames give the glides and the feedback time to settle.
        for (int32_t i = 40000; i < 44100; ++i)
            ASSERT_NEAR(out[i], c.fExpected, 1e-4f) << "blend " << c.fBlend << ", frame " << i;
    }
}

TEST(UnduloAlgoTest, OutputBitsDoNotDependOnTheHostBlockSizes)
{
    const int32_t nTotal = 44100 * 4;
    const auto in = noise(nTotal, 21);
    // Sorted by position, as render() requires. The two entries at 47000 test changes that share a
    // frame, and positions such as 33333 and 70001 fall inside a 1024-frame block.
    const std::vector<Change> changes = {
        {5000, [](UnduloAlgo& a) { a.setLfoShape(kLfoSquare); }},
        {20000, [](UnduloAlgo& a) { a.setLfoRate(4.5f); }},
        {33333, [](UnduloAlgo& a) { a.setDelay(3.2f); }},
        {47000, [](UnduloAlgo& a) { a.setLfoShape(kLfoTriangle); }},
        {47000, [](UnduloAlgo& a) { a.setLfoDepth(90.0f); }},
        {70001, [](UnduloAlgo& a) { a.setBlend(100.0f); }},
        {90000, [](UnduloAlgo& a) { a.setLfoShape(kLfoSine); }},
        {100500, [](UnduloAlgo& a) { a.setWet(5.0f); }},
        {130000, [](UnduloAlgo& a) { a.setDelay(24.9f); }},
        {150000, [](UnduloAlgo& a) { a.setWet(100.0f); }},
    };
    std::mt19937 random(5);
    std::uniform_int_distribution<int32_t> size(1, kMaxBlock);
    std::vector<int32_t> randomSizes(200);
    for (auto& n : randomSizes)
        n = size(random);

    const auto reference = render(in, {1024}, changes);
    // The sizes run from far below to well above 1024. In the mixed list 1 + 1023 ends exactly on
    // a boundary, after which 7 and 2000 drift away from it.
    for (const auto& sizes :
         std::vector<std::vector<int32_t>>{{64}, {512}, {4096}, {1, 1023, 7, 2000}, randomSizes})
    {
        const auto out = render(in, sizes, changes);
        for (int32_t i = 0; i < nTotal; ++i)
            ASSERT_EQ(std::bit_cast<uint32_t>(out[i]), std::bit_cast<uint32_t>(reference[i]))
                << "first size " << sizes[0] << ", frame " << i;
    }
    // The changes are audible: without them the render differs.
    EXPECT_NE(render(in, {1024}, {}), reference);
}

TEST(UnduloAlgoTest, OutlandishSettingsStayInsideTheRings)
{
    // Values far outside the parameter ranges and sample rates no host should send: the
    // delays must never read or write outside their rings (the sanitizer build checks this).
    const float fHuge = 1e30f;
    // The list is used up inside this test, so capturing fHuge by reference is valid.
    const std::vector<std::function<void(UnduloAlgo&)>> settings = {
        [](UnduloAlgo& a) { a.setLfoRate(NAN); },
        [&](UnduloAlgo& a) { a.setLfoRate(fHuge); },
        [](UnduloAlgo& a) { a.setLfoRate(-INFINITY); },
        [&](UnduloAlgo& a) { a.setLfoDepth(fHuge); },
        [](UnduloAlgo& a) { a.setLfoDepth(INFINITY); },
        [](UnduloAlgo& a) { a.setLfoDepth(NAN); },
        [](UnduloAlgo& a) { a.setLfoDepth(-500.0f); },
        [](UnduloAlgo& a) { a.setDelay(INFINITY); },
        [](UnduloAlgo& a) { a.setDelay(-INFINITY); },
        [](UnduloAlgo& a) { a.setDelay(NAN); },
        [&](UnduloAlgo& a) { a.setLfoShape(-fHuge); },
    };
    const auto in = noise(3 * 1024, 31);
    // The 25 ms limit shrinks with the rate: 200 samples at 8000 Hz and 0.75 of a sample at 30 Hz.
    // Zero and negative rates give no usable length at all, yet processing must still stay in
    // bounds.
    for (int32_t nRate : {44100, 8000, 30, 1, 0, -44100})
    {
        for (float fShape : {0.0f, 1.0f, 2.0f})
        {
            for (const auto& apply : settings)
            {
                // A fresh instance for each combination keeps one odd setting from leaking into
                // the next.
                UnduloAlgo algo(1, nRate, 1, 1024);
                algo.resume();
                setBasic(algo);
                algo.setLfoShape(fShape);
                apply(algo);
                algo.setDelay(24.9f); // after the setting, so that a glide runs as well
                // The second application meets a delay that has just been sent towards 24.9 ms;
                // for the delay settings it also replaces that target with the odd value.
                apply(algo);
                std::vector<float> out(in.size());
                for (size_t nPos = 0; nPos < in.size(); nPos += 512)
                {
                    float* pIn = const_cast<float*>(in.data()) + nPos;
                    float* pOut = out.data() + nPos;
                    algo.process(&pIn, &pOut, 512, false);
                }
                // The dry part of the mix is still there: the wet setting is sane.
                if (nRate == 44100)
                {
                    // Collected into one flag so that a bad combination reports a single failure
                    // rather than one per sample.
                    bool bFinite = true;
                    for (float f : out)
                        bFinite = bFinite && std::isfinite(f);
                    EXPECT_TRUE(bFinite) << "shape " << fShape;
                }
            }
        }
    }
}

// A burst of NaN and infinities sounds exactly like the same stretch of zeros, in the
// one-channel block path and in the frame-by-frame path of several channels.
TEST(UnduloAlgoTest, NonFiniteInputSamplesAreTakenAsZero)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr int32_t kFrames = 8 * UnduloAlgo::kBlockLength;
    const float bad[] = {kNaN, kInf, -kInf, -kNaN};
    for (int32_t nChannels : {1, 2})
    {
        SCOPED_TRACE(nChannels);
        std::vector<std::vector<float>> clean;
        std::vector<std::vector<float>> burst;
        for (int32_t c = 0; c < nChannels; ++c)
        {
            clean.push_back(noise(kFrames, 7u + static_cast<unsigned>(c)));
            burst.push_back(clean.back());
            // Zeros where the other signal has its burst, mid-block and across a block edge.
            for (int32_t i = 1500; i < 2100; ++i)
            {
                clean.back()[i] = 0.0f;
                // The channel index shifts the pattern, so the channels carry different bad values
                // in the same frame: at 1500 channel 0 gets NaN and channel 1 gets +infinity.
                burst.back()[i] = bad[(i + c) % 4];
            }
        }
        auto run = [&](std::vector<std::vector<float>>& in)
        {
            UnduloAlgo algo(nChannels, 44100, nChannels, 512);
            algo.resume();
            setBasic(algo);
            std::vector<std::vector<float>> out(nChannels, std::vector<float>(kFrames));
            std::vector<float*> ins(nChannels);
            std::vector<float*> outs(nChannels);
            // There is no short last block, so kFrames has to be a multiple of 512.
            for (int32_t n = 0; n < kFrames; n += 512)
            {
                for (int32_t c = 0; c < nChannels; ++c)
                {
                    ins[c] = in[c].data() + n;
                    outs[c] = out[c].data() + n;
                }
                algo.process(ins.data(), outs.data(), 512, false);
            }
            return out;
        };
        const auto expected = run(clean);
        const auto actual = run(burst);
        for (int32_t c = 0; c < nChannels; ++c)
        {
            for (int32_t i = 0; i < kFrames; ++i)
                ASSERT_EQ(std::bit_cast<uint32_t>(actual[c][i]),
                          std::bit_cast<uint32_t>(expected[c][i]))
                    << "channel " << c << ", frame " << i;
        }
    }
}

// Huge finite samples, up to the largest float, must not overflow the feedback loops: the output
// stays finite, and once the network has forgotten them the effect sounds as if they had been
// silence.
TEST(UnduloAlgoTest, HugeFiniteInputLeavesTheEffectWorking)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    // Three seconds are 132300 frames, exactly 300 blocks of 441, so the loop in run() ends on the
    // last frame without a remainder.
    constexpr int32_t kFrames = 3 * 44100;
    constexpr int32_t kBurst = 2 * UnduloAlgo::kBlockLength;
    // Neighbours of 1.8e38 and -1.8e38 differ by 3.6e38, beyond the largest float of about 3.4e38,
    // so even a difference overflows. 1e20 is far smaller, but its cube no longer fits a float.
    const std::vector<std::vector<float>> bursts = {
        {1.8e38f, -1.8e38f}, {3e38f}, {-3e38f, -3e38f, 3e38f}, {kMax, -kMax}, {1e20f, -1e25f}};
    std::vector<float> quiet(kFrames);
    for (int32_t i = 0; i < kFrames; ++i)
        quiet[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    // The reference is silent where the other input has its burst and identical afterwards, so any
    // later difference stems from the burst alone.
    std::fill(quiet.begin(), quiet.begin() + kBurst, 0.0f);
    for (float fBlend : {50.0f, 100.0f})
    {
        auto run = [&](const std::vector<float>& in)
        {
            UnduloAlgo algo(1, 44100, 1, 1024);
            algo.resume();
            setBasic(algo);
            algo.setBlend(fBlend);
            std::vector<float> out(kFrames);
            for (int32_t n = 0; n < kFrames; n += 441)
            {
                float* pIn = const_cast<float*>(in.data()) + n;
                float* pOut = out.data() + n;
                algo.process(&pIn, &pOut, 441, false);
            }
            return out;
        };
        const std::vector<float> expected = run(quiet);
        for (const auto& pattern : bursts)
        {
            SCOPED_TRACE(::testing::Message() << "blend " << fBlend << ", burst " << pattern[0]);
            std::vector<float> in = quiet;
            for (int32_t i = 0; i < kBurst; ++i)
                in[i] = pattern[i % pattern.size()];
            const std::vector<float> out = run(in);
            for (int32_t i = 0; i < kFrames; ++i)
                ASSERT_TRUE(std::isfinite(out[i])) << "frame " << i;
            // Two seconds on, the burst has died away in the loops.
            for (int32_t i = 2 * 44100; i < kFrames; ++i)
                ASSERT_NEAR(out[i], expected[i], 1e-6f) << "frame " << i;
        }
    }
}
