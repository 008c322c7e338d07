/*
 * Extends the base opcode routing with the VST 2.x set and adds calls from the effect to its host.
 * The dispatcher gets each opcode first, unpacks its loosely typed arguments, calls a virtual
 * operation and turns the result into a number; what it doesn't list falls through to
 * AudioEffect::dispatcher. Requests such as beginEdit or sizeWindow go out through callHost and
 * report false when there is no callback. The arrangement helpers manage variable-length speaker
 * records on the C heap, so those records must be released with deallocateArrangement and not with
 * delete.
 */
#include "vst/AudioEffectX.h"

#include "vst/AEffEditor.h"
#include "vst/Opcodes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// The modifier bits arrive as a float; anything outside a byte is clamped, NaN is 0.
uint8_t floatToByte(float value)
{
    // Written as a negated comparison because every comparison with NaN is false: NaN lands here
    // with the negatives. Converting either to an unsigned byte unchecked could be undefined.
    if (!(value >= 0.0f))
        return 0;
    if (value > 255.0f)
        return 255;
    // Drops the fraction: 3.9 becomes 3.
    return static_cast<uint8_t>(value);
}
} // namespace

AudioEffectX::AudioEffectX(audioMasterCallback hostCallback, int32_t programs, int32_t params)
    : AudioEffect(hostCallback, programs, params)
{
}

intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt)
{
    // A buffer of its own, as in the base, so that overrides can write up to kTextBufferSize bytes
    // whatever the host's buffer holds.
    char text[kTextBufferSize] = {};
    char* hostText = static_cast<char*>(ptr);
    switch (opcode)
    {
    case effProcessEvents:
        // Listed although the answer is 0, like the other bare zeros below: such an opcode ends
        // here and never reaches the base dispatcher. An effect that wants it overrides
        // dispatcher.
        return 0;
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
        // A null text is handed over too: hosts ask this way whether text entry is taken.
        return string2parameter(index, hostText) ? 1 : 0;
    case effGetProgramNameIndexed:
        if (!ptr)
            return 0;
        // On failure the host's buffer is left alone, so the answer has to be checked before the
        // text is read. Note the order: value goes first, then index.
        if (!getProgramNameIndexed(static_cast<int32_t>(value), index, text))
            return 0;
        copyToHost(hostText, text, kVstMaxProgNameLen);
        return 1;
    case effGetInputProperties:
    case effGetOutputProperties:
        return 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effOfflineNotify:
    case effOfflinePrepare:
    case effOfflineRun:
    case effProcessVarIo:
        return 0;
    case effSetSpeakerArrangement:
    {
        // Two pointers have to fit one call, so the input arrangement travels as an integer in
        // value and the output one in ptr. Both are required.
        auto* pInput = reinterpret_cast<VstSpeakerArrangement*>(value);
        auto* pOutput = static_cast<VstSpeakerArrangement*>(ptr);
        if (!pInput || !pOutput)
            return 0;
        return setSpeakerArrangement(pInput, pOutput) ? 1 : 0;
    }
    case effSetBypass:
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
        if (!ptr || !getEffectName(text))
            return 0;
        copyToHost(hostText, text, kVstMaxEffectNameLen);
        return 1;
    case effGetVendorString:
        // Answered even without a buffer: the operation alone decides the answer.
        if (!getVendorString(text))
            return 0;
        // copyToHost ignores a null buffer, so this answers 1 without writing anything.
        copyToHost(hostText, text, kVstMaxVendorStrLen);
        return 1;
    case effGetProductString:
        if (!ptr || !getProductString(text))
            return 0;
        copyToHost(hostText, text, kVstMaxProductStrLen);
        return 1;
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        if (!ptr)
            return 0;
        return canDo(hostText);
    case effGetTailSize:
        return getGetTailSize();
    case effGetParameterProperties:
        return 0;
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp:
    {
        if (!m_pEditor)
            return 0;
        // The key is spread over three arguments: index, the low byte of value, and the modifiers
        // in opt. It is a named local because the editor takes it by non-const reference.
        VstKeyCode key{index, static_cast<uint8_t>(value), floatToByte(opt)};
        const bool bDone =
            opcode == effEditKeyDown ? m_pEditor->onKeyDown(key) : m_pEditor->onKeyUp(key);
        return bDone ? 1 : 0;
    }
    case effSetEditKnobMode:
        if (!m_pEditor)
            return 0;
        return m_pEditor->setKnobMode(static_cast<int32_t>(value)) ? 1 : 0;
    case effGetMidiProgramName:
    case effGetMidiProgramCategory:
    case effHasMidiProgramsChanged:
    case effGetMidiKeyName:
        return 0;
    case effGetCurrentMidiProgram:
        return getCurrentMidiProgram(index, ptr);
    case effBeginSetProgram:
        return beginSetProgram() ? 1 : 0;
    case effEndSetProgram:
        return endSetProgram() ? 1 : 0;
    case effGetSpeakerArrangement:
    {
        // Here both arguments are addresses of pointers that the operation fills in, one level
        // deeper than for effSetSpeakerArrangement.
        auto** ppInput = reinterpret_cast<VstSpeakerArrangement**>(value);
        auto** ppOutput = static_cast<VstSpeakerArrangement**>(ptr);
        if (!ppInput || !ppOutput)
            return 0;
        return getSpeakerArrangement(ppInput, ppOutput) ? 1 : 0;
    }
    case effShellGetNextPlugin:
        return 0;
    case effStartProcess:
        return startProcess();
    case effStopProcess:
        return stopProcess();
    case effSetTotalSampleToProcess:
        return setTotalSampleToProcess(static_cast<int32_t>(value));
    case effSetPanLaw:
        return setPanLaw(static_cast<int32_t>(value), opt) ? 1 : 0;
    case effBeginLoadBank:
        if (!ptr)
            return 0;
        return beginLoadBank(ptr);
    case effBeginLoadProgram:
        if (!ptr)
            return 0;
        return beginLoadProgram(ptr);
    case effSetProcessPrecision:
        return setProcessPrecision(static_cast<int32_t>(value)) ? 1 : 0;
    case effGetNumMidiInputChannels:
        return getNumMidiInputChannels();
    case effGetNumMidiOutputChannels:
        return getNumMidiOutputChannels();
    default:
        // Passes the original arguments on, so the base opcodes act as if this class were not in
        // between.
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

// Clears both results so that a host ignoring the answer finds null instead of leftovers. Neither
// argument is checked here; the dispatcher has already refused null ones.
bool AudioEffectX::getSpeakerArrangement(VstSpeakerArrangement** input,
                                         VstSpeakerArrangement** output)
{
    *input = nullptr;
    *output = nullptr;
    return false;
}

// Opens an edit gesture on one parameter. Call it before the setParameterAutomated calls of a drag
// and close with endEdit for the same index, so the host can treat them as one change.
bool AudioEffectX::beginEdit(int32_t index)
{
    return callHost(audioMasterBeginEdit, index) != 0;
}

bool AudioEffectX::endEdit(int32_t index)
{
    return callHost(audioMasterEndEdit, index) != 0;
}

bool AudioEffectX::ioChanged()
{
    return callHost(audioMasterIOChanged) != 0;
}

// The width travels in index and the height in value. True means that the host answered nonzero.
bool AudioEffectX::sizeWindow(int32_t width, int32_t height)
{
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

bool AudioEffectX::updateDisplay()
{
    return callHost(audioMasterUpdateDisplay) != 0;
}

// Replaces the record behind *arrangement, which must be null or come from an earlier call,
// because it is freed first. If memory runs out, *arrangement is left null.
bool AudioEffectX::allocateArrangement(VstSpeakerArrangement** arrangement, int32_t channels)
{
    if (!arrangement)
        return false;
    deallocateArrangement(arrangement);
    const int32_t nChannels = std::max(channels, 0);
    // Room for at least eight speakers, whatever the count: 2 channels get 8 entries, 10 get 10,
    // and -1 gets 8 with numChannels 0.
    const size_t nSpeakers = static_cast<size_t>(std::max(nChannels, 8));
    const size_t nBytes = kVstSpeakerArrangementHeader + nSpeakers * sizeof(VstSpeakerProperties);
    // Zero-filled, so the type and unused speaker entries start at 0.
    auto* pRecord = static_cast<VstSpeakerArrangement*>(std::calloc(1, nBytes));
    if (!pRecord)
        return false;
    pRecord->numChannels = nChannels;
    *arrangement = pRecord;
    return true;
}

bool AudioEffectX::deallocateArrangement(VstSpeakerArrangement** arrangement)
{
    if (!arrangement)
        return false;
    // Freeing null does nothing, and the pointer is cleared afterwards, so a second call is
    // harmless.
    std::free(*arrangement);
    *arrangement = nullptr;
    return true;
}

// Makes *to a fresh copy of from. The old *to is freed before from is read, so the two must not be
// the same record.
bool AudioEffectX::matchArrangement(VstSpeakerArrangement** to, const VstSpeakerArrangement* from)
{
    if (!to || !from)
        return false;
    // Clamped before it becomes a copy length; a negative count cast to size_t would be enormous.
    const int32_t nChannels = std::max(from->numChannels, 0);
    if (!allocateArrangement(to, nChannels))
        return false;
    (*to)->type = from->type;
    // Copies only the entries in use, so from needs just numChannels of them even though the new
    // record has room for eight or more.
    std::memcpy((*to)->speakers, from->speakers,
                static_cast<size_t>(nChannels) * sizeof(VstSpeakerProperties));
    return true;
}
