// undulo-host process --out-dir: many files at once, each with its own instances, written as
// one by one; clashing names refused, a failing file reported without stopping the others.
#include "tests/host/HostRunner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

// Runs undulo-host on folders of generated files and judges it by its exit code, its standard
// error and the files it leaves. Parallel batches are held against single runs, and a plug-in that
// notices overlapping calls watches how instances are made and closed. The other tests cover the
// output folder: clashes seen from the arguments exit with 2 and write nothing, while a bad input
// or a folder that cannot be used exits with 1.
TEST(HostBatch, ParallelOutputEqualsOneByOne)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "batch");
    std::vector<std::string> inputs;
    for (int i = 0; i < 5; ++i)
    {
        // Lengths run from 20000 to 51676 frames and channels go 1, 2, 3, 1, 2, so the four jobs
        // get unequal work and may finish out of order.
        Audio signal = makeSignal(20000 + 7919 * static_cast<size_t>(i), 1 + i % 3, 44100);
        inputs.push_back(folder / ("in" + std::to_string(i) + ".wav"));
        writeAudio(inputs.back(), signal);
    }
    // The empty type passes no --type at all, and the outputs are then expected under the inputs'
    // own .wav names.
    for (const std::string& type : {std::string(""), std::string("flac")})
    {
        SCOPED_TRACE("type " + type);
        std::vector<std::string> args = {"process",        TEST_DELAY_PLUGIN, "--out-dir",
                                         folder / "batch", "--jobs",          "4"};
        if (!type.empty())
            args.insert(args.end(), {"--type", type});
        args.insert(args.end(), inputs.begin(), inputs.end());
        const HostResult batch = runHost(args);
        ASSERT_EQ(batch.exitCode, 0) << batch.err;
        EXPECT_EQ(batch.err, "");
        for (size_t i = 0; i < inputs.size(); ++i)
        {
            const std::string name = "in" + std::to_string(i) + (type.empty() ? ".wav" : ".flac");
            // The single run gets no --type, only an output name ending in .wav or .flac.
            std::vector<std::string> single = {"process", TEST_DELAY_PLUGIN, inputs[i],
                                               folder / ("single-" + name)};
            ASSERT_EQ(runHost(single).exitCode, 0);
            EXPECT_TRUE(readAudio(folder / "batch" / name) ==
                        readAudio(folder / ("single-" + name)))
                << name;
        }
    }
}

TEST(HostBatch, InstancesAreMadeAndClosedOneAtATime)
{
    // Files of one length, so that the jobs end together and one's instance closes while the
    // next file's is made; the plug-in reports calls that meet.
    TempFolder folder;
    std::filesystem::create_directory(folder / "batch");
    // Twelve files over four jobs, so instances are closed and made again several times within one
    // run.
    std::vector<std::string> args = {
        "process", TEST_OVERLAP_PLUGIN, "--out-dir", folder / "batch", "--jobs",
        "4",       "--threads",         "1"};
    for (int i = 0; i < 12; ++i)
    {
        args.push_back(folder / ("in" + std::to_string(i) + ".wav"));
        writeAudio(args.back(), makeSignal(4410, 1, 44100));
    }
    const HostResult batch = runHost(args);
    EXPECT_EQ(batch.exitCode, 0);
    EXPECT_EQ(batch.err, "");
}

TEST(HostBatch, ClashesAreRefusedAndFailuresReported)
{
    TempFolder folder;
    std::filesystem::create_directories(folder / "a");
    std::filesystem::create_directories(folder / "b");
    std::filesystem::create_directories(folder / "out");
    // The same name in two folders: the output folder takes only the file name, so both inputs
    // would become out/x.wav.
    writeAudio(folder / "a" / "x.wav", makeSignal(1000, 1, 44100));
    writeAudio(folder / "b" / "x.wav", makeSignal(1000, 1, 44100));
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // host reads it.
    std::ofstream(folder / "a" / "bad.wav") << "not audio";
    const HostResult clash = runHost({"process", TEST_DELAY_PLUGIN, "--out-dir", folder / "out",
                                      folder / "a" / "x.wav", folder / "b" / "x.wav"});
    EXPECT_EQ(clash.exitCode, 2);
    EXPECT_NE(clash.err.find("two inputs would both be written to 'x.wav'"), std::string::npos)
        << clash.err;
    // The clash is found before any work starts: not even the first input was written.
    EXPECT_TRUE(std::filesystem::is_empty(folder / "out"));

    // The bad file comes first, so x.wav in the output folder shows that the run went on past it.
    // One failure is enough for exit code 1.
    const HostResult partly = runHost({"process", TEST_DELAY_PLUGIN, "--out-dir", folder / "out",
                                       folder / "a" / "bad.wav", folder / "a" / "x.wav"});
    EXPECT_EQ(partly.exitCode, 1);
    // A search backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with this.
    EXPECT_EQ(partly.err.rfind("undulo-host: " + (folder / "a" / "bad.wav").string() +
                                   ": cannot read audio file",
                               0),
              0u)
        << partly.err;
    EXPECT_TRUE(std::filesystem::exists(folder / "out" / "x.wav"));
    EXPECT_FALSE(std::filesystem::exists(folder / "out" / "bad.wav"));

    // With the input's own folder as the output folder, the output would replace the input.
    const HostResult self =
        runHost({"process", TEST_DELAY_PLUGIN, "--out-dir", folder / "a", folder / "a" / "x.wav"});
    EXPECT_EQ(self.exitCode, 2);
    EXPECT_NE(self.err.find("IN and OUT are the same file"), std::string::npos) << self.err;
}

TEST(HostBatch, AMissingOutputFolderIsMadeAndSaidSo)
{
    TempFolder folder;
    writeAudio(folder / "x.wav", makeSignal(1000, 1, 44100));
    // Two levels are missing, so the parent has to be made as well.
    const std::filesystem::path out = folder / "new" / "deeper";
    const HostResult made =
        runHost({"process", TEST_DELAY_PLUGIN, "--out-dir", out, folder / "x.wav"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The whole text is compared: the notice is the only thing printed, and it does not change the
    // exit code.
    EXPECT_EQ(made.err, "undulo-host: made the folder '" + out.string() + "'\n");
    // The test plug-in with its default settings gives back what it gets, so the input itself is
    // the expected output.
    EXPECT_TRUE(readAudio(out / "x.wav") == readAudio(folder / "x.wav"));

    // An existing folder is used as it is; a file in its place is refused.
    const HostResult again =
        runHost({"process", TEST_DELAY_PLUGIN, "--out-dir", out, folder / "x.wav"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.err, "");
    const HostResult file =
        runHost({"process", TEST_DELAY_PLUGIN, "--out-dir", folder / "x.wav", folder / "x.wav"});
    EXPECT_EQ(file.exitCode, 1);
    EXPECT_NE(file.err.find("is not a folder"), std::string::npos) << file.err;
}
