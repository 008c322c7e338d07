// The command-line host's info and process commands on the built plug-in.
#include "tests/e2e/RunProgram.h"

#include "UnduloVersion.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// Runs a command line; answers its exit status and what it wrote.
int run(const std::string& command, std::string* output = nullptr)
{
    const ProgramResult result = runCommandLine(command);
    if (output)
        *output = result.output;
    return result.exitCode;
}

// The path as UTF-8 bytes in a plain string, which is what runCommandLine and the sound helpers
// take. u8string() yields char8_t, hence the copy; path.string() would go through the ANSI page on
// Windows.
std::string utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Reads a whole sound file as interleaved floats. When the file cannot be opened the result is
// empty and *rate keeps its old value, so callers set it beforehand and check the size.
std::vector<float> readSound(const std::string& path, int* rate)
{
    SF_INFO info{};
#ifdef _WIN32
    // libsndfile's narrow names are in the ANSI page there.
    SNDFILE* file = sf_wchar_open(widen(path).c_str(), SFM_READ, &info);
#else
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
#endif
    if (!file)
        return {};
    // A frame holds one sample per channel, so the buffer needs frames times channels.
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    *rate = info.samplerate;
    return samples;
}

// Writes mono float samples as a float WAV file.
bool writeSound(const std::string& path, const std::vector<float>& samples, int rate)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
#ifdef _WIN32
    SNDFILE* file = sf_wchar_open(widen(path).c_str(), SFM_WRITE, &info);
#else
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
#endif
    if (!file)
        return false;
    const sf_count_t frames = static_cast<sf_count_t>(samples.size());
    // True only if every frame was taken; the result is kept until the file is closed.
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    // sf_close stands first, so that the file is closed even after a short write. A failing close
    // also counts as a failed write.
    return sf_close(file) == 0 && written;
}

// Gives each test a folder of its own under the system's temporary directory and removes it with
// all its contents afterwards. The clock's tick count in the name keeps the folders of successive
// tests apart.
class HostToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        m_dir = std::filesystem::temp_directory_path() / ("undulo-e2e-" + std::to_string(stamp));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::filesystem::path m_dir;
};
} // namespace

TEST_F(HostToolTest, InfoListsTheEffect)
{
    std::string out;
    ASSERT_EQ(run(std::string(UNDULO_HOST_PATH) + " info " + UNDULO_PLUGIN_PATH, &out), 0) << out;
    for (const char* expected :
         {"Effect name: Undulo", "Vendor: Velmora International", "Inputs: 1", "Outputs: 1",
          "Parameters: 6", "Programs: 10", "Unique ID: UDL1", "Latency: 1024",
          "Parameter 0: Shape = Sin", "Parameter 5: Delay = 11.90 ms", "Program 0: basic",
          "Program 8: goblin voice", "Program 9: circular"})
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
}

