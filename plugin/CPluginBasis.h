#pragma once

#include "vst/AudioEffectX.h"
#include "vst/VstKeyCode.h"

#include <atomic>
#include <cstdint>
#include <vector>

class COpcodesBasis;
class IPluginEditor;

// The framework's effect: the parameter store owns every value, the program bank stays in the
// saved-state layout (big-endian records of the stored parameters and a 64-byte name), and the
// product creates its algorithm for the current channel count, sample rate and block size.
//
// Processing and set-up meet through atomic flags without a lock on the audio path: the
// processing path raises m_bProcessing before it reads m_bHeld, then m_bReady; a set-up thread
// that touches the algorithm (re-creation, suspend, resume) lowers m_bReady or raises m_bHeld and
// then waits for m_bProcessing to fall. Configuration changes are serialised by a flag that
// set-up threads wait for and the processing thread only tries (it skips the call when busy).
class CPluginBasis : public AudioEffectX
{
public:
    CPluginBasis(audioMasterCallback host, int32_t inputs, int32_t outputs, int32_t uniqueId,
                 int32_t hostParams, int32_t programParams, int32_t programs);
    ~CPluginBasis() override;

    // Host calls.
    void setSampleRate(float sampleRate) override;
    void setBlockSize(int32_t blockSize) override;
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    void setParameterAutomated(int32_t index, float value) override;
    void setProgram(int32_t program) override;
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(int32_t index, char* label) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;
    int32_t getChunk(void** data, bool isPreset) override;
    int32_t setChunk(const void* data, int32_t byteSize, bool isPreset) override;
    bool string2parameter(int32_t index, char* text) override;
    bool setSpeakerArrangement(VstSpeakerArrangement* input,
                               VstSpeakerArrangement* output) override;
    bool getVendorString(char* text) override;
    intptr_t vendorSpecific(int32_t index, intptr_t value, void* ptr, float opt) override;
    int32_t getPlugCategory() override;

    // Framework operations.
    virtual void processInAlgorithm(float** in, float** out, int32_t frames, bool accumulate);
    // Copies a program's name (up to its NUL, at most 63 characters); empty for a bad program.
    virtual void getProgramNameAt(char* name, int32_t program);
    // The editor offers its keys here first; the framework declines every key.
    virtual bool onEditorKeyDown(VstKeyCode& keyCode);
    virtual void initPrograms();
    virtual void reinitAlgorithm() = 0;
    virtual void setup() = 0;
    virtual void storeProgram(int32_t program);
    virtual void loadProgram(int32_t program);
    virtual void loadFactoryPrograms();
    virtual int32_t getInputChannelCount();
    virtual int32_t getOutputChannelCount();
    virtual bool configurationChanged();
    virtual void swapBytes(uint32_t& value);
    virtual void swapBytesArray(void* data, int32_t bytes);

    COpcodesBasis* getStore() const { return m_pStore; }
    bool isReady() const { return m_bReady.load(); }
    int32_t getProgramSize() const { return m_nProgramSize; }
    int32_t getBankSize() const { return m_nProgramSize * m_nPrograms; }

protected:
    // Set-up threads: serialise configuration changes (lock/unlock), and keep the processing
    // path out of the algorithm while it is used or replaced (beginExclusive = lock + hold).
    void lockConfiguration();
    bool tryLockConfiguration();
    void unlockConfiguration();
    void beginExclusive();
    void endExclusive();
    // Waits until no processing call is inside the algorithm.
    void waitWhileProcessing() const;
    // The block size change itself, for callers that hold the configuration lock.
    void applyBlockSize(int32_t blockSize);
    // Runs on the processing path between the reads of the two flags that keep it out of the
    // algorithm; empty. Tests put a set-up into that gap through it.
    virtual void betweenFlagReads() {}
    // Zeroes frames of every output: what a call skipped during a set-up plays.
    void writeSilence(float** outputs, int32_t frames) const;
    // The editor that the product gave the framework, while it is the effect's editor (null
    // when the effect has no editor or another one).
    IPluginEditor* getPluginEditor() const;
    void setPluginEditor(IPluginEditor* editor);
    // The factory bank as upper-case hex digits, two per byte of the bank chunk; the
    // framework has none.
    virtual const char* getFactoryBankText() const { return nullptr; }
    static bool isLittleEndian();
    // A program's record in the bank, and one entry of it: a stored parameter's bytes (slot
    // below m_nProgramParams) or the name (m_nNameSlot); null for a program outside the bank.
    unsigned char* getRecord(int32_t program);
    unsigned char* getEntry(int32_t program, int32_t slot);

    int32_t m_nHostParams;
    int32_t m_nProgramParams;
    int32_t m_nPrograms;
    int32_t m_nNameSlot;
    int32_t m_nNameSize = 64;
    int32_t m_nProgramSize = 0;
    std::vector<unsigned char> m_bank;   // the bank chunk; empty until initPrograms
    std::vector<int32_t> m_entryOffsets; // where each entry starts in a record, name last
    COpcodesBasis* m_pStore = nullptr;
    int32_t m_nPrevBlockSize = 0;
    int32_t m_nInputs;
    int32_t m_nOutputs;
    float m_fPrevSampleRate = 0.0f;
    bool m_bArrangementChanged = false;
    std::atomic<bool> m_bReady{false};
    std::atomic<bool> m_bProcessing{false};
    std::atomic<bool> m_bHeld{false};
    std::atomic<bool> m_bConfiguring{false};
    // The block size as the processing path reads it, and the largest block the current
    // algorithm was made for (a larger one is never passed to it).
    std::atomic<int32_t> m_nCurrentBlockSize{1024};
    std::atomic<int32_t> m_nAlgoBlockSize{0};
    VstSpeakerArrangement* m_pInputArrangement = nullptr;
    VstSpeakerArrangement* m_pOutputArrangement = nullptr;
    IPluginEditor* m_pPluginEditor = nullptr;
    const AEffEditor* m_pPluginEditorWindow = nullptr; // the same object as the effect's editor
};
