// undulo-host --help and info.
#include "tests/host/HostRunner.h"

#include <gtest/gtest.h>

#include <string>

// Runs the host's help and info commands and compares what they print. Each test starts a child
// process through runHost, which keeps standard output and standard error apart, so a report can
// be matched while the error text explains a failed run. The delay plug-in's report is compared
// whole, the others by searching for the lines that matter. No state passes from one test to
// another.
TEST(HostHelp, ListsEveryCommandAndOption)
{
    const HostResult result = runHost({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    // Help that was asked for belongs on standard output, so a single character on standard error
    // fails the test.
    EXPECT_EQ(result.err, "");
    // These are substring searches: order and layout of the help may change freely, but renaming
    // an option or command means changing it here too.
    for (const char* word : {"info",
                             "process",
                             "preset",
                             "PLUGIN IN OUT",
                             "--out-dir DIR IN...",
                             "--program N|NAME",
                             "--param KEY=VALUE",
                             "--norm KEY=X",
                             "--preset FILE",
                             "--bits 8|16|24|32",
                             "--float",
                             "--type EXT",
                             "--jobs N",
                             "--threads N",
                             "--block N",
                             "--keep-latency",
                             "--tail SECONDS",
                             "--passthrough",
                             "--programs",
                             "list [DIR...]",
                             "OUT.fxp|OUT.fxb",
                             "exit 130",
                             "SIGTERM"})
        EXPECT_NE(result.out.find(word), std::string::npos) << word;

    for (const char* command : {"info", "process", "preset", "list"})
    {
        const HostResult help = runHost({command, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        // rfind from position 0 can match only at the very start, so this is a "begins with"
        // check: it gives 0 for "usage: undulo-host info..." and npos otherwise. What follows the
        // command is left open.
        EXPECT_EQ(help.out.rfind(std::string("usage: undulo-host ") + command, 0), 0u) << help.out;
    }
}

TEST(HostInfo, ShowsDescriptorNamesParametersAndPrograms)
{
    const HostResult result = runHost({"info", TEST_DELAY_PLUGIN});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The whole report is compared, so an added line, a new order or another rounding breaks this.
    // Gain at 0.25 of 0 to 4 shows 1.00 x; Offset at 0.5 of -1 to 1 shows 0.00. With one input and
    // one output, a stereo file needs two instances.
    const std::string expected = std::string("Plug-in: ") + TEST_DELAY_PLUGIN +
                                 "\n"
                                 "Entry point: VSTPluginMain\n"
                                 "Magic: VstP (0x56737450)\n"
                                 "Flags: 0x00000010 (CanReplacing)\n"
                                 "Inputs: 1\n"
                                 "Outputs: 1\n"
                                 "Parameters: 2\n"
                                 "Programs: 2\n"
                                 "Unique ID: TDly (0x54446C79)\n"
                                 "Version: 1\n"
                                 "Effect name: Test Delay\n"
                                 "Vendor: Undulo Tests\n"
                                 "Product: (none)\n"
                                 "Category: 1 (Effect)\n"
                                 "VST version: 2400\n"
                                 "Latency: 44 frames (after resume at 44100 Hz)\n"
                                 "Mono file: 1 instance, 1 channel out\n"
                                 "Stereo file: 2 instances, 2 channels out\n"
                                 "Parameter 0: Gain = 1.00 x (normalised 0.2500); range 0.00 x "
                                 "to 4.00 x; default 1.00 x; text entry\n"
                                 "Parameter 1: Offset = 0.00 (normalised 0.5000); range -1.00 to "
                                 "1.00; default 0.00; text entry\n"
                                 "Program 0: unity (current)\n"
                                 "Program 1: double\n";
    EXPECT_EQ(result.out, expected);
}

TEST(HostInfo, ChoicesChannelsAndEveryProgramOfAPluginWithoutTextEntry)
{
    const HostResult result = runHost({"info", TEST_STEREO_PLUGIN, "--programs"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The last entry spans six lines of output, so it matches only when each program's values
    // stand directly below it and program 1 follows at once.
    for (const char* line :
         {"Mono file: 1 instance, 2 channels out\n", "Stereo file: 1 instance, 2 channels out\n",
          "Parameter 0: Mode = Normal (normalised 0.0000); range Normal to Mono; default Normal; "
          "choices Normal, Swap, Mono; no text entry\n",
          "Parameter 1: Level = 1.000 x (normalised 0.5000); range 0.000 x to 2.000 x; default "
          "1.000 x; no text entry\n",
          "Program 0: Straight (current)\n  Parameter 0: Mode = Normal\n  Parameter 1: Level = "
          "1.000 x\n"
          "Program 1: Crossed\n  Parameter 0: Mode = Swap\n  Parameter 1: Level = 0.500 x\n"})
        EXPECT_NE(result.out.find(line), std::string::npos) << line << result.out;

    // Here a stereo file takes two instances, where the plug-in above took one, though both give
    // two channels out.
    const HostResult side = runHost({"info", TEST_SIDE_CHAIN_PLUGIN});
    EXPECT_NE(side.out.find("Stereo file: 2 instances, 2 channels out\n"), std::string::npos)
        << side.out;

    // The name matches in any case. Selecting Crossed moves Mode to Swap while its default stays
    // Normal, so the default must not be read from the selected program. Program 0 and 1 are
    // searched as one string, which shows that the "(current)" mark has moved.
    const HostResult one = runHost({"info", TEST_ONE_IN_PLUGIN, "--program", "CROSSED"});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    for (const char* line :
         {"Mono file: 1 instance, 2 channels out\n", "Stereo file: 2 instances, 2 channels out\n",
          "Parameter 0: Mode = Swap (normalised 0.5000); range Normal to Mono; default Normal;",
          "Program 0: Straight\nProgram 1: Crossed (current)\n"})
        EXPECT_NE(one.out.find(line), std::string::npos) << line << one.out;
}

TEST(HostInfo, FindsTheOlderEntryPointMain)
{
    const HostResult result = runHost({"info", TEST_DELAY_MAIN_PLUGIN});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Entry point: main\n"), std::string::npos);
    EXPECT_NE(result.out.find("Effect name: Test Delay\n"), std::string::npos);
}

TEST(HostInfo, ReadsNamesDefaultsAndRangesOnceTheEffectIsOpen)
{
    // The plug-in answers 0 for everything until effOpen and starts at 160 ms once open.
    const HostResult result = runHost({"info", TEST_LATE_OPEN_PLUGIN});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // 0.16 of 1000 ms is 160.0 ms. Read before effOpen, the default would come out as 0.0 ms.
    for (const char* line : {"Effect name: Late Open\n",
                             "Parameter 0: Time = 160.0 ms (normalised 0.1600); range 0.0 ms to "
                             "1000.0 ms; default 160.0 ms; no text entry\n",
                             "Program 0: Start (current)\n"})
        EXPECT_NE(result.out.find(line), std::string::npos) << line << result.out;
}