TEST_F(HostToolTest, ProcessRendersAProgram)
{
    const std::string signal = utf8(m_dir / "signal.wav");
    // A name beyond ASCII and the ANSI page: it must survive the command line and the file
    // functions on Windows as on Linux.
    const std::string wet = utf8(m_dir / u8"sea sick \u00FC\u4E2D.wav");
    std::string out;
    // The render tool writes the input signal, so the test needs no sound file of its own.
    ASSERT_EQ(run(std::string(UNDULO_RENDER_PATH) + " --signal " + signal + " --seconds 2", &out),
              0)
        << out;
    // Both names with a space, the output file and the program, stand in single quotes, or they
    // would be split into two arguments.
    ASSERT_EQ(run(std::string(UNDULO_HOST_PATH) + " process " + UNDULO_PLUGIN_PATH + " " + signal +
                      " '" + wet + "' --program 'sea sick'",
                  &out),
              0)
        << out;
    int dryRate = 0;
    int wetRate = 0;
    const std::vector<float> dry = readSound(signal, &dryRate);
    const std::vector<float> processed = readSound(wet, &wetRate);
    // An empty vector means the signal could not be read; comparing two empty vectors would prove
    // nothing.
    ASSERT_FALSE(dry.empty());
    EXPECT_EQ(processed.size(), dry.size());
    EXPECT_EQ(wetRate, dryRate);
    // The effect's output differs from its input.
    double difference = 0.0;
    double energy = 0.0;
    for (size_t i = 0; i < std::min(dry.size(), processed.size()); ++i)
    {
        difference += std::fabs(processed[i] - dry[i]);
        energy += std::fabs(processed[i]);
    }
    // Both sums are needed: a silent output would differ from the input too, and only the energy
    // rules it out.
    EXPECT_GT(energy, 1.0);
    EXPECT_GT(difference, 1.0);

    // The latency is trimmed, so that the output lines up with the input: at wet 0 the effect
    // is its input delayed by exactly the latency, which leaves the input itself. Kept, the
    // latency is 1024 frames of silence before the input.
    const std::string dryPath = utf8(m_dir / "dry.wav");
    const std::string keptPath = utf8(m_dir / "kept.wav");
    ASSERT_EQ(run(std::string(UNDULO_HOST_PATH) + " process " + UNDULO_PLUGIN_PATH + " " + signal +
                      " " + dryPath + " --param Wet=0",
                  &out),
              0)
        << out;
    ASSERT_EQ(run(std::string(UNDULO_HOST_PATH) + " process " + UNDULO_PLUGIN_PATH + " " + signal +
                      " " + keptPath + " --param Wet=0 --keep-latency",
                  &out),
              0)
        << out;
    int rate = 0;
    // Compared sample for sample without a tolerance, so at wet 0 the signal must come through
    // bit-exact in value, with its length unchanged.
    EXPECT_EQ(readSound(dryPath, &rate), dry);
    const std::vector<float> kept = readSound(keptPath, &rate);
    ASSERT_EQ(kept.size(), dry.size());
    // The expected output is 1024 zeros followed by the input without its last 1024 samples. The
    // file keeps the input's length, so what the latency pushes past the end is lost.
    std::vector<float> late(1024, 0.0f);
    late.insert(late.end(), dry.begin(), dry.end() - 1024);
    EXPECT_EQ(kept, late);

    // An unknown program is an error, not a silent default.
    EXPECT_NE(run(std::string(UNDULO_HOST_PATH) + " process " + UNDULO_PLUGIN_PATH + " " + signal +
                  " " + (m_dir / "x.wav").string() + " --program nonesuch"),
              0);
}

namespace
{
// Binary mode keeps Windows from translating line ends, which would change both the size and the
// bytes compared. A file that cannot be opened gives an empty string.
std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Ends in a space, as plugin() does, so that the next argument can be appended directly.
std::string host()
{
    return std::string(UNDULO_HOST_PATH) + " ";
}

std::string plugin()
{
    return std::string(UNDULO_PLUGIN_PATH) + " ";
}
} // namespace

TEST_F(HostToolTest, PresetChunksLoadBackToTheSameChunks)
{
    // The program is written in capitals and one parameter in lower case: names must match
    // whatever their case.
    const std::string settings = " --program 'SEA SICK' --param Rate=3 --param shape=Triangle";
    // Each size is the header, a 4-byte chunk length and the chunk. A program file takes 56 + 4 +
    // 88 = 148 bytes, a bank 156 + 4 + 880 = 1040, its chunk being ten times 88 for the ten
    // programs.
    for (const auto& [name, kind, size] :
         {std::tuple{"a.fxp", "FPCh", 56 + 4 + 88}, std::tuple{"a.fxb", "FBCh", 156 + 4 + 880}})
    {
        SCOPED_TRACE(name);
        const std::filesystem::path saved = m_dir / name;
        // name + 1 skips the leading 'a', so "a.fxp" becomes "b.fxp". The extension must stay, as
        // it is all that tells the two preset commands apart.
        const std::filesystem::path again = m_dir / (std::string("b") + (name + 1));
        std::string out;
        ASSERT_EQ(run(host() + "preset " + plugin() + saved.string() + settings, &out), 0) << out;
        const std::string bytes = readBytes(saved);
        ASSERT_EQ(bytes.size(), static_cast<size_t>(size));
        // The header's third 4-byte field, at offset 8, tells a program chunk from a bank chunk;
        // the fifth, at 16, holds the plug-in's ID.
        EXPECT_EQ(bytes.substr(8, 4), kind);
        EXPECT_EQ(bytes.substr(16, 4), "UDL1");
        // Loaded and saved again: the plug-in hands back the very chunk it was given.
        ASSERT_EQ(
            run(host() + "preset " + plugin() + again.string() + " --preset " + saved.string(),
                &out),
            0)
            << out;
        EXPECT_EQ(readBytes(again), bytes);
        ASSERT_EQ(run(host() + "info " + plugin() + "--preset " + saved.string(), &out), 0) << out;
        // The info command starts from the preset alone, so these values can only come from the
        // saved chunk. "Triangle" was given, and the plug-in's own text for it is "Tri".
        EXPECT_NE(out.find("Parameter 0: Shape = Tri"), std::string::npos) << out;
        EXPECT_NE(out.find("Parameter 1: Rate = 3.00 Hz"), std::string::npos) << out;
    }
}

