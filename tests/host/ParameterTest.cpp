// undulo-host --param and --norm: by index or name, in the plug-in's unit through text entry,
// as a display text, or normalised; wrong values refused with the parameter and its range.
#include "tests/host/HostRunner.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Hands parameter settings to the host and checks what became of them, in the processed audio, the
// error text or the info report. The tests that process write in.wav into the fixture's folder
// first; run() then puts the options behind the two file names, and the test reads out.wav back or
// checks that there is none. The cases of one test share that folder, while each runs in a host
// process of its own and so starts from the plug-in's defaults.
class HostParameters : public ::testing::Test
{
protected:
    // The caller must have written in.wav before. An out.wav left by an earlier case stays in the
    // folder, so check the exit code before reading it.
    HostResult run(const char* plugin, const std::vector<std::string>& options)
    {
        // The paths turn into strings by filesystem::path's implicit conversion, which yields
        // std::string on POSIX systems.
        std::vector<std::string> args = {"process", plugin, m_folder / "in.wav",
                                         m_folder / "out.wav"};
        args.insert(args.end(), options.begin(), options.end());
        return runHost(args);
    }

    // GoogleTest builds a new fixture for each test, so files never carry over from one test to
    // the next.
    TempFolder m_folder;
};

std::string joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& arg : args)
        text += arg + " ";
    return text;
}
} // namespace

