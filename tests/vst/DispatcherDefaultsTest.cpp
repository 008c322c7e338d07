// What a host sees from an effect that keeps the base classes' defaults.
#include "tests/vst/TestEffect.h"

#include "vst/VstAbi.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Goes through the descriptor's function pointer as a host does, so the C entry point is tested
// along with the virtual methods behind it.
intptr_t call(AEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0,
              void* ptr = nullptr, float opt = 0.0f)
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// One row of the table below: the value sent with an opcode and the answer expected. Index 0 and a
// null pointer go with every row.
struct DefaultCase
{
    int32_t opcode;
    intptr_t value;
    intptr_t answer;
};
} // namespace

TEST(DispatcherDefaults, OpcodesWithoutPointersAnswerTheListedValues)
{
    PlainEffect effect;
    AEffect* e = effect.getAeffect();
    // The non-zero answers are the identification code, 1 for automation, the version 2400, -1 for
    // no current MIDI program and the sample total, which is echoed back. The closing 9999 checks
    // that an unknown opcode also gets 0. All rows run on one effect, one after the other.
    const DefaultCase cases[] = {
        {effOpen, 0, 0},
        {effGetProgram, 0, 0},
        {effIdentify, 0, fourCharCode('N', 'v', 'E', 'f')},
        {effProcessEvents, 0, 0},
        {effCanBeAutomated, 0, 1},
        {effGetInputProperties, 0, 0},
        {effGetOutputProperties, 0, 0},
        {effGetPlugCategory, 0, 0},
        {effOfflineNotify, 0, 0},
        {effOfflinePrepare, 0, 0},
        {effOfflineRun, 0, 0},
        {effProcessVarIo, 0, 0},
        {effSetBypass, 1, 0},
        {effGetVendorVersion, 0, 0},
        {effVendorSpecific, 0, 0},
        {effGetTailSize, 0, 0},
        {effGetParameterProperties, 0, 0},
        {effGetVstVersion, 0, 2400},
        {effEditKeyDown, 0, 0},
        {effEditKeyUp, 0, 0},
        {effSetEditKnobMode, 2, 0},
        {effEditGetRect, 0, 0},
        {effGetMidiProgramName, 0, 0},
        {effGetCurrentMidiProgram, 0, -1},
        {effGetMidiProgramCategory, 0, 0},
        {effHasMidiProgramsChanged, 0, 0},
        {effGetMidiKeyName, 0, 0},
        {effBeginSetProgram, 0, 0},
        {effEndSetProgram, 0, 0},
        {effShellGetNextPlugin, 0, 0},
        {effStartProcess, 0, 0},
        {effStopProcess, 0, 0},
        {effSetTotalSampleToProcess, 48000, 48000},
        {effSetPanLaw, 0, 0},
        {effSetProcessPrecision, 1, 0},
        {effGetNumMidiInputChannels, 0, 0},
        {effGetNumMidiOutputChannels, 0, 0},
        // Deprecated opcodes.
        {effGetVu, 0, 0},
        {effEditDraw, 0, 0},
        {effEditMouse, 0, 0},
        {effEditKey, 0, 0},
        {effEditTop, 0, 0},
        {effEditSleep, 0, 0},
        {effGetNumProgramCategories, 0, 0},
        {effCopyProgram, 0, 0},
        {effConnectInput, 0, 0},
        {effConnectOutput, 0, 0},
        {effGetCurrentPosition, 0, 0},
        {effGetDestinationBuffer, 0, 0},
        {effSetBlockSizeAndSampleRate, 0, 0},
        {effGetErrorText, 0, 0},
        {effIdle, 0, 0},
        {effGetIcon, 0, 0},
        {effSetViewPosition, 0, 0},
        {effKeysRequired, 0, 0},
        {9999, 0, 0},
    };
    // A failed row does not stop the loop, so one run reports every opcode that differs.
    for (const DefaultCase& c : cases)
        EXPECT_EQ(call(e, c.opcode, 0, c.value), c.answer) << "opcode " << c.opcode;
}

TEST(DispatcherDefaults, TextOpcodesAnswerZeroAndWriteNothing)
{
    PlainEffect effect;
    AEffect* e = effect.getAeffect();
    for (int32_t opcode :
         {effGetProgramNameIndexed, effGetEffectName, effGetVendorString, effGetProductString})
    {
        char text[80];
        // The filler exposes any write: even an empty string would replace the first '#' with its
        // terminating zero.
        std::memset(text, '#', sizeof(text));
        EXPECT_EQ(call(e, opcode, 0, 0, text), 0) << "opcode " << opcode;
        EXPECT_EQ(text[0], '#') << "opcode " << opcode;
    }
    // The base class answers 0 to a common capability name just as it does to an arbitrary one
    // below.
    char canDo[] = "receiveVstMidiEvent";
    EXPECT_EQ(call(e, effCanDo, 0, 0, canDo), 0);
    char other[] = "anything else";
    EXPECT_EQ(call(e, effCanDo, 0, 0, other), 0);
}