TEST_F(HostToolTest, ParametersByNameTextOrNormalisedAndRefusals)
{
    const std::string signal = (m_dir / "signal.wav").string();
    std::string out;
    ASSERT_EQ(run(std::string(UNDULO_RENDER_PATH) + " --signal " + signal + " --seconds 1", &out),
              0);
    // Processes the signal with the given options into a file of its own and returns the samples.
    // A failure is noted with EXPECT, since gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    const auto render = [&](const std::string& options, const std::string& name)
    {
        const std::string target = (m_dir / name).string();
        std::string text;
        EXPECT_EQ(
            run(host() + "process " + plugin() + signal + " " + target + " " + options, &text), 0)
            << text;
        int rate = 0;
        return readSound(target, &rate);
    };
    const std::vector<float> sine = render("", "sine.wav");
    const std::vector<float> triangle = render("--param 0=Triangle", "tri.wav");
    // Without this, the equalities below would also hold if the Shape option were ignored.
    EXPECT_NE(triangle, sine);
    EXPECT_EQ(render("--param SHAPE=tri", "tri2.wav"), triangle);
    // Normalised 1 is the top of the range, the last of the three shapes, which is plain value 2.
    EXPECT_EQ(render("--norm Shape=1", "tri3.wav"), triangle);
    EXPECT_EQ(render("--param Shape=2", "tri4.wav"), triangle); // its plain value
    // Rate runs from 0 to 10 Hz, so 2.5 Hz is 2.5 / 10 = 0.25 normalised; the %n suffix marks a
    // normalised value inside --param.
    EXPECT_EQ(render("--param rate=2.5", "rate.wav"), render("--param 1=0.25%n", "rate2.wav"));

    // Each option must be refused with a message that contains the given text. Some entries hold
    // only part of the message.
    const struct
    {
        const char* option;
        const char* message;
    } refusals[] = {
        {"--param 1=99", "parameter 1 (Rate) takes 0.00 Hz to 10.00 Hz, not '99'"},
        {"--param 1=abc", "parameter 1 (Rate) takes a number from 0.00 Hz to 10.00 Hz"},
        {"--param 1=", "parameter 1 (Rate) needs a value"},
        {"--param 1=nan", "not 'nan'"},
        {"--param 0=Saw", "parameter 0 (Shape) takes one of Sin, Rect, Tri"},
        // Numbers that the plug-in's text entry would limit to the range.
        {"--param Shape=3", "parameter 0 (Shape) takes Sin to Tri, as a number at most 2, not '3'"},
        {"--param Shape=-1", "parameter 0 (Shape) takes Sin to Tri, as a number at least 0"},
        {"--program nosuch", "its programs are 0 basic, 1 wide, 2 revolve"},
    };
    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE(refusal.option);
        // A refused option gives exit status 2, not merely some failure.
        EXPECT_EQ(run(host() + "process " + plugin() + signal + " " + (m_dir / "x.wav").string() +
                          " " + refusal.option,
                      &out),
                  2);
        EXPECT_NE(out.find(refusal.message), std::string::npos) << out;
        // The refusal must leave no output file behind. All rounds use the same name, so a file
        // left by one would fail the later ones too.
        EXPECT_FALSE(std::filesystem::exists(m_dir / "x.wav"));
    }
}

TEST_F(HostToolTest, EveryProgramAnswersHelp)
{
    for (const char* program :
         {UNDULO_HOST_PATH, UNDULO_RENDER_PATH, UNDULO_SNAPSHOT_PATH, UNDULO_RESOURCES_PATH})
    {
        SCOPED_TRACE(program);
        std::string out;
        // Run in an empty folder: --help is never taken for a file to write.
        EXPECT_EQ(run("cd '" + m_dir.string() + "' && " + program + " --help", &out), 0);
        // The program's name and version, then its usage.
        const std::string name = std::filesystem::path(program).stem().string();
        // rfind with start position 0 can match only at the beginning, so the output has to start
        // with this text.
        EXPECT_EQ(out.rfind(name + " " UNDULO_VERSION, 0), 0u) << out;
        EXPECT_NE(out.find("\nusage: "), std::string::npos) << out;
        EXPECT_TRUE(std::filesystem::is_empty(m_dir));
    }
    std::string out;
    // An unknown option ends with status 2 and, like --help, must not be taken for a file name.
    EXPECT_EQ(run("cd '" + m_dir.string() + "' && " + UNDULO_SNAPSHOT_PATH + " --bogus", &out), 2);
    EXPECT_TRUE(std::filesystem::is_empty(m_dir));
}

