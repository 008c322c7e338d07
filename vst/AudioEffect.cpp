/*
 * Turns calls on a plain C descriptor into virtual calls on a C++ object. The constructor points
 * the descriptor's function pointers at static trampolines and its object field at the instance;
 * each trampoline recovers the instance from there and forwards. Opcodes go on to dispatcher,
 * which checks pointers and ranges, calls the matching virtual operation or the editor, and copies
 * text answers back cut to length. Calls to the host leave through callHost. The descriptor is a
 * member of the object, so both end together when effClose is dispatched.
 */
#include "vst/AudioEffect.h"

#include "vst/AEffEditor.h"
#include "vst/Constants.h"
#include "vst/NumberText.h"
#include "vst/Opcodes.h"

#include <cstdio>
#include <cstring>

AudioEffect::AudioEffect(audioMasterCallback hostCallback, int32_t programs, int32_t params)
    : m_pHostCallback(hostCallback), m_nNumPrograms(programs), m_nNumParams(params)
{
    // Zeroing first gives null reserved fields, no flags and no delay, so a derived class has only
    // to set what differs.
    std::memset(&m_effect, 0, sizeof(m_effect));
    m_effect.magic = kEffectMagic;
    m_effect.dispatcher = &AudioEffect::dispatchEffect;
    m_effect.process = &AudioEffect::processEffect;
    m_effect.setParameter = &AudioEffect::setParameterEffect;
    m_effect.getParameter = &AudioEffect::getParameterEffect;
    m_effect.processReplacing = &AudioEffect::processReplacingEffect;
    m_effect.processDoubleReplacing = &AudioEffect::processDoubleReplacingEffect;
    m_effect.numPrograms = programs;
    m_effect.numParams = params;
    m_effect.numInputs = 1;
    m_effect.numOutputs = 1;
    m_effect.ioRatio = 1.0f;
    // Ties the descriptor to this very address, which is why the class cannot be copied.
    m_effect.object = this;
    m_effect.version = 1;
}

AudioEffect::~AudioEffect()
{
    // Runs after the derived effect's own destructor, so an editor being destroyed here must not
    // call back into derived parts of the effect.
    delete m_pEditor;
}

intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                 float opt)
{
    // Zero-filled, so an override that writes nothing yields an empty string. Overrides write here
    // instead of into the host's smaller buffer, where a long text would overrun.
    char text[kTextBufferSize] = {};
    char* hostText = static_cast<char*>(ptr);
    switch (opcode)
    {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        return 0;
    case effSetProgram:
        // Tested at full width before the cast: on a 64-bit build 4294967296 would otherwise
        // narrow to 0 and select the first program.
        if (value >= 0 && value < m_nNumPrograms)
            setProgram(static_cast<int32_t>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (ptr)
            setProgramName(hostText);
        return 0;
    case effGetProgramName:
        if (!ptr)
            return 0;
        getProgramName(text);
        copyToHost(hostText, text, kVstMaxProgNameLen);
        return 0;
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
        if (!ptr)
            return 0;
        if (opcode == effGetParamLabel)
            getParameterLabel(index, text);
        else if (opcode == effGetParamDisplay)
            getParameterDisplay(index, text);
        else
            getParameterName(index, text);
        // One copy serves all three texts, so they share the same length limit. The index is
        // passed on unchecked; overrides have to cope with one out of range.
        copyToHost(hostText, text, kVstMaxParamStrLen);
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<int32_t>(value));
        return 0;
    // Any nonzero value means switched on.
    case effMainsChanged:
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
    {
        if (!ptr || !m_pEditor)
            return 0;
        ERect* rect = nullptr;
        // The result is stored even when getRect fails, so with the base editor the host reads
        // null rather than a stale pointer. Without an editor the host's pointer stays untouched.
        const bool bDone = m_pEditor->getRect(&rect);
        *static_cast<ERect**>(ptr) = rect;
        return bDone ? 1 : 0;
    }
    case effEditOpen:
        if (!ptr || !m_pEditor)
            return 0;
        return m_pEditor->open(ptr) ? 1 : 0;
    case effEditClose:
        if (m_pEditor)
            m_pEditor->close();
        return 0;
    case effEditIdle:
        if (m_pEditor)
            m_pEditor->idle();
        return 0;
    case effIdentify:
        return kEffectIdentify;
    case effGetChunk:
        if (!ptr)
            return 0;
        // The host gets a pointer, not a copy, so the data must outlive this call. The answer is
        // the byte count.
        return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
    {
        if (!ptr)
            return 0;
        // A size that does not fit 32 bits is no chunk size: hand it on as invalid (-1).
        const int32_t nSize = (value < 0 || value > INT32_MAX) ? -1 : static_cast<int32_t>(value);
        return setChunk(ptr, nSize, index != 0);
    }
    case effVendorSetRect:
        if (!ptr)
            return 0;
        std::memcpy(&m_vendorRect, ptr, sizeof(m_vendorRect));
        return 1;
    default:
        return 0;
    }
}