TEST_F(HostParameters, EveryFormOnAPluginWithoutTextEntry)
{
    // Mode 0 Normal, 1 Swap, 2 Mono; level is 2 x its normalised value (default 1).
    const Audio signal = makeSignal(700, 2, 44100);
    writeAudio(m_folder / "in.wav", signal);
    // Mode and level are what the audio must show, not what is passed; a case that sets only one
    // expects the default of the other. Level=0.75%n gives 2 x 0.75 = 1.5, and Level=1.5 must
    // arrive at the same place. "Mo" is enough for Mono, as neither Normal nor Swap begins that
    // way.
    const struct
    {
        std::vector<std::string> options;
        int mode;
        float level;
    } cases[] = {
        {{"--param", "Level=0.75%n"}, 0, 1.5f},
        {{"--norm", "1=0.25"}, 0, 0.5f},
        {{"--param", "mode=swap"}, 1, 1.0f},
        {{"--param", "MODE=Swapped"}, 1, 1.0f}, // the display text cut short
        {{"--param", "0=Mo", "--param", "level=0%n"}, 2, 0.0f},
        {{"--norm", "0=1", "--param", "0=normal"}, 0, 1.0f}, // in the order given
        // A number in the unit it shows, found among its display texts.
        {{"--param", "Level=1.5"}, 0, 1.5f},
        {{"--param", "level=0.25", "--param", "MODE=mono"}, 2, 0.25f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(joined(c.options));
        const HostResult result = run(TEST_STEREO_PLUGIN, c.options);
        // Stops the test here, since reading on could compare the output of the case before.
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const Audio out = readAudio(m_folder / "out.wav");
        // Audio::at does not check its range, so the lengths must agree before the loop.
        ASSERT_EQ(out.frames(), signal.frames());
        for (size_t i = 0; i < out.frames(); ++i)
        {
            const float fLeft = signal.at(i, 0);
            const float fRight = signal.at(i, 1);
            const float fMean = (fLeft + fRight) * 0.5f;
            // The table's levels are exact in binary, so samples are compared without a tolerance.
            // Swap sends right to the left output, and the next check mirrors it; Mono sends the
            // mean to both.
            ASSERT_EQ(out.at(i, 0), c.level * (c.mode == 0 ? fLeft : c.mode == 1 ? fRight : fMean));
            ASSERT_EQ(out.at(i, 1), c.level * (c.mode == 0 ? fRight : c.mode == 1 ? fLeft : fMean));
        }
    }
}

TEST_F(HostParameters, UnitsThroughTextEntryAndNamesInAnyCase)
{
    const Audio signal = makeSignal(500, 1, 44100);
    writeAudio(m_folder / "in.wav", signal);
    // Gain runs from 0 to 4 and Offset from -1 to 1, so 0=0.5%n gives a gain of 2 and Gain=0.75
    // through --norm gives 3, replacing the 1 set before it. 4.004 is less than half a display
    // step (0.005) above 4.00 and becomes 4.
    const struct
    {
        std::vector<std::string> options;
        float gain;
        float offset;
    } cases[] = {
        {{"--param", "gain=3"}, 3.0f, 0.0f},
        {{"--param", "0=4.004"}, 4.0f, 0.0f}, // within the display's rounding of the top
        {{"--param", "OFFSET=-0.25"}, 1.0f, -0.25f},
        {{"--param", "0=0.5%n"}, 2.0f, 0.0f},
        {{"--param", "0=1", "--norm", "Gain=0.75"}, 3.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(joined(c.options));
        const HostResult result = run(TEST_DELAY_PLUGIN, c.options);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const Audio out = readAudio(m_folder / "out.wav");
        ASSERT_EQ(out.frames(), signal.frames());
        // Output frame i is held against input frame i although info reports 44 frames of latency
        // for this plug-in, so the check also relies on the host taking that latency out.
        for (size_t i = 0; i < out.frames(); ++i)
            ASSERT_EQ(out.at(i, 0), c.gain * signal.at(i, 0) + c.offset) << i;
    }
}

TEST_F(HostParameters, WrongKeysAndValuesAreRefusedWithTheRange)
{
    // A readable input leaves the setting as the reason for the refusal.
    writeAudio(m_folder / "in.wav", makeSignal(100, 2, 44100));
    const struct
    {
        const char* plugin;
        std::vector<std::string> options;
        // Part of the error text is enough. The nan case matters because comparisons with NaN are
        // false, so a plain "below or above the range" test would let it through.
        std::string message;
    } cases[] = {
        {TEST_DELAY_PLUGIN,
         {"--param", "0=5"},
         "parameter 0 (Gain) takes 0.00 x to 4.00 x, not '5'"},
        {TEST_DELAY_PLUGIN,
         {"--param", "1=-1.1"},
         "parameter 1 (Offset) takes -1.00 to 1.00, not '-1.1'"},
        {TEST_DELAY_PLUGIN,
         {"--param", "0=abc"},
         "parameter 0 (Gain) takes a number from 0.00 x to 4.00 x, or a normalised value such as "
         "0=0.5%n, not 'abc'"},
        {TEST_DELAY_PLUGIN, {"--param", "0=nan"}, "not 'nan'"},
        {TEST_DELAY_PLUGIN, {"--param", "0=inf"}, "not 'inf'"},
        {TEST_DELAY_PLUGIN, {"--param", "Gain="}, "parameter 0 (Gain) needs a value"},
        {TEST_DELAY_PLUGIN, {"--param", "=1"}, "--param expects KEY=VALUE"},
        {TEST_DELAY_PLUGIN,
         {"--param", "Volume=1"},
         "no parameter is named 'Volume' (the plug-in has 2 parameters: 0 Gain, 1 Offset)"},
        {TEST_STEREO_PLUGIN,
         {"--param", "Level=2.5"},
         "parameter 1 (Level) takes 0.000 x to 2.000 x, not '2.5'"},
        {TEST_STEREO_PLUGIN,
         {"--param", "mode=loud"},
         "parameter 0 (Mode) takes one of Normal, Swap, Mono, or a normalised value such as "
         "mode=0.5%n, not 'loud'"},
        {TEST_STEREO_PLUGIN,
         {"--norm", "1=1.5"},
         "parameter 1 (Level) takes a normalised value from 0 to 1, not '1.5'"},
        {TEST_STEREO_PLUGIN,
         {"--param", "1=-0.1%n"},
         "takes a normalised value from 0 to 1, not '-0.1'"},
        {TEST_STEREO_PLUGIN,
         {"--norm", "Level"},
         "--norm expects KEY=VALUE (an index or a name), not 'Level'"},
        // Text entry that limits numbers to its range: beyond it is refused all the same.
        {TEST_DISPLAYS_PLUGIN,
         {"--param", "Shape=3"},
         "parameter 2 (Shape) takes Sin to Tri, as a number at most 2, not '3'"},
        {TEST_DISPLAYS_PLUGIN, {"--param", "shape=1e9"}, "as a number at most 2, not '1e9'"},
        {TEST_DISPLAYS_PLUGIN,
         {"--param", "Shape=-1"},
         "parameter 2 (Shape) takes Sin to Tri, as a number at least 0, not '-1'"},
        {TEST_DISPLAYS_PLUGIN,
         {"--param", "Time=0.99"},
         "parameter 0 (Time) takes 0.99773 ms to 1000.00 ms, not '0.99'"},
        // The display's whole extent counts, not only its ends (0 at both).
        {TEST_DISPLAYS_PLUGIN,
         {"--param", "Notch=101"},
         "parameter 1 (Notch) takes 0.00000 to 100.000, not '101'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(joined(c.options));
        const HostResult result = run(c.plugin, c.options);
        // Exit code 2 marks a refused setting; these checks do not stop the test, so the remaining
        // cases still run.
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // This holds only while every case in the table is refused: one that succeeded would leave
        // an out.wav and fail those after it.
        EXPECT_FALSE(std::filesystem::exists(m_folder / "out.wav"));
    }
}

TEST_F(HostParameters, NumbersTakeTheNearestDisplayAndSayWhichOne)
{
    // Time shows 250.997732 and 251.020408 around 251 and 0.997732 at its bottom; Notch
    // rises to 100 and falls again; Shape's text entry takes 0 to 2.
    const struct
    {
        std::string option;
        std::string shown;
        // Empty when the display meets the number asked for. 251 lies 0.002268 above 250.997732
        // and 0.020408 below 251.020408, so the lower one is taken and the note names it, with the
        // digits cut to 250.997 rather than rounded.
        std::string note;
    } cases[] = {
        {"Time=251", "Time = 250.997 ms",
         "undulo-host: parameter 0 (Time) set to 250.997 ms, the nearest it shows to '251'\n"},
        {"time=1", "Time = 0.99773 ms",
         "undulo-host: parameter 0 (Time) set to 0.99773 ms, the nearest it shows to '1'\n"},
        {"Time=250", "Time = 250.000 ms", ""},
        {"Time=1000", "Time = 1000.00 ms", ""},
        {"Notch=50", "Notch = 50.0000", ""},
        {"Notch=99.99999", "Notch = 100.000", ""},
        {"Notch=0", "Notch = 0.00000", ""},
        {"Shape=2", "Shape = Tri", ""},
        {"Shape=0", "Shape = Sin", ""},
        {"Shape=0.7", "Shape = Rect", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.option);
        // info takes the same --param option and prints the value the plug-in then shows, so no
        // audio is needed.
        const HostResult result = runHost({"info", TEST_DISPLAYS_PLUGIN, "--param", c.option});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // The colon in front and "(normalised" behind pin both ends, so a longer name or value
        // cannot match by accident.
        EXPECT_NE(result.out.find(": " + c.shown + " (normalised"), std::string::npos)
            << result.out;
        EXPECT_EQ(result.err, c.note);
    }
}
