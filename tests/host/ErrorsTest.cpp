// undulo-host's failures: one line on standard error and a non-zero exit.
#include "tests/host/HostRunner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

// Runs undulo-host on commands that must fail and checks the exit code, the one line of text and
// what is left on disk. The first test walks a table of short runs that share one folder, the
// second starts with a file already at the output path, and the third makes reading or writing
// fail far into a long file. In the table, 2 goes with a command line that cannot be carried out
// as asked, and 1 with a file, folder or library that fails.
TEST(HostErrors, EachFailureIsOneLineAndANonZeroExit)
{
    TempFolder folder;
    writeAudio(folder / "in.wav", makeSignal(100, 1, 44100));
    // Serves both as a library that will not load and as an input that is not audio.
    std::ofstream(folder / "text.txt") << "not audio, not a library\n";
    const std::string in = folder / "in.wav";
    const std::string out = folder / "out.wav";
    const std::string text = folder / "text.txt";
    const std::string plugin = TEST_DELAY_PLUGIN;

    // The plug-in used in most cases has two parameters and two programs, numbered 0 and 1, so 2
    // is the first number to be refused for either.
    const struct
    {
        std::vector<std::string> args;
        int exitCode;
        // A part of the line, looked for anywhere in it; the program's name in front is checked
        // separately for every case.
        std::string message;
    } cases[] = {
        {{}, 2, "no command given"},
        {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
        {{"info"}, 2, "'info' expects PLUGIN"},
        {{"info", "a", "b"}, 2, "'info' expects PLUGIN"},
        {{"info", folder / "missing.so"},
         1,
         "cannot read plug-in '" + (folder / "missing.so").string() +
             "': No such file or directory"},
        {{"info", text}, 1, "cannot load plug-in '" + text + "'"},
        {{"info", TEST_NO_ENTRY_PLUGIN},
         1,
         "is not a VST 2.x plug-in: it exports neither VSTPluginMain nor main"},
        {{"info", TEST_NULL_EFFECT_PLUGIN},
         1,
         "is not a VST 2.x plug-in: its entry point VSTPluginMain returned no effect"},
        {{"info", TEST_BAD_MAGIC_PLUGIN},
         1,
         "is not a VST 2.x plug-in: its effect has the magic 0x12345678 instead of VstP"},
        {{"process", plugin, in}, 2, "'process' expects PLUGIN IN OUT"},
        {{"process", plugin, folder / "missing.wav", out}, 1, "cannot read audio file"},
        {{"process", plugin, text, out}, 1, "cannot read audio file '" + text + "'"},
        {{"process", TEST_NO_ENTRY_PLUGIN, in, out}, 1, "exports neither VSTPluginMain nor main"},
        // A library that makes no effect is reported before the input, settings asked or not.
        {{"process", TEST_NULL_EFFECT_PLUGIN, folder / "missing.wav", out},
         1,
         "returned no effect"},
        {{"process", TEST_BAD_MAGIC_PLUGIN, text, out, "--param", "0=1"}, 1, "instead of VstP"},
        {{"process", TEST_BAD_MAGIC_PLUGIN, text, out}, 1, "instead of VstP"},
        {{"process", plugin, in, folder / "no" / "out.wav"}, 1, "' does not exist"},
        {{"process", plugin, in, in}, 2, "IN and OUT are the same file"},
        {{"process", plugin, in, out, "--block", "0"},
         2,
         "--block must be a whole number from 1 to 1048576, not '0'"},
        {{"process", plugin, in, out, "--block", "12x"}, 2, "--block must be a whole number"},
        {{"process", plugin, in, folder / "out.flac", "--bits", "32"},
         2,
         "a flac file (1 channel at 44100 Hz) cannot hold the samples asked for"},
        {{"process", plugin, in, out, "--block"}, 2, "option '--block' needs a value"},
        {{"process", plugin, in, out, "--keep-latency=yes"},
         2,
         "option '--keep-latency' takes no value"},
        {{"process", plugin, in, out, "--bogus"}, 2, "unknown option '--bogus' for 'process'"},
        {{"process", plugin, in, out, "--param", "0"},
         2,
         "--param expects KEY=VALUE (an index or a name), not '0'"},
        {{"process", plugin, in, out, "--param", "x=1"},
         2,
         "no parameter is named 'x' (the plug-in has 2 parameters: 0 Gain, 1 Offset)"},
        {{"process", plugin, in, out, "--param", "2=1"},
         2,
         "parameter 2 does not exist (the plug-in has 2 parameters: 0 Gain, 1 Offset)"},
        {{"process", plugin, in, out, "--program", "nosuch"},
         2,
         "the plug-in has no program named 'nosuch'; its programs are 0 unity, 1 double"},
        {{"process", plugin, in, out, "--program", "2"},
         2,
         "--program must be a whole number from 0 to 1, not '2'"},
        {{"process", "--passthrough", plugin, in, out},
         2,
         "'process' expects IN OUT with --passthrough"},
        {{"process", "--passthrough", in, out, "--program", "1"},
         2,
         "--program needs a plug-in, not --passthrough"},
        {{"process", "--passthrough", folder / "missing.wav", out}, 1, "cannot read audio file"},
    };
    for (const auto& c : cases)
    {
        std::string joined;
        for (const std::string& arg : c.args)
            joined += arg + " ";
        // The arguments name the failing case, as the table's rows have no titles.
        SCOPED_TRACE(joined);
        const HostResult result = runHost(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.out, "");
        // Must stop here on an empty text: find would give npos and size() - 1 would wrap round to
        // the same value, so the one-line check below would pass.
        ASSERT_FALSE(result.err.empty());
        EXPECT_EQ(result.err.rfind("undulo-host: ", 0), 0u) << result.err;
        // The first line break must also be the last character: "a\nb\n" has its first at 1 but
        // its last at 3, and fails.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // The cases share this path and nothing removes the file between them, so an output left
        // by one case fails the later ones too.
        EXPECT_FALSE(std::filesystem::exists(out)) << "a failed run left its output";
    }
}

TEST(HostErrors, AFailureKeepsAnOutputThatExistedBefore)
{
    TempFolder folder;
    writeAudio(folder / "in.wav", makeSignal(100, 1, 44100));
    std::ofstream(folder / "keep.wav") << "precious";
    // The output path is usable but taken. The other tests want no output after a failed run; here
    // the file was there first, so it may be neither removed nor emptied.
    const HostResult result =
        runHost({"process", TEST_NO_ENTRY_PLUGIN, folder / "in.wav", folder / "keep.wav"});
    EXPECT_EQ(result.exitCode, 1);
    std::ifstream stream(folder / "keep.wav");
    std::string content;
    // Reads up to the first white space, which is enough for one word; an emptied or missing file
    // gives an empty string.
    stream >> content;
    EXPECT_EQ(content, "precious");
}

TEST(HostErrors, ReadAndWriteFailuresPartWayThroughStopTheRun)
{
    // Long enough that the failures come many chunks into the file, with the file still
    // being read and written beside the processing.
    TempFolder folder;
    // 200000 frames make 200000 blocks of 1, 391 of 512 (the last holds 320) or 40 of 5000.
    const Audio signal = makeSignal(200000, 2, 44100);
    writeAudio(folder / "in.wav", signal);
    // The same samples under another format, so the two inputs differ only in how they are stored.
    Audio flac = signal;
    flac.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    writeAudio(folder / "cut.flac", flac);
    // Cutting the end off leaves the header whole, so the file still opens and reading fails only
    // where the data stops.
    std::filesystem::resize_file(folder / "cut.flac",
                                 std::filesystem::file_size(folder / "cut.flac") / 2);
    const std::string out = folder / "out.wav";
    const long kLimit = 300000; // bytes: about a third of the output

    const struct
    {
        std::string input;
        // Handed to runHost: the case that fails on its input passes -1, the other the limit
        // above.
        long fileSizeLimit;
        // Compared from the start of the line, right after the program's name. The text for the
        // cut file ends before the closing quote, which leaves the reason open.
        std::string message;
    } cases[] = {
        {folder / "cut.flac", -1, "cannot read audio file '" + (folder / "cut.flac").string()},
        {folder / "in.wav", kLimit, "cannot write audio file '" + out + "': System error"},
    };
    // Two failures, three block sizes and three modes make 18 runs, all writing to the same output
    // path.
    for (const auto& c : cases)
        for (const char* block : {"1", "512", "5000"})
            // The plug-in's two instances on the pool (which splits and joins the frames) and
            // on one thread (the reader and the writer do).
            for (const char* mode : {"--passthrough", "4", "1"})
            {
                // Both sides would be plain character pointers; the std::string makes this compare
                // the text and not the addresses.
                const bool bPassthrough = mode == std::string("--passthrough");
                SCOPED_TRACE(c.input + " block " + std::string(block) + " " + mode);
                std::vector<std::string> args = {"process"};
                // The option takes the plug-in's place on the command line; the other modes are
                // thread counts and go in after --threads.
                args.push_back(bPassthrough ? "--passthrough" : TEST_DELAY_PLUGIN);
                args.insert(args.end(), {c.input, out, "--block", block});
                if (!bPassthrough)
                    args.insert(args.end(), {"--threads", mode});
                const HostResult result = runHost(args, c.fileSizeLimit);
                EXPECT_EQ(result.exitCode, 1);
                EXPECT_EQ(result.err.rfind("undulo-host: " + c.message, 0), 0u) << result.err;
                EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
                // By now part of the output may have been written, so the failed run has to remove
                // it; a leftover would also show in the runs that follow.
                EXPECT_FALSE(std::filesystem::exists(out)) << "a failed run left its output";
            }
}
