// A small effect and editor on the VST bases that record what reaches them, for the
// dispatcher and trampoline tests.
#pragma once

#include "vst/AEffEditor.h"
#include "vst/AudioEffectX.h"

#include <string>
#include <vector>

// Notes every call in public fields that the tests read directly, and returns fixed answers from
// which a test can tell which operation ran. The editor keeps counters and last arguments, and
// passes open and close on to its base first. The effect logs its processing and state calls by
// name in order; since that log dies with the object, close and destruction also go to a flag and
// a list owned by the test. Text operations share one helper, which either writes an empty string
// or fills 63 characters.
class TestEditor : public AEffEditor
{
public:
    explicit TestEditor(AudioEffect* effect) : AEffEditor(effect) {}

    bool getRect(ERect** rect) override
    {
        *rect = &m_rect;
        return true;
    }
    bool open(void* ptr) override
    {
        // The base keeps the parent window, which getSystemWindow() then returns.
        AEffEditor::open(ptr);
        ++m_nOpens;
        return true;
    }
    void close() override
    {
        AEffEditor::close();
        ++m_nCloses;
    }
    void idle() override { ++m_nIdles; }
    bool onKeyDown(VstKeyCode& keyCode) override
    {
        m_lastKey = keyCode;
        // The opposite of the answer in onKeyUp, so that the dispatcher's result can be traced to
        // the right method.
        return false;
    }
    bool onKeyUp(VstKeyCode& keyCode) override
    {
        m_lastKey = keyCode;
        return true;
    }
    bool onWheel(float distance) override
    {
        m_fWheel = distance;
        return true;
    }
    bool setKnobMode(int32_t mode) override
    {
        m_nKnobMode = mode;
        return true;
    }

    // In the order top, left, bottom, right: 189 wide and 250 high.
    ERect m_rect = {0, 0, 250, 189};
    int m_nOpens = 0;
    int m_nCloses = 0;
    int m_nIdles = 0;
    VstKeyCode m_lastKey = {0, 0, 0};
    float m_fWheel = 0.0f;
    // No test sends -1, so it means that no mode has arrived.
    int32_t m_nKnobMode = -1;
};

// Answers like a plain AudioEffectX unless a test switches on the long texts, which fill
// every text operation with 63 characters (what a stored name may hold).
class TestEffect : public AudioEffectX
{
public:
    // Four programs and three parameters; the dispatcher tests rely on 3 being the last program.
    explicit TestEffect(audioMasterCallback host, bool* pDestroyed = nullptr)
        : AudioEffectX(host, 4, 3), m_pDestroyed(pDestroyed)
    {
    }
    ~TestEffect() override
    {
        // This body runs before the base destructors, so the flag is set while the base part still
        // exists.
        if (m_pDestroyed)
            *m_pDestroyed = true;
        if (m_pLifeEvents)
            m_pLifeEvents->push_back("destroyed");
    }

