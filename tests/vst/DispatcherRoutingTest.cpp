// The host's calls reaching the effect's operations, and what comes back.
#include "tests/support/RecordingHost.h"
#include "tests/vst/TestEffect.h"

#include "vst/VstAbi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace testhost;

namespace
{
// Plays the host against a recording effect: each test sends opcodes or uses the AEffect function
// pointers, then compares the answer with what the effect or its editor noted in public fields.
// The fixture builds a fresh effect for each test, and call() passes opcode, index, value, ptr and
// opt straight to the dispatcher. Because effClose makes the effect delete itself, a flag set by
// its destructor decides whether the fixture still has to free it. Calls in the other direction,
// from effect to host, are read back through hostCalls().
class Dispatcher : public ::testing::Test
{
protected:
    Dispatcher() : m_pEffect(new TestEffect(&recordingHost, &m_bDestroyed))
    {
        m_pEffect->m_pLifeEvents = &m_lifeEvents;
        // Drops whatever has been recorded up to here, so a test that counts host calls sees only
        // its own.
        clearHostCalls();
    }
    ~Dispatcher() override
    {
        // After effClose the pointer dangles, and a second delete would free the object twice.
        if (!m_bDestroyed)
            delete m_pEffect;
    }
    // Reads through m_pEffect, so it must not be used once effClose has run.
    AEffect* e() { return m_pEffect->getAeffect(); }
    intptr_t call(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                  float opt = 0.0f)
    {
        return e()->dispatcher(e(), opcode, index, value, ptr, opt);
    }
    // The effect takes ownership and deletes the editor with itself; the returned pointer is only
    // for looking at while the effect lives.
    TestEditor* attachEditor()
    {
        auto* pEditor = new TestEditor(m_pEffect);
        m_pEffect->setEditor(pEditor);
        return pEditor;
    }

    // Declared before m_pEffect, so it is already initialised when the constructor hands out its
    // address.
    bool m_bDestroyed = false;
    // Lives in the fixture because the effect's own call log is gone after effClose; members
    // outlast the destructor body, so a delete there can still append.
    std::vector<std::string> m_lifeEvents;
    TestEffect* m_pEffect;
};
} // namespace

TEST_F(Dispatcher, EffCloseRunsTheCloseHookThenDeletesTheObject)
{
    EXPECT_EQ(call(effClose), 1);
    EXPECT_TRUE(m_bDestroyed);
    // The close hook has to run while the object is still whole, hence the order is checked and
    // not just the presence of both events.
    EXPECT_EQ(m_lifeEvents, (std::vector<std::string>{"close", "destroyed"}));
}

TEST_F(Dispatcher, EffCloseDeletesTheEditorWithTheEffect)
{
    // Reports its own destruction through a flag outside the object, the only thing that can still
    // be read afterwards.
    struct Watched : TestEditor
    {
        Watched(AudioEffect* effect, bool* gone) : TestEditor(effect), m_pGone(gone) {}
        ~Watched() override { *m_pGone = true; }
        bool* m_pGone;
    };
    bool bEditorGone = false;
    m_pEffect->setEditor(new Watched(m_pEffect, &bEditorGone));
    EXPECT_EQ(call(effClose), 1);
    EXPECT_TRUE(bEditorGone);
}

TEST_F(Dispatcher, TrampolinesReachTheVirtualOperations)
{
    float in[4] = {1, 2, 3, 4};
    float out[4] = {};
    // There is one channel, so the address of a single buffer pointer serves as the channel array.
    float* pIn = in;
    float* pOut = out;
    e()->processReplacing(e(), &pIn, &pOut, 4);
    // The effect doubles its input: the last sample, 4, comes out as 8.
    EXPECT_EQ(out[3], 8.0f);
    e()->process(e(), &pIn, &pOut, 4);
    // Null buffers are fine here, as the test effect's double version only logs the call.
    e()->processDoubleReplacing(e(), nullptr, nullptr, 0);
    e()->setParameter(e(), 2, 0.75f);
    EXPECT_EQ(m_pEffect->m_nLastIndex, 2);
    EXPECT_EQ(m_pEffect->m_fLastValue, 0.75f);
    // The effect answers index times 0.125, so 3 gives 0.375; getParameter is not logged and is
    // therefore absent from the expected list.
    EXPECT_EQ(e()->getParameter(e(), 3), 0.375f);
    call(effOpen);
    // The value selects the operation: 1 resumes, 0 suspends.
    call(effMainsChanged, 0, 1);
    call(effMainsChanged, 0, 0);
    const std::vector<std::string> expected = {
        "processReplacing", "process", "processDoubleReplacing", "setParameter", "open",
        "resume",           "suspend"};
    EXPECT_EQ(m_pEffect->m_calls, expected);
}

