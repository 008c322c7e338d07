// undulo-host --help and info.
#include "tests/host/HostRunner.h"

#include <gtest/gtest.h>

#include <string>

TEST(HostHelp, ListsEveryCommandAndOption)
{
    const HostResult result = runHost({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    for (const char* word : {"info", "process", "PLUGIN IN OUT", "--program N|NAME",
                             "--param INDEX=VALUE", "--block N", "--keep-latency", "--passthrough"})
        EXPECT_NE(result.out.find(word), std::string::npos) << word;

    const HostResult process = runHost({"process", "--help"});
    EXPECT_EQ(process.exitCode, 0);
    EXPECT_NE(process.out.find("--keep-latency"), std::string::npos);
}

TEST(HostInfo, ShowsDescriptorNamesParametersAndPrograms)
{
    const HostResult result = runHost({"info", TEST_DELAY_PLUGIN});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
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
                                 "Parameter 0: Gain = 1.00 x\n"
                                 "Parameter 1: Offset = 0.00\n"
                                 "Program 0: unity\n"
                                 "Program 1: double\n";
    EXPECT_EQ(result.out, expected);
}

TEST(HostInfo, FindsTheOlderEntryPointMain)
{
    const HostResult result = runHost({"info", TEST_DELAY_MAIN_PLUGIN});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Entry point: main\n"), std::string::npos);
    EXPECT_NE(result.out.find("Effect name: Test Delay\n"), std::string::npos);
}
