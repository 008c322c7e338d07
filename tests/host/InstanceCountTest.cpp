// How many instances a run makes: one file's settings are checked on the instance that runs,
// a batch checks once on an instance of its own.
#include "tests/host/HostRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
int madeInstances(const std::string& err)
{
    int nCount = 0;
    for (size_t at = err.find("an instance made"); at != std::string::npos;
         at = err.find("an instance made", at + 1))
        ++nCount;
    return nCount;
}
} // namespace

TEST(HostInstances, OneFileChecksItsSettingsOnItsOwnInstancesAndABatchOnceBesides)
{
    TempFolder folder;
    const Audio stereo = makeSignal(900, 2, 44100);
    const Audio quad = makeSignal(900, 4, 48000);
    writeAudio(folder / "stereo.wav", stereo);
    writeAudio(folder / "quad.wav", quad);
    struct Case
    {
        std::vector<std::string> args;
        int instances;
    };
    const Case cases[] = {
        {{"stereo.wav", "plain.wav"}, 1},
        {{"stereo.wav", "swapped.wav", "--param", "Mode=Swap"}, 1},
        {{"quad.wav", "quad-one.wav", "--program", "1", "--threads", "1"}, 2},
        {{"quad.wav", "quad.wav.out.wav", "--param", "Mode=Swap", "--norm", "1=0.75"}, 2},
        {{"--out-dir", "batch", "stereo.wav", "quad.wav", "--param", "Mode=Swap"}, 1 + 1 + 2},
    };
    std::filesystem::create_directory(folder / "batch");
    for (const Case& c : cases)
    {
        std::vector<std::string> args = {"process", TEST_COUNTING_PLUGIN};
        for (const std::string& arg : c.args)
            args.push_back(arg.find(".wav") != std::string::npos || arg == "batch"
                               ? (folder / arg).string()
                               : arg);
        const HostResult result = runHost(args);
        SCOPED_TRACE(result.err);
        ASSERT_EQ(result.exitCode, 0);
        EXPECT_EQ(madeInstances(result.err), c.instances);
    }
    // The settings checked on the first instance reached it once, as they reached the other:
    // Swap crosses the channels of each pair, at the level asked for (0.75 of 0 to 2).
    const Audio out = readAudio(folder / "quad.wav.out.wav");
    ASSERT_EQ(out.frames(), quad.frames());
    for (size_t i = 0; i < out.frames(); i += 37)
        for (int ch = 0; ch < 4; ++ch)
            ASSERT_EQ(out.at(i, ch), 1.5f * quad.at(i, ch ^ 1)) << i << " " << ch;
}

// An instance that cannot be made part way through a wide file (the sixth of 20) ends the run
// with the reason, on the pool (whose workers wait for the instances they set up) as on one
// thread, and leaves no output.
TEST(HostInstances, AnInstanceThatCannotBeMadeEndsTheRunOnThePoolAsOnOneThread)
{
    TempFolder folder;
    writeAudio(folder / "wide.wav", makeSignal(2000, 40, 44100));
    ASSERT_EQ(setenv("TEST_PLUGIN_INSTANCES", "5", 1), 0);
    for (const char* threads : {"1", "4"})
    {
        SCOPED_TRACE(std::string("threads ") + threads);
        const HostResult result =
            runHost({"process", TEST_COUNTING_PLUGIN, (folder / "wide.wav").string(),
                     (folder / "out.wav").string(), "--threads", threads});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("returned no effect"), std::string::npos) << result.err;
        EXPECT_EQ(madeInstances(result.err), 5);
        EXPECT_FALSE(std::filesystem::exists(folder / "out.wav"));
    }
    unsetenv("TEST_PLUGIN_INSTANCES");
}