TEST_F(Dispatcher, SampleRateAndBlockSizeArriveInOptAndValue)
{
    EXPECT_EQ(call(effSetSampleRate, 0, 0, nullptr, 48000.0f), 0);
    EXPECT_EQ(call(effSetBlockSize, 0, 512), 0);
    EXPECT_EQ(m_pEffect->getSampleRate(), 48000.0f);
    EXPECT_EQ(m_pEffect->getBlockSize(), 512);
}

TEST_F(Dispatcher, SetProgramAcceptsOnlyExistingPrograms)
{
    // The effect has 4 programs.
    const struct
    {
        // The cases share one effect and run in order: 3 is selected, 4 and -1 leave it at 3, then
        // 0 is accepted.
        intptr_t value;
        int32_t program;
    } cases[] = {{3, 3}, {4, 3}, {-1, 3}, {0, 0}, {intptr_t(1) << 32, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(call(effSetProgram, 0, c.value), 0);
        EXPECT_EQ(call(effGetProgram), c.program) << "value " << c.value;
    }
}

TEST_F(Dispatcher, ChunksSelectBankOrProgramByIndex)
{
    void* pData = nullptr;
    // Index 0 asks for the bank, which the effect answers with 16 bytes; index 1 asks for the
    // program, answered with 4.
    EXPECT_EQ(call(effGetChunk, 0, 0, &pData), 16);
    EXPECT_FALSE(m_pEffect->m_bLastPreset);
    // The host receives the effect's own buffer, not a copy.
    EXPECT_EQ(pData, m_pEffect->m_chunk);
    EXPECT_EQ(call(effGetChunk, 1, 0, &pData), 4);
    EXPECT_TRUE(m_pEffect->m_bLastPreset);

    unsigned char bytes[8] = {};
    // Here the value carries the byte size and ptr the data, while the index keeps its meaning.
    EXPECT_EQ(call(effSetChunk, 1, 8, bytes), 0);
    EXPECT_EQ(m_pEffect->m_pLastChunk, bytes);
    EXPECT_EQ(m_pEffect->m_nLastChunkSize, 8);
    EXPECT_TRUE(m_pEffect->m_bLastPreset);
    // A size beyond 32 bits must not wrap into a plausible small size.
    EXPECT_EQ(call(effSetChunk, 0, (intptr_t(1) << 32) + 8, bytes), 0);
    // Cut to 32 bits, the size would have become 8; the effect is given -1 instead.
    EXPECT_EQ(m_pEffect->m_nLastChunkSize, -1);
    EXPECT_FALSE(m_pEffect->m_bLastPreset);
}

TEST_F(Dispatcher, TextsAreCutAtTheHostBufferSizes)
{
    m_pEffect->m_bLongTexts = true;
    const struct
    {
        int32_t opcode;
        // The whole buffer with its terminator, so 24 leaves room for 23 characters.
        size_t size;
        // Operations without a result answer 0; those returning bool pass on the effect's true as
        // 1.
        intptr_t answer;
    } cases[] = {
        {effGetProgramName, 24, 0},  {effGetParamLabel, 8, 0},          {effGetParamDisplay, 8, 0},
        {effGetParamName, 8, 0},     {effGetProgramNameIndexed, 24, 1}, {effGetEffectName, 32, 1},
        {effGetVendorString, 64, 1}, {effGetProductString, 64, 1},
    };
    for (const auto& c : cases)
    {
        char text[128];
        // The marker shows which bytes were written, and 128 bytes leave room to see an overrun
        // even behind the largest size, 64.
        std::memset(text, '#', sizeof(text));
        EXPECT_EQ(call(c.opcode, 0, 0, text), c.answer) << "opcode " << c.opcode;
        // Of the effect's 63 characters a size of 8 keeps 7, while a size of 64 holds them all.
        EXPECT_EQ(std::strlen(text), c.size - 1) << "opcode " << c.opcode;
        for (size_t i = c.size; i < sizeof(text); ++i)
            ASSERT_EQ(text[i], '#') << "opcode " << c.opcode << " wrote byte " << i;
    }
}

TEST_F(Dispatcher, ShortTextsArriveWhole)
{
    struct Named : TestEffect
    {
        using TestEffect::TestEffect;
        void getParameterName(int32_t, char* text) override { std::strcpy(text, "Rate"); }
        bool getEffectName(char* name) override
        {
            std::strcpy(name, "Undulo");
            return true;
        }
    };
    // Lives on the stack, so it must never be sent effClose, which would delete it.
    Named effect(nullptr);
    AEffect* pE = effect.getAeffect();
    char text[32];
    // Without zeros in the buffer, the comparisons below hold only if the terminator is written
    // too.
    std::memset(text, '#', sizeof(text));
    pE->dispatcher(pE, effGetParamName, 1, 0, text, 0.0f);
    EXPECT_STREQ(text, "Rate");
    EXPECT_EQ(pE->dispatcher(pE, effGetEffectName, 0, 0, text, 0.0f), 1);
    EXPECT_STREQ(text, "Undulo");
}

TEST_F(Dispatcher, NullPointersAnswerZeroWithoutReachingTheEffect)
{
    // With an editor present, a zero from the editor opcodes must come from the null pointer and
    // not from a missing editor.
    attachEditor();
    // The text operations that return bool would now answer 1, so a zero cannot be theirs.
    m_pEffect->m_bLongTexts = true;
    VstSpeakerArrangement arrangement{};
    const struct
    {
        int32_t opcode;
        // Lets one speaker case supply a valid input here while its output in ptr stays null.
        intptr_t value;
    } cases[] = {
        {effSetProgramName, 0},
        {effGetProgramName, 0},
        {effGetParamLabel, 0},
        {effGetParamDisplay, 0},
        {effGetParamName, 0},
        {effEditGetRect, 0},
        {effEditOpen, 0},
        {effGetChunk, 0},
        {effSetChunk, 88},
        {effGetProgramNameIndexed, 0},
        {effSetSpeakerArrangement, 0},
        {effSetSpeakerArrangement, reinterpret_cast<intptr_t>(&arrangement)},
        {effGetEffectName, 0},
        {effGetProductString, 0},
        {effCanDo, 0},
        {effGetSpeakerArrangement, 0},
        {effBeginLoadBank, 0},
        {effBeginLoadProgram, 0},
        {effVendorSetRect, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call(c.opcode, 0, c.value, nullptr), 0) << "opcode " << c.opcode;
    // Every text operation of the effect counts itself, even for an empty answer, so zero means
    // none ran.
    EXPECT_EQ(m_pEffect->m_nTextCalls, 0);
    EXPECT_EQ(m_pEffect->m_nLastIndex, -1);
    EXPECT_EQ(m_pEffect->m_pLastChunk, nullptr);
    EXPECT_EQ(m_pEffect->m_pLastOutput, nullptr);
    EXPECT_EQ(static_cast<TestEditor*>(m_pEffect->getEditor())->m_nOpens, 0);
    // The vendor string is the one exception: its answer does not depend on a buffer.
    EXPECT_EQ(call(effGetVendorString, 0, 0, nullptr), 1);
}

TEST_F(Dispatcher, PointerOpcodesHandTheHostsDataOver)
{
    char name[] = "my program";
    EXPECT_EQ(call(effSetProgramName, 0, 0, name), 0);
    EXPECT_EQ(m_pEffect->m_programName, "my program");

    char number[] = "12,5";
    EXPECT_EQ(call(effString2Parameter, 4, 0, number), 1);
    EXPECT_EQ(m_pEffect->m_nLastIndex, 4);
    // The effect writes the X, so finding it here shows that the host's own buffer was passed on.
    EXPECT_EQ(number[0], 'X');
    // A null text reaches the operation, which decides the answer.
    EXPECT_EQ(call(effString2Parameter, 5, 0, nullptr), 1);
    // The index differs from the previous call's 4, which proves that this second call arrived.
    EXPECT_EQ(m_pEffect->m_nLastIndex, 5);

    VstSpeakerArrangement input{};
    VstSpeakerArrangement output{};
    // The input's address travels as an integer in value and the output's in ptr.
    EXPECT_EQ(call(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&input), &output), 1);
    EXPECT_EQ(m_pEffect->m_pLastInput, &input);
    EXPECT_EQ(m_pEffect->m_pLastOutput, &output);
}

TEST_F(Dispatcher, VendorRectOpcodeCopiesTheRecordAndLeavesTheHostsBytes)
{
    // Four different numbers, one of them negative, make a swapped field or a lost sign visible.
    const ERect source = {1, -2, 300, 400};
    ERect hostCopy = source;
    EXPECT_EQ(call(effVendorSetRect, 0, 0, &hostCopy), 1);
    EXPECT_EQ(std::memcmp(&hostCopy, &source, sizeof(source)), 0);
    const ERect& stored = m_pEffect->getVendorRect();
    EXPECT_EQ(stored.top, 1);
    EXPECT_EQ(stored.left, -2);
    EXPECT_EQ(stored.bottom, 300);
    EXPECT_EQ(stored.right, 400);
}

TEST_F(Dispatcher, EditorOpcodesReachTheEditor)
{
    TestEditor* pEditor = attachEditor();
    EXPECT_EQ(e()->flags & effFlagsHasEditor, effFlagsHasEditor);

    ERect* pRect = nullptr;
    EXPECT_EQ(call(effEditGetRect, 0, 0, &pRect), 1);
    EXPECT_EQ(pRect, &pEditor->m_rect);

    // Any address will do as the parent window, since it is only stored and compared.
    int parent = 0;
    EXPECT_EQ(call(effEditOpen, 0, 0, &parent), 1);
    EXPECT_EQ(pEditor->getSystemWindow(), &parent);
    EXPECT_EQ(call(effEditIdle), 0);
    EXPECT_EQ(call(effEditIdle), 0);
    EXPECT_EQ(pEditor->m_nIdles, 2);
    EXPECT_EQ(call(effEditClose), 0);
    EXPECT_EQ(pEditor->m_nCloses, 1);

    // The key code is assembled from three arguments: index gives the character, value the virtual
    // key and opt the modifier. The 0 is the test editor's false, whereas key-up answers true.
    EXPECT_EQ(call(effEditKeyDown, 'a', 7, nullptr, 3.0f), 0);
    EXPECT_EQ(pEditor->m_lastKey.character, 'a');
    EXPECT_EQ(pEditor->m_lastKey.virt, 7);
    EXPECT_EQ(pEditor->m_lastKey.modifier, 3);
    EXPECT_EQ(call(effEditKeyUp, 'b', 9, nullptr, 1.0f), 1);
    EXPECT_EQ(pEditor->m_lastKey.character, 'b');
    EXPECT_EQ(pEditor->m_lastKey.modifier, 1);
    // A modifier value that no byte holds is clamped, never converted out of range.
    EXPECT_EQ(call(effEditKeyUp, 'c', 0, nullptr, 1e9f), 1);
    EXPECT_EQ(pEditor->m_lastKey.modifier, 255);

    EXPECT_EQ(call(effSetEditKnobMode, 0, 2), 1);
    EXPECT_EQ(pEditor->m_nKnobMode, 2);
}

TEST_F(Dispatcher, EditorOpcodesWithoutAnEditorAnswerZero)
{
    // A marker that is never dereferenced; finding it unchanged shows that the host's pointer was
    // not written.
    ERect* pRect = reinterpret_cast<ERect*>(0x1);
    int parent = 0;
    EXPECT_EQ(call(effEditGetRect, 0, 0, &pRect), 0);
    EXPECT_EQ(pRect, reinterpret_cast<ERect*>(0x1));
    EXPECT_EQ(call(effEditOpen, 0, 0, &parent), 0);
    EXPECT_EQ(call(effEditClose), 0);
    EXPECT_EQ(call(effEditIdle), 0);
    EXPECT_EQ(call(effEditKeyDown, 'a'), 0);
    EXPECT_EQ(call(effSetEditKnobMode, 0, 1), 0);
}

TEST_F(Dispatcher, HostCallsCarryTheEffectAndArguments)
{
    m_pEffect->setParameterAutomated(1, 0.5f);
    m_pEffect->beginEdit(2);
    m_pEffect->endEdit(2);
    m_pEffect->sizeWindow(189, 250);
    const std::vector<HostCall> calls = hostCalls();
    // Stops the test on a wrong count, because the lines below index the list.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(m_pEffect->m_fLastValue, 0.5f);
    for (const HostCall& call : calls)
        EXPECT_EQ(call.effect, e());
    EXPECT_EQ(calls[0].opcode, audioMasterAutomate);
    EXPECT_EQ(calls[0].index, 1);
    EXPECT_EQ(calls[0].opt, 0.5f);
    EXPECT_EQ(calls[1].opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls[1].index, 2);
    EXPECT_EQ(calls[2].opcode, audioMasterEndEdit);
    EXPECT_EQ(calls[2].index, 2);
    EXPECT_EQ(calls[3].opcode, audioMasterSizeWindow);
    // The width travels in the index and the height in the value.
    EXPECT_EQ(calls[3].index, 189);
    EXPECT_EQ(calls[3].value, 250);
}

TEST_F(Dispatcher, MasterVersionFallsBackToOneForASilentHost)
{
    // Three outcomes are kept apart: a host's real answer is passed through, an answer of 0
    // becomes 1, and having no host callback gives 0.
    EXPECT_EQ(m_pEffect->getMasterVersion(), 2400);
    setVersionAnswer(0);
    EXPECT_EQ(m_pEffect->getMasterVersion(), 1);
    TestEffect lonely(nullptr);
    EXPECT_EQ(lonely.getMasterVersion(), 0);
    lonely.setParameterAutomated(0, 1.0f); // no host: only the parameter changes
    EXPECT_EQ(lonely.m_fLastValue, 1.0f);
}