// Samples near the largest float, then a sine: every output sample is a finite number.
TEST_F(HostToolTest, HugeInputSamplesLeaveTheOutputFinite)
{
    // Two seconds at 44100 Hz.
    std::vector<float> in(2 * 44100);
    // The first 100 samples alternate between 3e38 and -3e38. The largest float is about 3.4e38,
    // so adding two of the same sign already overflows to infinity. The sine that follows shows
    // whether such a value lingers in the effect's state.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = i < 100 ? (i % 2 ? -3e38f : 3e38f) : 0.5f * std::sin(0.05f * static_cast<float>(i));
    const std::string huge = utf8(m_dir / "huge.wav");
    const std::string processed = utf8(m_dir / "out.wav");
    ASSERT_TRUE(writeSound(huge, in, 44100));
    std::string out;
    ASSERT_EQ(run(std::string(UNDULO_HOST_PATH) + " process " + UNDULO_PLUGIN_PATH + " " + huge +
                      " " + processed + " --program 'sea sick'",
                  &out),
              0)
        << out;
    int rate = 0;
    const std::vector<float> samples = readSound(processed, &rate);
    // Stops if the output could not be read: an empty vector holds no non-finite sample and would
    // pass the count below.
    ASSERT_EQ(samples.size(), in.size());
    size_t nonFinite = 0;
    for (float v : samples)
        nonFinite += std::isfinite(v) ? 0 : 1;
    EXPECT_EQ(nonFinite, 0u);
}

TEST_F(HostToolTest, ListShowsThePlugInAndSkipsOneThatCrashes)
{
    // Each library is loaded in a child (a fork, or a child undulo-host on Windows).
    const std::filesystem::path plugin(UNDULO_PLUGIN_PATH);
    const std::filesystem::path crash(UNDULO_CRASH_PLUGIN_PATH);
    std::filesystem::copy_file(plugin, m_dir / plugin.filename());
    // Named "crash" plus the platform's library extension, so that it lies beside the real plug-in
    // under a name of its own.
    std::filesystem::copy_file(crash, m_dir / ("crash" + crash.extension().string()));
    std::string out;
    // The command must still end with 0: a crashing library is reported and counted as skipped,
    // not treated as an error of the listing.
    ASSERT_EQ(run(std::string(UNDULO_HOST_PATH) + " list " + utf8(m_dir), &out), 0) << out;
    for (const char* expected :
         {"  Name: Undulo\n  Vendor: Velmora International\n  Unique ID: UDL1 (0x55444C31)\n"
          "  Inputs: 1, outputs: 1\n  Editor: yes\n",
          "crashed while loading", "1 plug-in found, 1 skipped\n"})
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
}

#ifdef _WIN32
TEST_F(HostToolTest, EditorWindowTakesTheEditorsSizeOnceOpenAndFollowsItsResizes)
{
    // Both editors say 200 x 100 before they open and are 320 x 240 once open; the second
    // grows to 480 x 260 after a few idles and asks the host to follow. The picture is the
    // window's inside.
    const struct
    {
        const char* plugin;
        std::uint32_t width;
        std::uint32_t height;
    } cases[] = {{TEST_EDITOR_SIZE_PLUGIN, 320, 240}, {TEST_EDITOR_GROWS_PLUGIN, 480, 260}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.plugin);
        const std::string png = utf8(m_dir / "editor.png");
        std::string out;
        ASSERT_EQ(run(std::string(UNDULO_HOST_PATH) + " editor " + c.plugin + " --screenshot " +
                          png + " --after 700",
                      &out),
                  0)
            << out;
        std::ifstream file(m_dir / "editor.png", std::ios::binary);
        // The start of a PNG file: 8 bytes of signature, then the first chunk's length and type, 4
        // bytes each, then the width at offset 16 and the height at 20.
        unsigned char header[24] = {};
        file.read(reinterpret_cast<char*>(header), sizeof(header));
        // A file that is missing or shorter than 24 bytes fails here, before the header is used.
        ASSERT_TRUE(file.good());
        // Reads four bytes, highest first, as PNG stores its numbers. A width of 320 is 00 00 01
        // 40, that is 256 + 64. Each byte is widened to 32 unsigned bits before the shift, so that
        // a high byte cannot run into an int's sign bit.
        const auto bigEndian = [&header](int at)
        {
            return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 |
                   std::uint32_t(header[at + 2]) << 8 | std::uint32_t(header[at + 3]);
        };
        EXPECT_EQ(bigEndian(16), c.width);
        EXPECT_EQ(bigEndian(20), c.height);
    }
}
#endif
