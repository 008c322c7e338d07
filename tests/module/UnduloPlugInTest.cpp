// The product's effect as the library wires it: with its editor, which defines the parameters.
#include "module/ProductWiring.h"
#include "platform/MessageBox.h"
#include "plugin/COpcodesBasis.h"
#include "tests/support/RecordingHost.h"
#include "vst/Opcodes.h"
#include "vst/VstSpeakerArrangement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace testhost;

namespace
{
// The product effect, recording what reaches its algorithm.
class RecordingPlugIn : public UnduloPlugIn
{
public:
    // setup() runs in this constructor's body, when the recording members exist and virtual calls
    // reach the overrides below. Called from the base constructor, it would miss them.
    RecordingPlugIn() : UnduloPlugIn(recordingHost, makeUnduloEditor) { setup(); }

    // Notes the rate and the block size in force at this moment, then lets the product create its
    // algorithm.
    void createAlgorithm(int32_t inputs, int32_t sampleRate, int32_t outputs) override
    {
        ++m_nCreated;
        m_nLastRate = sampleRate;
        m_nLastBlock = m_nBlockSize;
        UnduloPlugIn::createAlgorithm(inputs, sampleRate, outputs);
    }

    std::vector<std::pair<int32_t, float>> m_deliveries;
    int32_t m_nCreated = 0;
    int32_t m_nLastRate = 0;
    int32_t m_nLastBlock = 0;

protected:
    void deliverParameter(int32_t index, float plain) override
    {
        // Records the value limited to the parameter's range, while the base class gets it as it
        // came. A delay of 49.8 is therefore listed as 24.9.
        m_deliveries.emplace_back(index, getStore()->limitToRange(index, plain));
        UnduloPlugIn::deliverParameter(index, plain);
    }
};

// Drops the values but keeps order and repeats, so a parameter delivered twice would show up
// twice.
std::vector<int32_t> indexesOf(const std::vector<std::pair<int32_t, float>>& deliveries)
{
    std::vector<int32_t> indexes;
    for (const auto& d : deliveries)
        indexes.push_back(d.first);
    return indexes;
}

// Runs one mono block of constant input. The output is thrown away: callers look only at what the
// call delivered or created.
void process(CPluginBasis& effect, int32_t frames)
{
    std::vector<float> in(static_cast<size_t>(frames), 0.1f);
    std::vector<float> out(static_cast<size_t>(frames), 0.0f);
    float* inputs[] = {in.data()};
    float* outputs[] = {out.data()};
    effect.processReplacing(inputs, outputs, frames);
}

// Every delivered parameter, in the order the algorithm receives them.
const std::vector<int32_t> kAllInOrder = {kParamLfoShape, kParamLfoRate, kParamLfoDepth,
                                          kParamDelay,    kParamBlend,   kParamWet};
} // namespace

