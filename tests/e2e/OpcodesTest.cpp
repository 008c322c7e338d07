/*
 * Sends opcodes to the plug-in's dispatcher and pins down the answers, along with what a call
 * writes into the caller's memory. The fixture builds a new PluginHost for each test, so no test
 * sees state left by another. Inside a test the calls share one instance, and later ones run on
 * whatever the earlier ones set. Several buffers and pointers get a known value beforehand, so
 * that a write, or the lack of one, shows.
 */
#include "tests/e2e/PluginHost.h"
#include "vst/Constants.h"
#include "vst/ERect.h"
#include "vst/VstSpeakerArrangement.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class OpcodesTest : public ::testing::Test
{
protected:
    PluginHost m_host;
};
} // namespace

TEST_F(OpcodesTest, EveryOpcodeAnswersAsDeclared)
{
    // The rows run from top to bottom on one instance, with a null pointer and an opt of 0.
    // effGetProgram expects 0 because nothing has selected another program yet, and the two
    // effMainsChanged rows switch processing on and then off again.
    struct Case
    {
        int32_t opcode;
        int32_t index;
        intptr_t value;
        intptr_t answer;
    } const cases[] = {
        {effOpen, 0, 0, 0},
        {effGetProgram, 0, 0, 0},
        {effIdentify, 0, 0, fourCharCode('N', 'v', 'E', 'f')},
        {effCanBeAutomated, 0, 0, 1},
        {effCanBeAutomated, kParamDelay, 0, 1},
        {effGetPlugCategory, 0, 0, 1},
        {effGetVstVersion, 0, 0, 2400},
        {effGetCurrentMidiProgram, 0, 0, -1},
        {effSetTotalSampleToProcess, 0, 777, 777},
        {effEditIdle, 0, 0, 0},
        {effEditClose, 0, 0, 0},
        {effSetEditKnobMode, 0, 2, 1}, // the editor stores the knob mode
        {effVendorSpecific, fourCharCode('s', 't', 'C', 'A'), fourCharCode('W', 'h', 'e', 'e'), 0},
        {effVendorSpecific, 1, fourCharCode('W', 'h', 'e', 'e'), 0},
        {effVendorSpecific, fourCharCode('s', 't', 'C', 'A'), 7, 0},
        {effSetBlockSize, 0, 512, 0},
        {effMainsChanged, 0, 1, 0},
        {effMainsChanged, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_host.dispatch(c.opcode, c.index, c.value), c.answer) << "opcode " << c.opcode;
    // The sample rate travels in opt, which the table has no column for, so this call stands
    // apart.
    EXPECT_EQ(m_host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f), 0);
}

TEST_F(OpcodesTest, DefaultsAnswerZeroAndWriteNothing)
{
    const int32_t zeroOpcodes[] = {
        effProcessEvents, effGetProgramNameIndexed, effGetInputProperties, effGetOutputProperties,
        effOfflineNotify, effOfflinePrepare, effOfflineRun, effProcessVarIo, effSetBypass,
        effGetProductString, effGetVendorVersion, effCanDo, effGetTailSize,
        effGetParameterProperties, effGetMidiProgramName, effGetMidiProgramCategory,
        effHasMidiProgramsChanged, effGetMidiKeyName, effBeginSetProgram, effEndSetProgram,
        effShellGetNextPlugin, effStartProcess, effStopProcess, effSetPanLaw, effBeginLoadBank,
        effBeginLoadProgram, effSetProcessPrecision, effGetNumMidiInputChannels,
        effGetNumMidiOutputChannels,
        // deprecated opcodes
        9, 16, 17, 18, 20, 21, 28, 30, 31, 32, 36, 37, 43, 46, 53, 54, 55, 57};
    for (int32_t opcode : zeroOpcodes)
    {
        // The buffer is a terminated string of 255 characters, so an opcode that reads its pointer
        // as text stops inside it. An opcode that wrote text would replace the first character,
        // even with an empty string.
        char buffer[256];
        std::memset(buffer, 'x', sizeof(buffer));
        buffer[255] = 0;
        EXPECT_EQ(m_host.dispatch(opcode, 0, 0, buffer), 0) << "opcode " << opcode;
        EXPECT_EQ(buffer[0], 'x') << "opcode " << opcode;
    }
    // The loop asked effCanDo about a meaningless text; a real capability name gets the same 0.
    char canDo[] = "receiveVstMidiEvent";
    EXPECT_EQ(m_host.dispatch(effCanDo, 0, 0, canDo), 0);

    // Both pointers start out non-null, so finding them null proves that the call wrote them
    // although it answers 0. The input's address goes in value and the output's in ptr.
    int marker = 0;
    void* input = &marker;
    void* output = &marker;
    EXPECT_EQ(
        m_host.dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&input), &output),
        0);
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(output, nullptr);
}