    void processReplacing(float** inputs, float** outputs, int32_t frames) override
    {
        // Only the first channel is read and written, so one valid buffer on each side is enough.
        for (int32_t i = 0; i < frames; ++i)
            outputs[0][i] = 2.0f * inputs[0][i];
        m_calls.push_back("processReplacing");
    }
    void process(float**, float**, int32_t) override { m_calls.push_back("process"); }
    void processDoubleReplacing(double**, double**, int32_t) override
    {
        m_calls.push_back("processDoubleReplacing");
    }
    void setParameter(int32_t index, float value) override
    {
        m_nLastIndex = index;
        m_fLastValue = value;
        m_calls.push_back("setParameter");
    }
    // Multiples of 0.125 are exact in a float, so tests may compare with ==.
    float getParameter(int32_t index) override { return 0.125f * static_cast<float>(index); }
    void open() override { m_calls.push_back("open"); }
    void close() override
    {
        m_calls.push_back("close");
        if (m_pLifeEvents)
            m_pLifeEvents->push_back("close");
    }
    void suspend() override { m_calls.push_back("suspend"); }
    void resume() override { m_calls.push_back("resume"); }
    // A std::string cannot be assigned from a null pointer, so the caller has to stop a null name
    // before it gets here.
    void setProgramName(const char* name) override { m_programName = name; }
    // Lends the member buffer, which stays valid only as long as the effect. The two sizes tell a
    // program (4) from a bank (16).
    int32_t getChunk(void** data, bool isPreset) override
    {
        *data = m_chunk;
        m_bLastPreset = isPreset;
        return isPreset ? 4 : 16;
    }
    // Remembers the pointer without reading through it, so odd sizes such as -1 do no harm.
    int32_t setChunk(const void* data, int32_t byteSize, bool isPreset) override
    {
        m_pLastChunk = data;
        m_nLastChunkSize = byteSize;
        m_bLastPreset = isPreset;
        return 0;
    }
    bool string2parameter(int32_t index, char* text) override
    {
        m_nLastIndex = index;
        // Null is let through by the dispatcher for this operation, so it has to be checked here.
        if (text)
            text[0] = 'X'; // the host's buffer is the one handed over
        return true;
    }
    bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override
    {
        m_pLastInput = input;
        m_pLastOutput = output;
        return true;
    }

    // Text operations: empty answers unless m_bLongTexts.
    void getProgramName(char* name) override { fill(name, 'p'); }
    // Each text operation fills with a letter of its own, so a result shows where it came from.
    void getParameterLabel(int32_t, char* label) override { fill(label, 'l'); }
    void getParameterDisplay(int32_t, char* text) override { fill(text, 'd'); }
    void getParameterName(int32_t, char* text) override { fill(text, 'n'); }
    bool getProgramNameIndexed(int32_t, int32_t, char* text) override
    {
        fill(text, 'i');
        return m_bLongTexts;
    }
    bool getEffectName(char* name) override
    {
        fill(name, 'e');
        return m_bLongTexts;
    }
    bool getVendorString(char* text) override
    {
        fill(text, 'v');
        return m_bLongTexts;
    }
    bool getProductString(char* text) override
    {
        fill(text, 'r');
        return m_bLongTexts;
    }

    // With long texts on, the buffer must hold 64 bytes: 63 characters and the terminator.
    void fill(char* text, char c)
    {
        // Counted before the branch, so that empty answers show up as well.
        ++m_nTextCalls;
        if (!m_bLongTexts)
        {
            text[0] = 0;
            return;
        }
        std::string s(63, c);
        // std::string::copy adds no terminator; the next line does.
        s.copy(text, s.size());
        text[s.size()] = 0;
    }

    using AudioEffect::callHost;
    using AudioEffect::m_effect;

    // Null when nobody watches the destruction; otherwise it must outlive the effect.
    bool* m_pDestroyed;
    // Outlives the effect: close and destruction are recorded here too, in their order.
    std::vector<std::string>* m_pLifeEvents = nullptr;
    bool m_bLongTexts = false;
    int m_nTextCalls = 0;
    std::vector<std::string> m_calls;
    // Below every valid index, so it shows that no parameter call has come in.
    int32_t m_nLastIndex = -1;
    float m_fLastValue = -1.0f;
    std::string m_programName;
    unsigned char m_chunk[16] = {};
    const void* m_pLastChunk = nullptr;
    int32_t m_nLastChunkSize = 0;
    bool m_bLastPreset = false;
    VstSpeakerArrangement* m_pLastInput = nullptr;
    VstSpeakerArrangement* m_pLastOutput = nullptr;
};

// An effect that overrides nothing it need not: the defaults as a host sees them.
class PlainEffect : public AudioEffectX
{
public:
    // Has no host callback, so it can be built without a recording host.
    PlainEffect() : AudioEffectX(nullptr, 1, 1) {}
    void processReplacing(float**, float**, int32_t) override {}
};