TEST(UnduloPlugIn, SetUpBuildsStoreEditorAndProgramsButNoAlgorithm)
{
    std::vector<std::string> messages;
    // Collects message boxes as text for the length of the test. The sink refers to the local
    // vector, so the previous one must be put back before that vector goes.
    platform::MessageSink previous =
        platform::setMessageSink([&](const char* title, const char* text)
                                 { messages.push_back(std::string(title) + text); });
    {
        RecordingPlugIn effect;
        EXPECT_NE(effect.getStore(), nullptr);
        EXPECT_NE(effect.getEditor(), nullptr);
        EXPECT_EQ(effect.getAeffect()->flags, 0x31);
        EXPECT_EQ(effect.getAlgorithm(), nullptr);
        EXPECT_EQ(effect.m_nCreated, 0);
        EXPECT_FALSE(effect.isReady());
        EXPECT_EQ(effect.getStore()->getCount(), kNumUnduloParams);
        char name[64] = {};
        effect.getProgramName(name);
        EXPECT_STREQ(name, "basic");
    }
    // The effect has already been destroyed at the end of the block above, so messages from its
    // destruction are collected as well.
    platform::setMessageSink(previous);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// A creation hands over what is marked at that moment, and the next processing call all six.
TEST(UnduloPlugIn, EveryRecreationDeliversTheMarkedValuesThenAllSixInOrder)
{
    RecordingPlugIn effect;
    VstSpeakerArrangement stereo{};
    stereo.type = kSpeakerArrStereo;
    stereo.numChannels = 2;
    const std::vector<int32_t> none;
    struct Step
    {
        const char* what;
        // What the host does before the processing call.
        std::function<void()> change;
        int32_t frames;
        // Creations counted since the effect was made, not for this step alone, read after the
        // step's first processing call.
        int32_t created;
        // Parameters delivered while the change runs, before any processing.
        std::vector<int32_t> atCreation;
    };
    // The steps share one effect and each starts from the state the last one left, so moving or
    // adding a step shifts the expected counts of those after it.
    const Step steps[] = {
        // Set-up marked every value.
        {"first resume", [&] { effect.resume(); }, 512, 1, kAllInOrder},
        {"second resume", [&] { effect.resume(); }, 512, 1, none},
        {"sample rate", [&] { effect.setSampleRate(48000.0f); }, 512, 2, none},
        {"resume after the rate",
         [&]
         {
             // The count goes from 2 to 4 in this step. The first creation finds nothing marked,
             // as the processing call before it took everything; the second, in resume(), finds
             // all six.
             effect.setSampleRate(44100.0f); // re-created at once, leaving every value marked
             effect.resume();                // and re-created once more
         },
         512, 4, kAllInOrder},
        {"block size",
         [&]
         {
             // Both calls together add a single creation, 4 to 5, where the rate change above
             // added two.
             effect.setBlockSize(256);
             effect.resume();
         },
         256, 5, none},
        {"values changed, then block size",
         [&]
         {
             // Wet is set before the rate, yet the rate is expected first: deliveries follow the
             // parameter order, not the order of the changes.
             effect.setParameter(kParamWet, 0.5f);
             effect.setParameter(kParamLfoRate, 0.5f);
             effect.setBlockSize(128);
             effect.resume();
         },
         128,
         6,
         {kParamLfoRate, kParamWet}},
        {"larger block", [] {}, 4096, 7, none},
        {"arrangement",
         [&]
         {
             // Stereo is requested on both sides, but the checks after the loop still expect one
             // algorithm channel and one output.
             effect.setSpeakerArrangement(&stereo, &stereo);
             effect.resume();
         },
         512, 8, none},
    };
    for (const Step& step : steps)
    {
        // Taken before the change, so that a creation during the change and one inside the
        // processing call both count as a re-creation.
        const int32_t createdBefore = effect.m_nCreated;
        effect.m_deliveries.clear();
        step.change();
        EXPECT_EQ(indexesOf(effect.m_deliveries), step.atCreation) << step.what;
        // Separates what the creation delivered from what the processing call delivers.
        effect.m_deliveries.clear();
        process(effect, step.frames);
        EXPECT_EQ(effect.m_nCreated, step.created) << step.what;
        // After a re-creation the processing call delivers all six, in order (an oversized
        // block's creation inside the call finds nothing marked).
        EXPECT_EQ(indexesOf(effect.m_deliveries),
                  effect.m_nCreated != createdBefore ? kAllInOrder : none)
            << step.what;
        // A second block of the same size must neither repeat a delivery nor find a value still
        // marked.
        effect.m_deliveries.clear();
        process(effect, step.frames);
        EXPECT_TRUE(effect.m_deliveries.empty()) << step.what << ": nothing changed since";
    }
    EXPECT_EQ(effect.m_nLastRate, 44100);
    // The 4096 frames of the oversized call stay the block size; the later arrangement step,
    // though it processes only 512, is created with it.
    EXPECT_EQ(effect.m_nLastBlock, 4096);
    EXPECT_EQ(effect.getAlgorithmChannels(), 1);
    EXPECT_EQ(effect.getAeffect()->numOutputs, 1);
}

TEST(UnduloPlugIn, OnlyChangesAreDeliveredAndNoneWhileAProgramLoads)
{
    RecordingPlugIn effect;
    effect.resume();
    // Takes up the values that set-up marked. Without this call they would mix with the changes
    // made below.
    process(effect, 512);
    effect.m_deliveries.clear();

    effect.setParameter(kParamBlend, 0.25f);
    effect.setParameter(kParamLfoRate, 0.5f);
    process(effect, 512);
    EXPECT_EQ(indexesOf(effect.m_deliveries), (std::vector<int32_t>{kParamLfoRate, kParamBlend}));
    // The second delivery is the blend: 0.25 normalised arrives as 25 in plain units.
    EXPECT_EQ(effect.m_deliveries[1].second, 25.0f);
    effect.m_deliveries.clear();

    // The internal parameter is never delivered.
    effect.setParameter(kParamReset, 1.0f);
    process(effect, 512);
    EXPECT_TRUE(effect.m_deliveries.empty());

    // While a program loads the processing path delivers nothing; afterwards it catches up.
    effect.getStore()->beginLoading();
    // The change is stored and stays marked during loading, which is why the block after
    // endLoading() delivers it without another setParameter().
    effect.setParameter(kParamLfoDepth, 0.1f);
    process(effect, 512);
    EXPECT_TRUE(effect.m_deliveries.empty());
    effect.getStore()->endLoading();
    process(effect, 512);
    EXPECT_EQ(indexesOf(effect.m_deliveries), (std::vector<int32_t>{kParamLfoDepth}));
}

TEST(UnduloPlugIn, DeliveredValuesStayInsideTheirRanges)
{
    RecordingPlugIn effect;
    effect.resume();
    process(effect, 512);
    effect.m_deliveries.clear();

    effect.setParameter(kParamDelay, 2.0f);             // 49.8 ms stored
    effect.setParameter(kParamLfoDepth, std::nanf("")); // NaN stored
    effect.setParameter(kParamWet, -1.0f);              // -100 % stored
    process(effect, 512);
    // Listed in parameter order, with each value at the nearest limit and NaN at 0. A NaN that got
    // through would fail the comparison, since it equals nothing, not even itself.
    const std::vector<std::pair<int32_t, float>> expected = {
        {kParamLfoDepth, 0.0f}, {kParamDelay, 24.9f}, {kParamWet, 0.0f}};
    EXPECT_EQ(effect.m_deliveries, expected);
    // The store keeps what it was given.
    EXPECT_EQ(effect.getParameter(kParamDelay), 2.0f);
    // Needs isnan(), because an equality check on NaN fails even when the value was kept.
    EXPECT_TRUE(std::isnan(effect.getParameter(kParamLfoDepth)));
}

// An arrangement without channels gives an algorithm for none; the declared output still gets
// silence with every call, never the host's old buffer.
TEST(UnduloPlugIn, AnArrangementWithoutChannelsPlaysSilence)
{
    // A negative count must be treated like zero: both end with an algorithm of no channels.
    for (int32_t channels : {0, -3})
    {
        RecordingPlugIn effect;
        VstSpeakerArrangement none{};
        none.type = kSpeakerArrEmpty;
        none.numChannels = channels;
        EXPECT_TRUE(effect.setSpeakerArrangement(&none, &none));
        effect.resume();
        EXPECT_EQ(effect.getAlgorithmChannels(), 0) << channels;
        // The effect is ready although its algorithm has no channels, so the calls below go
        // through a created algorithm.
        ASSERT_TRUE(effect.isReady());
        // The input is not silent, so passing it through would be noticed.
        std::vector<float> in(512, 0.5f);
        float* inputs[] = {in.data()};
        for (int32_t call = 0; call < 3; ++call)
        {
            // Filled afresh for each call with a value that silence cannot be mistaken for. If
            // only the first call cleared the buffer, the second would still show -7.
            std::vector<float> out(512, -7.0f);
            float* outputs[] = {out.data()};
            effect.processReplacing(inputs, outputs, 512);
            EXPECT_EQ(out, std::vector<float>(512, 0.0f)) << channels << ", call " << call;
        }
        // The same arrangement is refused when the output side is null.
        EXPECT_FALSE(effect.setSpeakerArrangement(&none, nullptr));
    }
}

TEST(UnduloPlugIn, DisplayTextsAndIdentity)
{
    RecordingPlugIn effect;
    struct Case
    {
        // The shape cases sit on both sides of each switch: 0.49 still reads Sin and 0.5 already
        // Rect, 1.49 still Rect and 1.5 already Tri. Numbers are shown with two decimals.
        int32_t index;
        float plain;
        const char* text;
    } const cases[] = {
        {kParamLfoShape, 0.0f, "Sin"},  {kParamLfoShape, 0.49f, "Sin"},
        {kParamLfoShape, 0.5f, "Rect"}, {kParamLfoShape, 1.49f, "Rect"},
        {kParamLfoShape, 1.5f, "Tri"},  {kParamLfoShape, 2.0f, "Tri"},
        {kParamDelay, 12.5f, "12.50"},  {kParamLfoRate, 0.2f, "0.20"},
        {kParamWet, 100.0f, "100.00"},
    };
    for (const Case& c : cases)
    {
        // Sets the plain value directly in the store, so the limits are tested without rounding
        // from a normalised value.
        effect.getStore()->setValue(c.index, c.plain);
        char text[512] = {};
        effect.getParameterDisplay(c.index, text);
        EXPECT_STREQ(text, c.text);
    }
    char text[512] = {};
    EXPECT_TRUE(effect.getEffectName(text));
    EXPECT_STREQ(text, "Undulo");
    EXPECT_TRUE(effect.getVendorString(text));
    EXPECT_STREQ(text, "Velmora International");
    // The product editor declines the wheel.
    EXPECT_EQ(effect.vendorSpecific(0x73744341, 0x57686565, nullptr, 1.0f), 0);
}

TEST(UnduloPlugIn, AutomationNoticesFromTheEffect)
{
    RecordingPlugIn effect;
    // Drops whatever the host was told during set-up, leaving only the notices of the two calls
    // below.
    clearHostCalls();
    effect.setParameterAutomated(kParamLfoDepth, 0.75f); // continuous: old value, then the new one
    effect.setParameterAutomated(kParamDelay, 0.2f);     // 249 steps: only the new value
    std::vector<std::pair<int32_t, float>> notices;
    // Keeps only the automation calls, in the order they reached the host, as index and normalised
    // value.
    for (const HostCall& call : hostCallsOf(audioMasterAutomate))
        notices.emplace_back(call.index, call.opt);
    // Two changes give three notices: the depth reports its old 0.5 before 0.75, the delay only
    // its new 0.2.
    const std::vector<std::pair<int32_t, float>> expected = {
        {kParamLfoDepth, 0.5f}, {kParamLfoDepth, 0.75f}, {kParamDelay, 0.2f}};
    EXPECT_EQ(notices, expected);
}
