// A small VST 2.x effect for the host tests whose parameters show what some third-party
// plug-ins show: Time (1 to 1000 ms on a square curve, kept in whole samples at 44.1 kHz, so
// that it shows 250.997732 and 251.020408 but never 251) and Notch (0 up to 100 at the middle
// and down to 0 again) display six decimals and take no text entry; Shape has text entry that
// limits a number to 0..2 as its plain value and displays Sin, Rect or Tri. It passes its
// input through.
#include "vst/AudioEffectX.h"
#include "vst/Constants.h"
#include "vst/Opcodes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int32_t kParamCount = 3;
// Longer than the VST 2.x limit of 8 bytes, as such plug-ins write: hosts give more room.
constexpr size_t kDisplayRoom = 24;
const char* const kShapes[] = {"Sin", "Rect", "Tri"};

class CTestDisplays : public AudioEffectX
{
public:
    explicit CTestDisplays(audioMasterCallback host) : AudioEffectX(host, 1, kParamCount)
    {
        setUniqueID(fourCharCode('T', 'D', 's', 'p'));
        setNumInputs(1);
        setNumOutputs(1);
        canProcessReplacing();
    }

    void processReplacing(float** inputs, float** outputs, int32_t frames) override
    {
        std::memcpy(outputs[0], inputs[0], sizeof(float) * static_cast<size_t>(frames));
    }

    void setParameter(int32_t index, float value) override
    {
        if (index == 2)
            m_fShape = std::floor(value * 2.0f + 0.5f);
        else if (index >= 0 && index < 2)
            m_fValues[index] = value;
    }
    float getParameter(int32_t index) override
    {
        if (index == 2)
            return std::floor(m_fShape + 0.5f) / 2.0f;
        return index >= 0 && index < 2 ? m_fValues[index] : 0.0f;
    }
    void getParameterName(int32_t index, char* text) override
    {
        std::strcpy(text, index == 0 ? "Time" : index == 1 ? "Notch" : "Shape");
    }
    void getParameterLabel(int32_t index, char* text) override
    {
        std::strcpy(text, index == 0 ? "ms" : "");
    }
    void getParameterDisplay(int32_t index, char* text) override
    {
        const float x = index < 2 ? m_fValues[index] : 0.0f;
        if (index == 0)
            std::snprintf(text, kDisplayRoom, "%.6f",
                          std::round((1.0 + 999.0 * x * x) * 44.1) / 44.1);
        else if (index == 1)
            std::snprintf(text, kDisplayRoom, "%.6f", 400.0 * x * (1.0 - x));
        else
            std::strcpy(text, kShapes[static_cast<int>(std::floor(m_fShape + 0.5f))]);
    }
    bool string2parameter(int32_t index, char* text) override
    {
        if (index != 2)
            return false;
        const float fValue = std::strtof(text, nullptr);
        m_fShape = fValue < 0.0f ? 0.0f : (fValue > 2.0f ? 2.0f : fValue);
        return true;
    }
    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                        float opt) override
    {
        if (opcode == effString2Parameter && !ptr)
            return index == 2 ? 1 : 0;
        return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    }

    bool getEffectName(char* name) override
    {
        std::strcpy(name, "Test Displays");
        return true;
    }

private:
    float m_fValues[2] = {0.5f, 0.5f};
    float m_fShape = 0.0f; // plain, 0 to 2
};
} // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
    if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    return (new CTestDisplays(host))->getAeffect();
}
