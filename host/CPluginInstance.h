// One effect of a loaded plug-in, driven only through its AEffect descriptor.
#pragma once

#include "vst/AEffect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CPluginInstance
{
public:
    // Takes over an effect with a valid magic and dispatcher; effClose ends it.
    explicit CPluginInstance(AEffect* effect);
    ~CPluginInstance();

    CPluginInstance(const CPluginInstance&) = delete;
    CPluginInstance& operator=(const CPluginInstance&) = delete;

    // The host callback that every effect of undulo-host gets: it speaks VST 2.4 (2400),
    // answers the sample rate and block size it set, records automation and hands a request
    // to resize the editor's window to the window's listener.
    static intptr_t hostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                 void* ptr, float opt);

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);
    // Runs a text opcode into a buffer far larger than any VST 2.x text; answer in *pAnswer.
    std::string getText(int32_t opcode, int32_t index = 0, intptr_t* pAnswer = nullptr);

    const AEffect& getEffect() const { return *m_pEffect; }
    std::string getParameterName(int32_t index);
    std::string getParameterLabel(int32_t index);
    std::string getParameterDisplay(int32_t index);
    std::string getProgramName();
    void setProgram(int32_t program);
    int32_t getProgram();
    // The names of all programs, read by selecting each in turn; the current program is
    // selected again afterwards.
    std::vector<std::string> getProgramNames();
    // Hands text to effString2Parameter; answers whether the plug-in took it.
    bool setParameterText(int32_t index, const std::string& text);
    // Whether the parameter takes text entry: asked with a null text, the VST 2.x way.
    bool hasTextEntry(int32_t index);
    float getParameter(int32_t index);
    void setParameter(int32_t index, float value);
    // The display text the parameter shows at a normalised value; the value is restored.
    std::string getParameterDisplayAt(int32_t index, float value);

    // effOpen, then the sample rate and block size, in the order hosts use: some plug-ins
    // answer 0 for parameters and texts until they are open. Once per instance.
    void open(float sampleRate, int32_t blockSize);
    bool isOpen() const { return m_bOpen; }
    void setSampleRate(float rate);
    void setBlockSize(int32_t frames);
    void resume();
    void suspend();
    // processReplacing when the plug-in offers it, else the accumulating process onto the
    // outputs as they are.
    void process(float** inputs, float** outputs, int32_t frames);
    bool canReplacing() const;

    int32_t getAutomationCount() const { return m_nAutomations; }
    // Hears each audioMasterAutomate (parameter index, normalised value), on the calling thread.
    using AutomationListener = std::function<void(int32_t index, float value)>;
    void setAutomationListener(AutomationListener listener) { m_automationListener = listener; }
    // Hears each audioMasterSizeWindow (the editor's new size); answers whether the window
    // took it. Without a listener the request is refused.
    using SizeWindowListener = std::function<bool(int32_t width, int32_t height)>;
    void setSizeWindowListener(SizeWindowListener listener) { m_sizeWindowListener = listener; }

private:
    AEffect* m_pEffect;
    float m_fSampleRate = 44100.0f;
    int32_t m_nBlockSize = 512;
    int32_t m_nAutomations = 0;
    AutomationListener m_automationListener;
    SizeWindowListener m_sizeWindowListener;
    bool m_bResumed = false;
    bool m_bOpen = false;
};