TEST(DispatcherDefaults, GetSpeakerArrangementWritesNullIntoBothPointers)
{
    PlainEffect effect;
    VstSpeakerArrangement dummy{};
    // Both pointers start out non-null, so finding null afterwards proves that the call wrote
    // them.
    VstSpeakerArrangement* pInput = &dummy;
    VstSpeakerArrangement* pOutput = &dummy;
    // The address of the input pointer travels as an integer in value, that of the output pointer
    // in ptr. Both are written even though the answer is 0.
    EXPECT_EQ(call(effect.getAeffect(), effGetSpeakerArrangement, 0,
                   reinterpret_cast<intptr_t>(&pInput), &pOutput),
              0);
    EXPECT_EQ(pInput, nullptr);
    EXPECT_EQ(pOutput, nullptr);
}

TEST(DispatcherDefaults, DescriptorAndMembersAtConstruction)
{
    PlainEffect effect;
    const AEffect* e = effect.getAeffect();
    EXPECT_EQ(e->magic, 0x56737450);
    // The way back from the C descriptor to the C++ object, which a call arriving with only the
    // descriptor needs.
    EXPECT_EQ(e->object, &effect);
    EXPECT_EQ(e->numPrograms, 1);
    EXPECT_EQ(e->numParams, 1);
    EXPECT_EQ(e->flags, 0);
    EXPECT_EQ(e->initialDelay, 0);
    EXPECT_EQ(e->ioRatio, 1.0f);
    EXPECT_EQ(e->version, 1);
    EXPECT_EQ(e->user, nullptr);
    EXPECT_NE(e->dispatcher, nullptr);
    EXPECT_NE(e->process, nullptr);
    EXPECT_NE(e->processReplacing, nullptr);
    EXPECT_NE(e->processDoubleReplacing, nullptr);
    EXPECT_NE(e->setParameter, nullptr);
    EXPECT_NE(e->getParameter, nullptr);
    // The first 56 bytes of `future` must be zeroed, not left with whatever the memory held.
    const char zeros[56] = {};
    EXPECT_EQ(std::memcmp(e->future, zeros, sizeof(zeros)), 0);
    EXPECT_EQ(effect.getSampleRate(), 44100.0f);
    EXPECT_EQ(effect.getBlockSize(), 1024);
    EXPECT_EQ(effect.getProgram(), 0);
    EXPECT_EQ(effect.getEditor(), nullptr);
    const ERect& rect = effect.getVendorRect();
    // The OR is zero only if all four edges are zero; a single edge of 300 or -2 would leave bits
    // set.
    EXPECT_EQ(rect.top | rect.left | rect.bottom | rect.right, 0);
}

TEST(DispatcherDefaults, DescriptorSettersChangeTheFlagsAndFields)
{
    PlainEffect effect;
    effect.setUniqueID(fourCharCode('U', 'D', 'L', '1'));
    effect.setNumInputs(2);
    effect.setNumOutputs(3);
    effect.canProcessReplacing();
    effect.programsAreChunks();
    effect.canDoubleReplacing();
    effect.setInitialDelay(1024);
    // The effect takes the editor over and deletes it later. No separate call announces it:
    // setEditor() itself must raise the editor flag checked below.
    effect.setEditor(new AEffEditor(&effect));
    const AEffect* e = effect.getAeffect();
    // The first character lands in the highest byte: 'U' is 0x55, 'D' 0x44, 'L' 0x4C and '1' 0x31.
    EXPECT_EQ(e->uniqueID, 0x55444C31);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 3);
    EXPECT_EQ(e->initialDelay, 1024);
    EXPECT_EQ(e->flags, effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks |
                            effFlagsCanDoubleReplacing);
    effect.canDoubleReplacing(false);
    // 0x31 is 0x01 + 0x10 + 0x20, the editor, replacing and chunk flags. Clearing one capability
    // must leave the others alone, and the change shows through the pointer fetched earlier.
    EXPECT_EQ(e->flags, 0x31);
}

TEST(DispatcherDefaults, BaseEditorAnswersNothing)
{
    PlainEffect effect;
    auto* pEditor = new AEffEditor(&effect);
    effect.setEditor(pEditor);
    AEffect* e = effect.getAeffect();
    // A marker that is never dereferenced. The base editor has no rectangle to give, yet the
    // host's pointer must be set to null and not left as it was.
    ERect* pRect = reinterpret_cast<ERect*>(0x1);
    EXPECT_EQ(call(e, effEditGetRect, 0, 0, &pRect), 0);
    EXPECT_EQ(pRect, nullptr);
    // Only the address matters: it stands in for the host's window.
    int parent = 0;
    EXPECT_EQ(call(e, effEditOpen, 0, 0, &parent), 0);
    // The base editor counts as open and remembers the window although opening answered 0, so the
    // answer alone does not tell its state.
    EXPECT_TRUE(pEditor->isOpen());
    EXPECT_EQ(pEditor->getSystemWindow(), &parent);
    EXPECT_EQ(call(e, effEditClose), 0);
    EXPECT_FALSE(pEditor->isOpen());
    EXPECT_EQ(pEditor->getEffect(), &effect);
}
