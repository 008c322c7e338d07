/*
 * Loads the built plug-in as a host would and checks what it shows before any audio runs. The
 * entry tests resolve the exported functions by name, call them with a host callback and look at
 * the calls it recorded; outside Windows, nm and ldd also inspect the library's symbols. The
 * descriptor tests read the AEffect fields through a PluginHost, before and after the calls that
 * create the algorithm.
 */
#include "tests/e2e/PluginHost.h"
#include "vst/Constants.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#ifndef _WIN32
#include "tests/e2e/DynamicSymbols.h"
#endif

namespace
{
// Answers 0 to every opcode, so the version request gets 0 as well and the entry point must hand
// back null.
intptr_t refusingHost(AEffect*, int32_t, int32_t, intptr_t, void*, float)
{
    return 0;
}
} // namespace

// On Windows the DLL's exports and imports are checked by CheckDllLinkage.cmake (objdump).
#ifndef _WIN32
TEST(Entry, ExportsOnlyTheThreeEntryPoints)
{
    ASSERT_NE(PluginHost::library(), nullptr) << dlerror();
    PluginHost::Entry vstMain = PluginHost::entry("VSTPluginMain");
    ASSERT_NE(vstMain, nullptr);
    EXPECT_EQ(PluginHost::entry("main"), vstMain);
    EXPECT_NE(PluginHost::entry("MAIN"), nullptr);
    const std::set<std::string> expected = {"VSTPluginMain", "main", "MAIN"};
    // The sets must be equal, so one extra exported symbol fails the test just as a missing one
    // does.
    EXPECT_EQ(definedDynamicSymbols(UNDULO_PLUGIN_PATH), expected);
}

TEST(Entry, LoadsWithEverySymbolResolved)
{
    // ldd -r relocates the library in a process of its own and names what stays unresolved.
    const std::string command = std::string("ldd -r ") + UNDULO_PLUGIN_PATH + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe))
        output += line;
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_EQ(output.find("undefined symbol"), std::string::npos) << output;
    EXPECT_EQ(output.find("not found"), std::string::npos) << output;
}

#endif

TEST(Entry, AsksForTheVersionFirstAndNeedsAVst2Host)
{
    for (const char* name : {"VSTPluginMain", "main", "MAIN"})
    {
        PluginHost::Entry entry = PluginHost::entry(name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry(&refusingHost), nullptr) << name;
        EXPECT_EQ(entry(nullptr), nullptr) << name;

        testhost::clearHostCalls();
        AEffect* effect = entry(&testhost::recordingHost);
        ASSERT_NE(effect, nullptr) << name;
        const std::vector<testhost::HostCall> calls = testhost::hostCalls();
        // Stops here on an empty list, because front() needs an element.
        ASSERT_FALSE(calls.empty());
        const testhost::HostCall& first = calls.front();
        EXPECT_EQ(first.effect, nullptr);
        EXPECT_EQ(first.opcode, audioMasterVersion);
        EXPECT_EQ(first.index, 0);
        EXPECT_EQ(first.value, 0);
        EXPECT_EQ(first.opt, 0.0f);
        EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 1);
    }
}

TEST(Descriptor, ReportsTheEffectsShape)
{
    PluginHost host;
    AEffect* effect = host.effect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->numInputs, 1);
    EXPECT_EQ(effect->numOutputs, 1);
    EXPECT_EQ(effect->numParams, 6);
    EXPECT_EQ(effect->numPrograms, 10);
    // Compared whole: bits 0, 4 and 5 are set, and any further flag fails.
    EXPECT_EQ(effect->flags, 0x31);
    EXPECT_EQ(effect->uniqueID, fourCharCode('U', 'D', 'L', '1'));
    EXPECT_EQ(effect->version, 1);
    EXPECT_EQ(effect->ioRatio, 1.0f);
    EXPECT_NE(effect->object, nullptr);
    EXPECT_EQ(effect->initialDelay, 0);
    // The latency reads 0 until the first resume and 1024 after it.
    host.resume();
    EXPECT_EQ(effect->initialDelay, 1024);
}

TEST(Descriptor, EarlySampleRateChangeCreatesTheAlgorithm)
{
    PluginHost host;
    // No resume here: the sample rate alone must bring the latency to 1024.
    host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_EQ(host.effect()->initialDelay, 1024);
}
