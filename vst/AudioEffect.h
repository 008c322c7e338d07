// The base effect object behind an AEffect descriptor: it fills the descriptor, routes the
// host's calls through the trampolines to its virtual operations and answers the VST 1.x
// opcodes. AudioEffectX adds the VST 2.x opcodes.
#pragma once

#include "vst/AEffect.h"
#include "vst/Constants.h"
#include "vst/ERect.h"
#include "vst/Opcodes.h"

#include <cstddef>
#include <cstdint>

class AEffEditor;

class AudioEffect
{
public:
    AudioEffect(audioMasterCallback hostCallback, int32_t programs, int32_t params);
    // Deletes the editor.
    virtual ~AudioEffect();

    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // The host's opcodes. Text answers go through a private buffer and are cut at the host's
    // buffer size; an opcode that needs a pointer answers 0 when it is null.
    virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}

    // Processing. The accumulating process and the double-precision path do nothing here.
    virtual void process(float** /*inputs*/, float** /*outputs*/, int32_t /*frames*/) {}
    virtual void processReplacing(float** inputs, float** outputs, int32_t frames) = 0;
    virtual void processDoubleReplacing(double** /*inputs*/, double** /*outputs*/,
                                        int32_t /*frames*/)
    {
    }

    // Parameters; value is normalised (0 to 1).
    virtual void setParameter(int32_t /*index*/, float /*value*/) {}
    virtual float getParameter(int32_t /*index*/) { return 0.0f; }
    // Sets the parameter and tells the host (audioMasterAutomate).
    virtual void setParameterAutomated(int32_t index, float value);

    // Programs.
    virtual void setProgram(int32_t program) { m_nCurProgram = program; }
    virtual int32_t getProgram() { return m_nCurProgram; }
    virtual void setProgramName(const char* /*name*/) {}
    virtual void getProgramName(char* name) { name[0] = 0; }

    // Texts of parameters; the buffer given holds at least kTextBufferSize bytes.
    virtual void getParameterLabel(int32_t /*index*/, char* label) { label[0] = 0; }
    virtual void getParameterDisplay(int32_t /*index*/, char* text) { text[0] = 0; }
    virtual void getParameterName(int32_t /*index*/, char* text) { text[0] = 0; }

    // Saved state; isPreset selects the current program instead of the bank.
    virtual int32_t getChunk(void** /*data*/, bool /*isPreset*/ = false) { return 0; }
    virtual int32_t setChunk(const void* /*data*/, int32_t /*byteSize*/, bool /*isPreset*/ = false)
    {
        return 0;
    }

    virtual void setSampleRate(float sampleRate) { m_fSampleRate = sampleRate; }
    virtual void setBlockSize(int32_t blockSize) { m_nBlockSize = blockSize; }

    // Descriptor set-up.
    void setUniqueID(int32_t id) { m_effect.uniqueID = id; }
    void setNumInputs(int32_t inputs) { m_effect.numInputs = inputs; }
    void setNumOutputs(int32_t outputs) { m_effect.numOutputs = outputs; }
    void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    void canDoubleReplacing(bool state = true) { setFlag(effFlagsCanDoubleReplacing, state); }
    void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
    void setInitialDelay(int32_t delay) { m_effect.initialDelay = delay; }
    // Makes editor the effect's editor (owned from then on) and sets effFlagsHasEditor.
    void setEditor(AEffEditor* editor);

    AEffect* getAeffect() { return &m_effect; }
    AEffEditor* getEditor() const { return m_pEditor; }
    audioMasterCallback getHostCallback() const { return m_pHostCallback; }
    float getSampleRate() const { return m_fSampleRate; }
    int32_t getBlockSize() const { return m_nBlockSize; }
    int32_t getNumPrograms() const { return m_nNumPrograms; }
    int32_t getNumParams() const { return m_nNumParams; }
    // The record that opcode 1025 writes.
    const ERect& getVendorRect() const { return m_vendorRect; }

    // The host's VST version (audioMasterVersion), 1 when the host does not answer, 0 without
    // a host callback.
    virtual int32_t getMasterVersion();

    // Formats value into text in at most maxLen bytes including the NUL: two decimals when
    // they fit, fewer or an exponent form when not.
    static void float2string(float value, char* text, int32_t maxLen);

    // Size of the private text buffer that the dispatcher hands the text operations.
    static constexpr size_t kTextBufferSize = 512;

protected:
    void setFlag(int32_t flag, bool state);
    // Calls the host callback with this effect; 0 without a callback.
    intptr_t callHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);
    // Copies text into a host's buffer of size bytes, cut so that it ends with a NUL.
    static void copyToHost(char* hostBuffer, const char* text, size_t size);

    audioMasterCallback m_pHostCallback;
    AEffEditor* m_pEditor = nullptr;
    float m_fSampleRate = 44100.0f;
    int32_t m_nBlockSize = 1024;
    int32_t m_nNumPrograms;
    int32_t m_nNumParams;
    int32_t m_nCurProgram = 0;
    ERect m_vendorRect = {0, 0, 0, 0};
    AEffect m_effect;

private:
    // The descriptor's entry points; they find the object through AEffect::object.
    static intptr_t dispatchEffect(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                   void* ptr, float opt);
    static void processEffect(AEffect* effect, float** inputs, float** outputs, int32_t frames);
    static void processReplacingEffect(AEffect* effect, float** inputs, float** outputs,
                                       int32_t frames);
    static void processDoubleReplacingEffect(AEffect* effect, double** inputs, double** outputs,
                                             int32_t frames);
    static void setParameterEffect(AEffect* effect, int32_t index, float value);
    static float getParameterEffect(AEffect* effect, int32_t index);
};
