// Debian's lv2apply renders a file through the bundle; undulo-host renders it through the VST
// library with the same values. After the latency, which lv2apply keeps, the samples are equal.
#include "tests/e2e/RunProgram.h"
#include "tests/lv2/Lv2TestHost.h"
#include "tests/lv2/TestSignal.h"

#include <gtest/gtest.h>

#include <lv2/atom/atom.h>

#include <sndfile.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace
{
constexpr int kRate = 44100;
constexpr size_t kFrames = 66150; // 1.5 s
// Frame 1024 of the LV2 render is compared with frame 0 of the VST render, which leaves 66150 -
// 1024 = 65126 frames to compare.
constexpr size_t kLatency = 1024;

std::string folder()
{
    // Made on the first call and kept, so every helper gets the same folder. The process id keeps
    // two runs at the same time out of each other's files.
    static const std::string path = []
    {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                          ("undulo-lv2apply-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    return path;
}

std::string inputFile()
{
    // Written once and read by both programs in every comparison, so a difference between renders
    // cannot come from the input.
    static const std::string path = []
    {
        const std::string file = folder() + "/in.wav";
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 1;
        // Float samples keep the test signal exactly; an integer format would round it.
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
        const std::vector<float> signal = testSignal(kFrames);
        sf_writef_float(out, signal.data(), static_cast<sf_count_t>(signal.size()));
        sf_close(out);
        return file;
    }();
    return path;
}

std::vector<float> readFile(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* in = sf_open(path.c_str(), SFM_READ, &info);
    // An unreadable file gives an empty vector, which the size checks in expectSameAfterLatency()
    // then report.
    if (!in)
        return {};
    // Counts every channel, so a stereo render would come out twice as long and fail the check
    // against kFrames.
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(in, samples.data(), info.frames);
    sf_close(in);
    return samples;
}

std::string number(float value)
{
    char text[32];
    // Nine significant digits are enough to bring a float back unchanged from text: 0.1f is
    // written as 0.100000001. With fewer, the two programs could start from slightly different
    // values.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

struct Render
{
    std::string name;
    std::vector<std::pair<std::string, float>> controls; // lv2apply -c SYMBOL VALUE
    std::string vstOptions;                              // undulo-host's options
};

// Each factory preset's values: lv2apply gets them as controls, undulo-host as the normalised
// values that a VST host sends for them.
std::vector<Render> presetRenders(Lv2World& world)
{
    std::vector<Render> renders;
    LilvNodes* presets = lilv_plugin_get_related(world.plugin(), world.uri(LV2_PRESETS__Preset));
    LILV_FOREACH(nodes, i, presets)
    {
        const LilvNode* preset = lilv_nodes_get(presets, i);
        // Loads the preset's own data into the world, where the state made next looks for its
        // label and port values.
        lilv_world_load_resource(world.world(), preset);
        LilvState* state =
            lilv_state_new_from_world(world.world(), world.uridMap().mapFeature(), preset);
        Render render{lilv_state_get_label(state), {}, ""};
        // lilv takes a plain C callback, so the lambda can capture nothing. What it needs goes
        // through the data pointer instead, and this stack object outlives the emitting call.
        struct Context
        {
            Render* render;
            Lv2World* world;
        } context{&render, &world};
        lilv_state_emit_port_values(
            state,
            [](const char* symbol, void* data, const void* value, uint32_t size, uint32_t type)
            {
                auto* c = static_cast<Context*>(data);
                // Every preset value is written as a decimal, which lilv gives as a float.
                EXPECT_EQ(type, c->world->uridMap().map(LV2_ATOM__Float)) << symbol;
                // A value of another size is left out; the preset then has fewer than six
                // controls, which the preset test catches.
                if (size != sizeof(float))
                    return;
                float plain;
                // Copied rather than cast, since the void pointer promises no alignment for a
                // float.
                std::memcpy(&plain, value, sizeof plain);
                c->render->controls.emplace_back(symbol, plain);
            },
            &context);
        lilv_state_free(state);
        renders.push_back(render);
    }
    lilv_nodes_free(presets);
    return renders;
}

// Finds the VST parameter index by asking each of the six control ports for its symbol. A symbol
// that none of them has gives -1, which the caller must check before using the index.
int32_t parameterOf(Lv2World& world, const std::string& symbol)
{
    for (int32_t i = 0; i < 6; ++i)
        if (symbol ==
            lilv_node_as_string(lilv_port_get_symbol(
                world.plugin(), lilv_plugin_get_port_by_index(world.plugin(), controlPort(i)))))
            return i;
    return -1;
}

// Renders the same input with both programs and compares the files frame by frame. A failed ASSERT
// leaves only this function, so a caller's loop still goes on to its next preset.
void expectSameAfterLatency(const std::string& name, const std::string& lv2Options,
                            const std::string& vstOptions)
{
    SCOPED_TRACE(name);
    const std::string lv2Out = folder() + "/lv2.wav";
    const std::string vstOut = folder() + "/vst.wav";
    // Setting LV2_PATH for this one command makes lv2apply look for the plugin in the bundle under
    // test and not among installed ones.
    const ProgramResult lv2 =
        runCommandLine("LV2_PATH=" UNDULO_LV2_PATH " lv2apply -i " + inputFile() + " -o " + lv2Out +
                       lv2Options + " urn:velmora:undulo");
    ASSERT_EQ(lv2.exitCode, 0) << lv2.output;
    const ProgramResult vst =
        runCommandLine(std::string(UNDULO_HOST_PATH) + " process " + UNDULO_PLUGIN_PATH + " " +
                       inputFile() + " " + vstOut + " --float" + vstOptions);
    ASSERT_EQ(vst.exitCode, 0) << vst.output;
    const std::vector<float> fromLv2 = readFile(lv2Out);
    const std::vector<float> fromVst = readFile(vstOut);
    ASSERT_EQ(fromLv2.size(), kFrames);
    ASSERT_EQ(fromVst.size(), kFrames);
    for (size_t i = 0; i < kLatency; ++i)
        ASSERT_EQ(fromLv2[i], 0.0f) << "frame " << i << " is inside the latency";
    float loudest = 0.0f;
    for (size_t i = kLatency; i < kFrames; ++i)
    {
        // Compares bits, not values: 0.0 and -0.0 count as different, and two identical NaNs as
        // equal.
        ASSERT_EQ(std::memcmp(&fromLv2[i], &fromVst[i - kLatency], sizeof(float)), 0)
            << "first difference at frame " << i - kLatency << ": " << fromLv2[i] << " vs "
            << fromVst[i - kLatency];
        loudest = std::max(loudest, std::fabs(fromVst[i - kLatency]));
    }
    // Two silent renders would also be equal, so the reference must contain audible signal.
    EXPECT_GT(loudest, 0.1f);
}

class Lv2ApplyTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can use the plugin
    // without checking it again.
    void SetUp() override { ASSERT_NE(m_world.plugin(), nullptr); }
    // Runs once after the last test of the suite, because the folder and its input file are shared
    // by all of them.
    static void TearDownTestSuite() { std::filesystem::remove_all(folder()); }
    Lv2World m_world;
};
} // namespace

TEST_F(Lv2ApplyTest, DefaultsRenderAsTheVstLibrary)
{
    expectSameAfterLatency("defaults", "", "");
}

TEST_F(Lv2ApplyTest, EveryFactoryPresetRendersAsTheVstLibraryWithTheSameValues)
{
    const std::vector<Render> renders = presetRenders(m_world);
    ASSERT_EQ(renders.size(), 10u);
    for (const Render& render : renders)
    {
        // One value for each parameter; with one missing, that parameter would be compared at its
        // default only.
        ASSERT_EQ(render.controls.size(), 6u) << render.name;
        std::string lv2Options;
        std::string vstOptions;
        for (const auto& [symbol, plain] : render.controls)
        {
            const int32_t index = parameterOf(m_world, symbol);
            ASSERT_GE(index, 0) << symbol;
            // The LV2 port takes the plain value, while the VST side takes the same value
            // normalised over the port's range and addressed by index.
            lv2Options += " -c " + symbol + " " + number(plain);
            vstOptions += " --norm " + std::to_string(index) + "=" +
                          number(normalizedOf(portRange(m_world, index), plain));
        }
        expectSameAfterLatency(render.name, lv2Options, vstOptions);
    }
}

TEST_F(Lv2ApplyTest, PresetValuesRenderAsTheVstProgramItself)
{
    // Where the values of a preset give the very values the program holds (all but "circular",
    // whose blend no single-precision port value reaches), the preset sounds as the program.
    const std::vector<Render> renders = presetRenders(m_world);
    // Preset label and the number of the VST program it is compared with.
    const std::vector<std::pair<std::string, int>> programs = {
        {"basic", 0}, {"wide", 1}, {"sea sick", 3}, {"out of space", 5}, {"goblin voice", 8}};
    for (const auto& [name, program] : programs)
    {
        std::string lv2Options;
        // A name that no preset has leaves the options empty. The check after the loop stops
        // there, as the render would otherwise use the port defaults.
        for (const Render& render : renders)
            if (render.name == name)
                for (const auto& [symbol, plain] : render.controls)
                    lv2Options += " -c " + symbol + " " + number(plain);
        ASSERT_FALSE(lv2Options.empty()) << name;
        // Here the VST side loads its own program and gets no single values, so the presets are
        // checked against what the library itself holds.
        expectSameAfterLatency(name, lv2Options, " --program " + std::to_string(program));
    }
}
