// A small VST 2.x effect for the host tests: output = gain * input delayed by 1 ms + offset.
// The delay makes the latency known (sampleRate / 1000 frames after resume) and keeps state
// per instance, so a host that mixed channels into one instance would show it. Built with
// TEST_INTERRUPT_ON_CLOSE, an instance that has processed audio sends its own process SIGINT
// when it is closed (after the host has put its output in place) and gives the host's watcher
// time to take the signal before it returns: an interrupt at a moment a test can rely on.
// Built with TEST_CHECK_OVERLAP, making, opening, resuming and closing an instance each take a
// few milliseconds, and one that meets another of them under way says so on standard error: a
// host must not make, set up or close two instances at once (their processing may overlap).
#include "vst/AudioEffectX.h"
#include "vst/Constants.h"
#include "vst/Opcodes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef TEST_INTERRUPT_ON_CLOSE
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#endif

#ifdef TEST_CHECK_OVERLAP
#include <atomic>
#include <chrono>
#include <thread>
#endif

namespace
{
#ifdef TEST_CHECK_OVERLAP
std::atomic<int> g_nCallsUnderWay{0};

// Held for the length of one making, opening, resuming or closing call.
class CCallUnderWay
{
public:
    CCallUnderWay()
    {
        if (g_nCallsUnderWay.fetch_add(1) > 0)
            std::fputs("test plug-in: two set-up or closing calls at once\n", stderr);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    ~CCallUnderWay() { g_nCallsUnderWay.fetch_sub(1); }
    CCallUnderWay(const CCallUnderWay&) = delete;
    CCallUnderWay& operator=(const CCallUnderWay&) = delete;
};
#define TEST_CALL_UNDER_WAY const CCallUnderWay callUnderWay
#else
#define TEST_CALL_UNDER_WAY
#endif

struct Program
{
    const char* name;
    float gain;
    float offset;
};

constexpr Program kPrograms[] = {{"unity", 1.0f, 0.0f}, {"double", 2.0f, 0.0f}};
constexpr int32_t kProgramCount = 2;
constexpr int32_t kParamCount = 2;
constexpr float kMaxGain = 4.0f;

#ifdef TEST_INTERRUPT_ON_CLOSE
// Whether a signal sent to the whole process is still waiting for a thread to take it.
bool isProcessSignalPending(int signal)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("ShdPnd:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

void interruptOwnProcess()
{
    ::kill(::getpid(), SIGINT);
    for (int i = 0; i < 1000 && isProcessSignalPending(SIGINT); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The watcher has taken it: a host that ends on it does so well within this.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}
#endif

class CTestDelay : public AudioEffectX
{
public:
#ifdef TEST_INTERRUPT_ON_CLOSE
    ~CTestDelay() override
    {
        if (m_bProcessed)
            interruptOwnProcess();
    }
#endif
#ifdef TEST_CHECK_OVERLAP
    ~CTestDelay() override
    {
        TEST_CALL_UNDER_WAY;
    }
    void open() override
    {
        TEST_CALL_UNDER_WAY;
    }
#endif
    explicit CTestDelay(audioMasterCallback host) : AudioEffectX(host, kProgramCount, kParamCount)
    {
        setUniqueID(fourCharCode('T', 'D', 'l', 'y'));
        setNumInputs(1);
        setNumOutputs(1);
        canProcessReplacing();
        setProgram(0);
    }

    void resume() override
    {
        TEST_CALL_UNDER_WAY;
        m_nLatency = static_cast<int32_t>(getSampleRate() / 1000.0f);
        m_delay.assign(static_cast<size_t>(m_nLatency) + 1, 0.0f);
        m_nWrite = 0;
        setInitialDelay(m_nLatency);
    }

    void processReplacing(float** inputs, float** outputs, int32_t frames) override
    {
        if (m_delay.empty())
            return;
        m_bProcessed = true;
        const size_t nSize = m_delay.size();
        for (int32_t i = 0; i < frames; ++i)
        {
            m_delay[m_nWrite] = inputs[0][i];
            const size_t nRead = (m_nWrite + 1) % nSize; // m_nLatency frames back
            outputs[0][i] = m_fGain * m_delay[nRead] + m_fOffset;
            m_nWrite = nRead;
        }
    }

    void setProgram(int32_t program) override
    {
        AudioEffect::setProgram(program);
        m_fGain = kPrograms[program].gain;
        m_fOffset = kPrograms[program].offset;
    }
    void getProgramName(char* name) override
    {
        std::strcpy(name, kPrograms[getProgram()].name);
    }

    void setParameter(int32_t index, float value) override
    {
        if (index == 0)
            m_fGain = value * kMaxGain;
        else if (index == 1)
            m_fOffset = value * 2.0f - 1.0f;
    }
    float getParameter(int32_t index) override
    {
        return index == 0 ? m_fGain / kMaxGain : (m_fOffset + 1.0f) / 2.0f;
    }
    void getParameterName(int32_t index, char* text) override
    {
        std::strcpy(text, index == 0 ? "Gain" : "Offset");
    }
    void getParameterLabel(int32_t index, char* text) override
    {
        std::strcpy(text, index == 0 ? "x" : "");
    }
    void getParameterDisplay(int32_t index, char* text) override
    {
        std::snprintf(text, kVstMaxParamStrLen, "%.2f", index == 0 ? m_fGain : m_fOffset);
    }
    // The plain value: gain 0 to 4, offset -1 to 1; a text without a number is refused.
    bool string2parameter(int32_t index, char* text) override
    {
        char* pEnd = nullptr;
        const float fValue = std::strtof(text, &pEnd);
        if (pEnd == text)
            return false;
        if (index == 0)
            m_fGain = fValue < 0.0f ? 0.0f : (fValue > kMaxGain ? kMaxGain : fValue);
        else
            m_fOffset = fValue < -1.0f ? -1.0f : (fValue > 1.0f ? 1.0f : fValue);
        return true;
    }

    // Text entry, answered the VST 2.x way: a null text is the question whether there is one.
    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                        float opt) override
    {
        if (opcode == effString2Parameter && !ptr)
            return 1;
        return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    }

    bool getEffectName(char* name) override
    {
        std::strcpy(name, "Test Delay");
        return true;
    }
    bool getVendorString(char* text) override
    {
        std::strcpy(text, "Undulo Tests");
        return true;
    }
    int32_t getPlugCategory() override
    {
        return kPlugCategEffect;
    }

private:
    float m_fGain = 1.0f;
    float m_fOffset = 0.0f;
    int32_t m_nLatency = 0;
    std::vector<float> m_delay;
    size_t m_nWrite = 0;
    bool m_bProcessed = false;
};

AEffect* createEffect(audioMasterCallback host)
{
    if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    TEST_CALL_UNDER_WAY;
    return (new CTestDelay(host))->getAeffect();
}
} // namespace

#ifdef TEST_PLUGIN_MAIN_ONLY
// Older hosts look for main; this build exports only that name.
extern "C" __attribute__((visibility("default"))) AEffect*
testPluginMain(audioMasterCallback host) __asm__("main");
extern "C" AEffect* testPluginMain(audioMasterCallback host)
{
    return createEffect(host);
}
#else
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
    return createEffect(host);
}
#endif
