// A small VST 2.x effect for the host tests that behaves as most third-party plug-ins do: no
// text entry, two inputs (or one, with TEST_ONE_INPUT) and two outputs, no chunks. Its Mode
// mixes the channels, so a host that split a stereo file over two instances would show it:
// Normal passes L and R, Swap crosses them, Mono gives both their mean; Level scales by 0 to
// 2. With one input, the outputs are level * in and -level * in. With TEST_SIDE_CHAIN it has
// two inputs and one output, as compressors with a side chain have: out = level * in0 + in1.
// With TEST_COUNT_INSTANCES the entry point says on standard error each time it makes one, and
// makes no more than TEST_PLUGIN_INSTANCES says, when set.
#include "vst/AudioEffectX.h"
#include "vst/Constants.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int32_t kParamCount = 2;
constexpr int32_t kProgramCount = 2;
const char* const kModes[] = {"Normal", "Swap", "Mono"};

struct Program
{
    char name[kVstMaxProgNameLen];
    float values[kParamCount]; // mode, level (normalised)
};

class CTestStereo : public AudioEffectX
{
public:
    explicit CTestStereo(audioMasterCallback host)
        : AudioEffectX(host, kProgramCount, kParamCount), m_programs{{"Straight", {0.0f, 0.5f}},
                                                                     {"Crossed", {0.5f, 0.25f}}}
    {
        setUniqueID(fourCharCode('T', 'S', 't', 'r'));
#if defined(TEST_ONE_INPUT)
        setNumInputs(1);
        setNumOutputs(2);
#elif defined(TEST_SIDE_CHAIN)
        setNumInputs(2);
        setNumOutputs(1);
#else
        setNumInputs(2);
        setNumOutputs(2);
#endif
        canProcessReplacing();
    }

    void processReplacing(float** inputs, float** outputs, int32_t frames) override
    {
        const float fLevel = current().values[1] * 2.0f;
#if !defined(TEST_ONE_INPUT) && !defined(TEST_SIDE_CHAIN)
        const int nMode = mode();
#endif
        for (int32_t i = 0; i < frames; ++i)
        {
#if defined(TEST_ONE_INPUT)
            outputs[0][i] = fLevel * inputs[0][i];
            outputs[1][i] = -fLevel * inputs[0][i];
#elif defined(TEST_SIDE_CHAIN)
            outputs[0][i] = fLevel * inputs[0][i] + inputs[1][i];
#else
            const float fLeft = inputs[0][i];
            const float fRight = inputs[1][i];
            const float fMean = (fLeft + fRight) * 0.5f;
            outputs[0][i] = fLevel * (nMode == 0 ? fLeft : nMode == 1 ? fRight : fMean);
            outputs[1][i] = fLevel * (nMode == 0 ? fRight : nMode == 1 ? fLeft : fMean);
#endif
        }
    }

    void setParameter(int32_t index, float value) override
    {
        if (index >= 0 && index < kParamCount)
            current().values[index] = value;
    }
    float getParameter(int32_t index) override
    {
        return index >= 0 && index < kParamCount ? current().values[index] : 0.0f;
    }
    void getParameterName(int32_t index, char* text) override
    {
        std::strcpy(text, index == 0 ? "Mode" : "Level");
    }
    void getParameterLabel(int32_t index, char* text) override
    {
        std::strcpy(text, index == 0 ? "" : "x");
    }
    void getParameterDisplay(int32_t index, char* text) override
    {
        if (index == 0)
            std::strcpy(text, kModes[mode()]);
        else
            std::snprintf(text, kVstMaxParamStrLen, "%.3f", current().values[1] * 2.0f);
    }

    // Like many plug-ins, this one trusts the host to keep to the published limit; a longer
    // name ends it at once instead of running past its field.
    void setProgramName(const char* name) override
    {
        if (std::strlen(name) >= sizeof(current().name))
            std::abort();
        std::strcpy(current().name, name);
    }
    void getProgramName(char* name) override
    {
        std::snprintf(name, kVstMaxProgNameLen, "%s", current().name);
    }

    bool getEffectName(char* name) override
    {
        std::strcpy(name, "Test Stereo");
        return true;
    }
    int32_t getPlugCategory() override
    {
        return kPlugCategEffect;
    }

private:
    Program& current()
    {
        return m_programs[getProgram()];
    }
    int mode()
    {
        const float fValue = current().values[0];
        return fValue < 1.0f / 3.0f ? 0 : fValue < 2.0f / 3.0f ? 1 : 2;
    }

    Program m_programs[kProgramCount];
};
} // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
    if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
#ifdef TEST_COUNT_INSTANCES
    static int s_nMade = 0;
    const char* limit = std::getenv("TEST_PLUGIN_INSTANCES");
    if (limit && s_nMade >= std::atoi(limit))
        return nullptr;
    ++s_nMade;
    std::fputs("test plug-in: an instance made\n", stderr);
#endif
    return (new CTestStereo(host))->getAeffect();
}
