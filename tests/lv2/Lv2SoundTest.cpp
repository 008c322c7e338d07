// The LV2 edition sounds like the VST 2.x library of the same build: the same parameter history
// through lilv and through the VST entry point gives the same samples, bit for bit.
#include "tests/lv2/Lv2TestHost.h"
#include "tests/lv2/TestSignal.h"
#include "tests/lv2/VstReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
// Plays scripted parameter histories through two hosts of the same effect and compares the output
// bit by bit. histories() builds the scripts, gtest runs both parameterised tests on each of them,
// and renderLv2 and renderVst play a script over the same test signal. The two renderers must stay
// in step: for a block they apply the changes first, then a reactivation, then process the frames.
// They differ in delivery, as the LV2 ports hold plain values while the VST side gets normalised
// calls and split blocks. A last test compares the latency that both report.
constexpr double kRate = 44100.0;
constexpr int32_t kDefaultMaxBlock = 4096; // what the plug-in takes when the host names none

// One parameter move: the index runs from 0 to 5 and the value is in plain units, which renderVst
// normalises before it sends them.
struct Change
{
    int32_t parameter;
    float plain;
};

// The changes take effect before the block's first frame. For LV2 the frames are one run whatever
// their number, while renderVst cuts them to the announced size.
struct Block
{
    uint32_t frames;
    std::vector<Change> changes;
    bool reactivate = false; // deactivate and activate before the block
};

struct History
{
    // Becomes the test's name through testName, so two histories must not differ in punctuation
    // alone: gtest refuses duplicate names.
    const char* name;
    int32_t maxBlock; // 0: no options
    std::vector<Change> beforeActivation;
    std::vector<Block> blocks;
};

