// The VST 2.x effect object: the 2.x opcodes with their defaults, edit gestures, speaker
// arrangements and the host queries that an effect makes.
#pragma once

#include "vst/AudioEffect.h"
#include "vst/VstSpeakerArrangement.h"

#include <cstdint>

class AudioEffectX : public AudioEffect
{
public:
    AudioEffectX(audioMasterCallback hostCallback, int32_t programs, int32_t params);
    ~AudioEffectX() override = default;

    // Answers the VST 2.x opcodes and passes the rest to AudioEffect.
    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                        float opt) override;

    // Parameters and programs.
    virtual bool canParameterBeAutomated(int32_t /*index*/) { return true; }
    // Reads text into parameter index; the text may be changed in place.
    virtual bool string2parameter(int32_t /*index*/, char* /*text*/) { return false; }
    virtual bool getProgramNameIndexed(int32_t /*category*/, int32_t /*index*/, char* /*text*/)
    {
        return false;
    }
    virtual bool beginSetProgram() { return false; }
    virtual bool endSetProgram() { return false; }
    virtual int32_t beginLoadBank(void* /*bank*/) { return 0; }
    virtual int32_t beginLoadProgram(void* /*program*/) { return 0; }

    // Identity; the text buffers hold at least kTextBufferSize bytes.
    virtual bool getEffectName(char* /*name*/) { return false; }
    virtual bool getVendorString(char* /*text*/) { return false; }
    virtual bool getProductString(char* /*text*/) { return false; }
    virtual int32_t getVendorVersion() { return 0; }
    virtual int32_t getPlugCategory() { return kPlugCategUnknown; }
    virtual int32_t getVstVersion() { return kVstVersion; }
    virtual intptr_t vendorSpecific(int32_t /*index*/, intptr_t /*value*/, void* /*ptr*/,
                                    float /*opt*/)
    {
        return 0;
    }
    virtual int32_t canDo(char* /*text*/) { return 0; }

    // Processing set-up.
    virtual int32_t getGetTailSize() { return 0; }
    virtual bool setBypass(bool /*onOff*/) { return false; }
    virtual bool setSpeakerArrangement(VstSpeakerArrangement* /*input*/,
                                       VstSpeakerArrangement* /*output*/)
    {
        return false;
    }
    // Writes the effect's arrangements (none here: both null).
    virtual bool getSpeakerArrangement(VstSpeakerArrangement** input,
                                       VstSpeakerArrangement** output);
    virtual int32_t startProcess() { return 0; }
    virtual int32_t stopProcess() { return 0; }
    virtual int32_t setTotalSampleToProcess(int32_t value) { return value; }
    virtual bool setPanLaw(int32_t /*type*/, float /*value*/) { return false; }
    virtual bool setProcessPrecision(int32_t /*precision*/) { return false; }
    virtual int32_t getNumMidiInputChannels() { return 0; }
    virtual int32_t getNumMidiOutputChannels() { return 0; }
    virtual int32_t getCurrentMidiProgram(int32_t /*channel*/, void* /*currentProgram*/)
    {
        return -1;
    }

    // Edit gestures and host notices.
    virtual bool beginEdit(int32_t index);
    virtual bool endEdit(int32_t index);
    virtual bool ioChanged();
    virtual bool sizeWindow(int32_t width, int32_t height);
    virtual bool updateDisplay();

    // Speaker arrangement records of any channel count (at least room for the declared 8).
    // allocateArrangement replaces *arrangement with a zeroed record of channels speakers.
    static bool allocateArrangement(VstSpeakerArrangement** arrangement, int32_t channels);
    static bool deallocateArrangement(VstSpeakerArrangement** arrangement);
    // Makes *to a copy of from (type, channel count and speakers), reallocating as needed.
    static bool matchArrangement(VstSpeakerArrangement** to, const VstSpeakerArrangement* from);
};
