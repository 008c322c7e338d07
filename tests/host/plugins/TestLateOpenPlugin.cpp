// A VST 2.x effect that knows nothing until effOpen: before it, every opcode answers 0 and
// writes no text and every parameter reads 0, as some plug-in frameworks do. Once open, its
// one parameter, Time (0 to 1000 ms), starts at 160 ms.
#include "vst/AudioEffectX.h"
#include "vst/Constants.h"
#include "vst/Opcodes.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr float kMaxTime = 1000.0f;
constexpr float kStartTime = 160.0f;

class CTestLateOpen : public AudioEffectX
{
public:
    explicit CTestLateOpen(audioMasterCallback host) : AudioEffectX(host, 1, 1)
    {
        setUniqueID(fourCharCode('T', 'L', 'a', 't'));
        setNumInputs(1);
        setNumOutputs(1);
        canProcessReplacing();
    }

    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                        float opt) override
    {
        if (opcode == effOpen)
        {
            m_bOpen = true;
            m_fTime = kStartTime;
        }
        if (!m_bOpen)
            return 0;
        return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    }

    void processReplacing(float** inputs, float** outputs, int32_t frames) override
    {
        std::memcpy(outputs[0], inputs[0], sizeof(float) * static_cast<size_t>(frames));
    }

    void setParameter(int32_t /*index*/, float value) override
    {
        if (m_bOpen)
            m_fTime = value * kMaxTime;
    }
    float getParameter(int32_t /*index*/) override { return m_bOpen ? m_fTime / kMaxTime : 0.0f; }
    void getParameterName(int32_t /*index*/, char* text) override { std::strcpy(text, "Time"); }
    void getParameterLabel(int32_t /*index*/, char* text) override { std::strcpy(text, "ms"); }
    void getParameterDisplay(int32_t /*index*/, char* text) override
    {
        std::snprintf(text, kVstMaxParamStrLen, "%.1f", static_cast<double>(m_fTime));
    }
    void getProgramName(char* name) override { std::strcpy(name, "Start"); }
    bool getEffectName(char* name) override
    {
        std::strcpy(name, "Late Open");
        return true;
    }

private:
    bool m_bOpen = false;
    float m_fTime = 0.0f;
};
} // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
    if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    return (new CTestLateOpen(host))->getAeffect();
}