// A history's name as a test name: letters and digits, the rest as underscores.
std::string testName(const ::testing::TestParamInfo<History>& test)
{
    std::string name;
    // gtest takes letters, digits and underscores in a parameterised name. The cast keeps a
    // negative char out of isalnum, where it would be undefined.
    for (const char* c = test.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// gtest finds this by argument-dependent lookup when it prints a parameter; without it the struct
// would appear as raw bytes.
void PrintTo(const History& history, std::ostream* out)
{
    *out << history.name;
}

size_t totalFrames(const History& history)
{
    size_t frames = 0;
    for (const Block& block : history.blocks)
        frames += block.frames;
    return frames;
}

// A run goes to the plug-in whole even where it exceeds the announced maximum, so 1000 frames
// after an announced 256 are one call. With inPlace the input is first copied into the output
// buffer and both audio ports get that pointer. If there is no instance, silence of the full
// length comes back with the failure already recorded.
std::vector<float> renderLv2(Lv2World& world, const History& history, bool inPlace)
{
    const std::vector<float> input = testSignal(totalFrames(history));
    std::vector<float> output(input.size(), 0.0f);
    Lv2TestInstance lv2(world, kRate, history.maxBlock);
    EXPECT_TRUE(lv2.isValid());
    if (!lv2.isValid())
        return output;
    for (const Change& change : history.beforeActivation)
        lv2.setControl(change.parameter, change.plain);
    lv2.activate();
    size_t position = 0;
    for (const Block& block : history.blocks)
    {
        for (const Change& change : block.changes)
            lv2.setControl(change.parameter, change.plain);
        if (block.reactivate)
        {
            lv2.deactivate();
            lv2.activate();
        }
        float* out = output.data() + position;
        if (inPlace)
            std::copy_n(input.data() + position, block.frames, out);
        lv2.run(inPlace ? out : input.data() + position, out, block.frames);
        position += block.frames;
    }
    return output;
}

// A VST host with the same history: a parameter call for each value that changed, blocks no
// larger than the one it announced.
std::vector<float> renderVst(Lv2World& world, const History& history)
{
    const std::vector<float> input = testSignal(totalFrames(history));
    std::vector<float> output(input.size(), 0.0f);
    const int32_t maxBlock = history.maxBlock > 0 ? history.maxBlock : kDefaultMaxBlock;
    VstReference vst(static_cast<float>(kRate), maxBlock);
    EXPECT_TRUE(vst.isValid());
    if (!vst.isValid())
        return output;
    std::vector<PortRange> ranges;
    // The last plain value in force for each parameter, starting from the bundle's defaults, so
    // that a change to the current value sends no call.
    std::vector<float> values;
    for (int32_t i = 0; i < 6; ++i)
    {
        ranges.push_back(portRange(world, i));
        values.push_back(ranges.back().defaultValue);
    }
    auto apply = [&](const std::vector<Change>& changes)
    {
        for (const Change& change : changes)
        {
            // Compared exactly: in the mid-stream history the 3.7 at block 15 equals the one sent
            // at block 5 and is skipped.
            if (values[static_cast<size_t>(change.parameter)] == change.plain)
                continue;
            values[static_cast<size_t>(change.parameter)] = change.plain;
            vst.setParameter(
                change.parameter,
                normalizedOf(ranges[static_cast<size_t>(change.parameter)], change.plain));
        }
    };
    apply(history.beforeActivation);
    vst.resume();
    size_t position = 0;
    for (const Block& block : history.blocks)
    {
        // Before the reactivation, as in renderLv2, so that the new values are in place in both
        // hosts when processing starts again.
        apply(block.changes);
        if (block.reactivate)
        {
            vst.suspend();
            vst.resume();
        }
        // With a maximum of 256, a block of 1000 goes out as 256, 256, 256 and 232; with the
        // default 4096, a block of 9000 goes out as 4096, 4096 and 808.
        for (uint32_t done = 0; done < block.frames;)
        {
            const int32_t count = static_cast<int32_t>(
                std::min<uint32_t>(block.frames - done, static_cast<uint32_t>(maxBlock)));
            vst.process(input.data() + position + done, output.data() + position + done, count);
            done += static_cast<uint32_t>(count);
        }
        position += block.frames;
    }
    return output;
}

std::vector<Block> steadyBlocks(size_t count, uint32_t frames)
{
    return std::vector<Block>(count, Block{frames, {}});
}

std::vector<History> histories()
{
    std::vector<History> all;
    all.push_back({"defaults", 512, {}, steadyBlocks(40, 512)});
    // The values of the factory program "wide", set before the host activates.
    all.push_back({"controls set before activation",
                   512,
                   {{1, 0.0100000007f}, {2, 90}, {3, 66.9999924f}, {4, 84}},
                   steadyBlocks(40, 512)});

    // Block n begins at frame n × 512, so the changes at block 5 fall on frame 2560.
    History midStream{"changes mid-stream", 512, {}, steadyBlocks(40, 512)};
    midStream.blocks[5].changes = {{1, 3.7f}, {2, 80}};
    midStream.blocks[9].changes = {{0, 2}, {5, 7.33f}}; // a delay between two of its steps
    midStream.blocks[12].changes = {{3, 100}, {4, 20}, {0, 1}};
    midStream.blocks[15].changes = {{1, 3.7f}}; // the same value again: no new delivery
    midStream.blocks[20].changes = {{5, 0}, {2, 0}, {1, 9.5f}};
    midStream.blocks[30].changes = {{0, 0}, {5, 24.9f}, {4, 100}};
    all.push_back(midStream);

    all.push_back({"odd runs, some larger than the announced block",
                   256,
                   {{1, 1.5f}},
                   {{1, {}},
                    {7, {{2, 70}}},
                    {256, {}},
                    {1000, {{0, 2}}},
                    {33, {}},
                    {4000, {{5, 3}}},
                    {255, {}},
                    {1, {{1, 0.25f}}},
                    {2048, {}}}});

    History reactivated{"deactivated and activated mid-stream", 512, {}, steadyBlocks(30, 512)};
    reactivated.blocks[8].changes = {{1, 2.0f}};
    // Block 10 changes the delay and reactivates together; block 20 reactivates with the controls
    // left alone.
    reactivated.blocks[10] = {512, {{5, 20.0f}}, true};
    reactivated.blocks[20].reactivate = true;
    all.push_back(reactivated);

    all.push_back({"no block-size options from the host",
                   0,
                   {{0, 1}},
                   {{5000, {}}, {9000, {{1, 4.0f}}}, {300, {}}}});
    return all;
}

class Lv2SoundTest : public ::testing::TestWithParam<History>
{
protected:
    // Built at the first call and shared by the suite's tests, so the bundle is loaded once for
    // all of them rather than once for each.
    static Lv2World& world()
    {
        static Lv2World instance;
        return instance;
    }
};

void expectSameSamples(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
    {
        // Bits rather than floats: == would accept 0.0 for -0.0 and refuse a NaN with the same
        // bits. The ASSERT stops at the first difference, so a broken render gives one message and
        // not thousands.
        uint32_t a;
        uint32_t e;
        std::memcpy(&a, &actual[i], 4);
        std::memcpy(&e, &expected[i], 4);
        ASSERT_EQ(a, e) << "first difference at frame " << i << ": " << actual[i] << " vs "
                        << expected[i];
    }
}
} // namespace

TEST_P(Lv2SoundTest, SameSamplesAsTheVstLibrary)
{
    ASSERT_NE(world().plugin(), nullptr);
    const std::vector<float> expected = renderVst(world(), GetParam());
    // Not silence: the comparison says something.
    ASSERT_GT(*std::max_element(expected.begin(), expected.end()), 0.1f);
    expectSameSamples(renderLv2(world(), GetParam(), false), expected);
}

TEST_P(Lv2SoundTest, InPlaceRunsGiveTheSameSamples)
{
    ASSERT_NE(world().plugin(), nullptr);
    expectSameSamples(renderLv2(world(), GetParam(), true), renderVst(world(), GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Histories, Lv2SoundTest, ::testing::ValuesIn(histories()), testName);

// The host's latency value is -1 until the plug-in writes the port, hence the run before it is
// read. The fixed 1024 catches a change made to both editions alike, which the comparison between
// them would miss.
TEST(Lv2Latency, ReportsTheLibrarysLatencyOnceActive)
{
    Lv2World world;
    Lv2TestInstance lv2(world, kRate, 512);
    ASSERT_TRUE(lv2.isValid());
    lv2.activate();
    std::vector<float> in(64, 0.0f);
    std::vector<float> out(64, 0.0f);
    lv2.run(in.data(), out.data(), 64);
    VstReference vst(static_cast<float>(kRate), 512);
    vst.resume();
    EXPECT_EQ(lv2.latency(), 1024.0f);
    EXPECT_EQ(lv2.latency(), static_cast<float>(vst.latency()));
}