// Stores the value before telling the host, so a host that reads the parameter back from inside
// the callback sees the new one.
void AudioEffect::setParameterAutomated(int32_t index, float value)
{
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

// Keeps pointer and flag in step, as hosts look at the flag to learn whether there is an editor.
// An editor set earlier is not deleted here; passing null clears the flag.
void AudioEffect::setEditor(AEffEditor* editor)
{
    m_pEditor = editor;
    setFlag(effFlagsHasEditor, editor != nullptr);
}

int32_t AudioEffect::getMasterVersion()
{
    // Tested apart from callHost, which also answers 0 without a callback; that 0 would otherwise
    // be turned into 1.
    if (!m_pHostCallback)
        return 0;
    const intptr_t nVersion = callHost(audioMasterVersion);
    return nVersion ? static_cast<int32_t>(nVersion) : 1;
}

void AudioEffect::float2string(float value, char* text, int32_t maxLen)
{
    if (!text || maxLen <= 0)
        return;
    char buffer[64];
    const double dValue = value;
    static const char* const kFixed[] = {"%.0f", "%.1f", "%.2f"};
    static const char* const kExponent[] = {"%.1g", "%.2g", "%.3g", "%.4g", "%.5g", "%.6g"};
    // Tries the most decimals first. With maxLen 8, 1234.5 gives "1234.50" (7 characters), while
    // 123456 drops to "123456", since the 8 characters of "123456.0" leave no room for the NUL.
    for (int nDecimals = 2; nDecimals >= 0; --nDecimals)
    {
        const int nLength = formatNumber(buffer, sizeof(buffer), kFixed[nDecimals], dValue);
        if (nLength >= 0 && nLength < maxLen)
        {
            // The extra byte carries the NUL along.
            std::memcpy(text, buffer, static_cast<size_t>(nLength) + 1);
            return;
        }
    }
    // Too large for a fixed form: the exponent form with as many digits as fit.
    for (int nDigits = 6; nDigits >= 1; --nDigits)
    {
        // With maxLen 8, 12345678 fits no fixed form; six to three digits are still too long, and
        // two give "1.2e+07".
        const int nLength = formatNumber(buffer, sizeof(buffer), kExponent[nDigits - 1], dValue);
        if (nLength >= 0 && nLength < maxLen)
        {
            std::memcpy(text, buffer, static_cast<size_t>(nLength) + 1);
            return;
        }
    }
    // Reached when even one digit is too long; buffer holds that last attempt, which is cut to
    // fit.
    copyToHost(text, buffer, static_cast<size_t>(maxLen));
}

// Changes the given bits only and leaves the others as they are.
void AudioEffect::setFlag(int32_t flag, bool state)
{
    if (state)
        m_effect.flags |= flag;
    else
        m_effect.flags &= ~flag;
}

intptr_t AudioEffect::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    if (!m_pHostCallback)
        return 0;
    return m_pHostCallback(&m_effect, opcode, index, value, ptr, opt);
}

void AudioEffect::copyToHost(char* hostBuffer, const char* text, size_t size)
{
    // The size test also keeps size - 1 from wrapping round to a huge length. A null buffer is
    // allowed, and some callers rely on that.
    if (!hostBuffer || size == 0)
        return;
    // Leaves one byte for the NUL: a size of 8 takes at most 7 characters. strnlen never reads
    // beyond that limit.
    const size_t nLength = strnlen(text, size - 1);
    std::memcpy(hostBuffer, text, nLength);
    hostBuffer[nLength] = 0;
}

intptr_t AudioEffect::dispatchEffect(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                     void* ptr, float opt)
{
    if (!effect || !effect->object)
        return 0;
    AudioEffect* pEffect = static_cast<AudioEffect*>(effect->object);
    // Runs before the delete, so close() still finds a whole object with its virtual overrides and
    // its editor.
    const intptr_t nAnswer = pEffect->dispatcher(opcode, index, value, ptr, opt);
    if (opcode == effClose)
    {
        // The descriptor lives inside the object: the host must not use it after this.
        delete pEffect;
        // Replaces the dispatcher's own answer, which is 0 for effClose.
        return 1;
    }
    return nAnswer;
}

void AudioEffect::processEffect(AEffect* effect, float** inputs, float** outputs, int32_t frames)
{
    if (effect && effect->object)
        static_cast<AudioEffect*>(effect->object)->process(inputs, outputs, frames);
}

void AudioEffect::processReplacingEffect(AEffect* effect, float** inputs, float** outputs,
                                         int32_t frames)
{
    // A descriptor without an object is ignored and the output buffers stay as they were.
    if (effect && effect->object)
        static_cast<AudioEffect*>(effect->object)->processReplacing(inputs, outputs, frames);
}

void AudioEffect::processDoubleReplacingEffect(AEffect* effect, double** inputs, double** outputs,
                                               int32_t frames)
{
    if (effect && effect->object)
        static_cast<AudioEffect*>(effect->object)->processDoubleReplacing(inputs, outputs, frames);
}

void AudioEffect::setParameterEffect(AEffect* effect, int32_t index, float value)
{
    if (effect && effect->object)
        static_cast<AudioEffect*>(effect->object)->setParameter(index, value);
}

float AudioEffect::getParameterEffect(AEffect* effect, int32_t index)
{
    // Unlike the other parameter trampoline this one must answer something, so a missing object
    // reads as 0.
    if (!effect || !effect->object)
        return 0.0f;
    return static_cast<AudioEffect*>(effect->object)->getParameter(index);
}