TEST_F(OpcodesTest, IdentityTexts)
{
    // No terminator is set here, so the string comparisons depend on the plug-in writing its own.
    char buffer[128];
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(m_host.dispatch(effGetEffectName, 0, 0, buffer), 1);
    EXPECT_STREQ(buffer, "Undulo");
    EXPECT_EQ(m_host.dispatch(effGetVendorString, 0, 0, buffer), 1);
    EXPECT_STREQ(buffer, "Velmora International");
    // The vendor text answers 1 even without a buffer, unlike the opcodes in the loop below.
    EXPECT_EQ(m_host.dispatch(effGetVendorString, 0, 0, nullptr), 1);
    // Text opcodes without a buffer answer 0.
    for (int32_t opcode : {effGetEffectName, effGetProgramName, effGetParamLabel,
                           effGetParamDisplay, effGetParamName, effSetProgramName})
        EXPECT_EQ(m_host.dispatch(opcode, 0, 0, nullptr), 0) << "opcode " << opcode;
}

TEST_F(OpcodesTest, VendorRectangleIsTakenAndLeftAlone)
{
    // Four different numbers make a swapped or overwritten field visible.
    ERect rect{1, 2, 300, 400};
    EXPECT_EQ(m_host.dispatch(effVendorSetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect.top, 1);
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.bottom, 300);
    EXPECT_EQ(rect.right, 400);
    EXPECT_EQ(m_host.dispatch(effVendorSetRect, 0, 0, nullptr), 0);
}

TEST_F(OpcodesTest, EditorRectangleAndKeys)
{
    // The plug-in fills in a pointer to a rectangle of its own, so the test passes the address of
    // a pointer and frees nothing. The editor has not been opened: its size of 189 by 250 must be
    // available before that.
    ERect* rect = nullptr;
    EXPECT_EQ(m_host.dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 250);
    EXPECT_EQ(rect->right, 189);
    // The plug-in declines the keys the editor offers it.
    EXPECT_EQ(m_host.dispatch(effEditKeyDown, 'a', 0, nullptr, 0.0f), 0);
    EXPECT_EQ(m_host.dispatch(effEditKeyUp, 'a', 0, nullptr, 0.0f), 0);
}

TEST_F(OpcodesTest, SpeakerArrangementIsAlwaysAccepted)
{
    // Mono in and stereo out do not match each other, yet the answer is 1.
    VstSpeakerArrangement mono{};
    mono.numChannels = 1;
    VstSpeakerArrangement stereo{};
    stereo.type = kSpeakerArrStereo;
    stereo.numChannels = 2;
    EXPECT_EQ(
        m_host.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), &stereo),
        1);
    // Accepting the arrangement does not change the channel counts: the effect stays at one input
    // and one output although two outputs were asked for.
    EXPECT_EQ(m_host.effect()->numInputs, 1);
    EXPECT_EQ(m_host.effect()->numOutputs, 1);
}

TEST_F(OpcodesTest, EditorOpensIdlesAndClosesOnAnyParent)
{
    // A null parent is refused with 0, and the rounds below show that opening still works
    // afterwards.
    EXPECT_EQ(m_host.dispatch(effEditOpen, 0, 0, nullptr), 0);
    int parent = 0; // the frame draws into memory: any parent handle will do
    // The second round checks that a closed editor can be opened again on the same instance.
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(m_host.dispatch(effEditOpen, 0, 0, &parent), 1);
        m_host.setParameter(kParamDelay, 0.25f);
        EXPECT_EQ(m_host.dispatch(effEditIdle), 0);
        // With the window open the keys still end with the plug-in, which declines them.
        EXPECT_EQ(m_host.dispatch(effEditKeyDown, 'a', 0, nullptr, 0.0f), 0);
        EXPECT_EQ(m_host.dispatch(effEditClose), 0);
    }
    // The delay has 249 steps: 0.25 * 249 = 62.25, which snaps to step 62.
    EXPECT_FLOAT_EQ(m_host.getParameter(kParamDelay), 62.0f / 249.0f);
}
