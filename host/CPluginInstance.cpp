/*
 * Wraps one loaded VST 2.x effect and carries calls both ways between host and plug-in. Host
 * requests go through dispatch or the effect's function pointers, while the plug-in's own requests
 * arrive at the static hostCallback, which finds its instance through the effect's user field. The
 * sample rate and block size are kept here so that the callback can answer for them. The expected
 * order is open, resume, process, suspend; destruction suspends if needed and closes the effect.
 */
#include "host/CPluginInstance.h"

#include "vst/Constants.h"
#include "vst/Opcodes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Room for any text a plug-in writes, even one that ignores the VST 2.x sizes.
constexpr size_t kTextRoom = 1024;

// The size counts the closing null, so a size of 64 copies at most 63 characters. It must be at
// least 1, since size - 1 would otherwise wrap round. A null destination is ignored.
void copyText(void* ptr, const char* text, size_t size)
{
    if (!ptr)
        return;
    char* pText = static_cast<char*>(ptr);
    const size_t nLength = strnlen(text, size - 1);
    std::memcpy(pText, text, nLength);
    pText[nLength] = 0;
}
} // namespace

CPluginInstance::CPluginInstance(AEffect* effect) : m_pEffect(effect)
{
    // Lets hostCallback get from the effect back to this object, so the object has to stay at this
    // address until the effect is closed.
    m_pEffect->user = this;
}

CPluginInstance::~CPluginInstance()
{
    // A resumed effect is switched off before it is closed.
    if (m_bResumed)
        suspend();
    // The effect is gone after this; the descriptor must not be touched again.
    m_pEffect->dispatcher(m_pEffect, effClose, 0, 0, nullptr, 0.0f);
}

intptr_t CPluginInstance::hostCallback(AEffect* effect, int32_t opcode, int32_t index,
                                       intptr_t value, void* ptr, float opt)
{
    // During the entry point the effect is unknown, and a plug-in may call before user is set.
    CPluginInstance* pInstance = effect ? static_cast<CPluginInstance*>(effect->user) : nullptr;
    // Requests not listed get 0, the usual VST 2.x answer for something the host does not support.
    switch (opcode)
    {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterAutomate:
        if (pInstance)
        {
            // Counted even when no listener is set; the listener then gets the parameter number
            // and its new value.
            ++pInstance->m_nAutomations;
            if (pInstance->m_automationListener)
                pInstance->m_automationListener(index, opt);
        }
        return 0;
    case audioMasterSizeWindow:
        // Index is the width and value the height. The answer is 1 only when a listener is set and
        // accepts the size.
        return pInstance && pInstance->m_sizeWindowListener &&
                       pInstance->m_sizeWindowListener(index, static_cast<int32_t>(value))
                   ? 1
                   : 0;
    case audioMasterCanDo:
        // Plug-ins ask before they send a resize request.
        return ptr && std::strcmp(static_cast<const char*>(ptr), "sizeWindow") == 0 ? 1 : 0;
    case audioMasterGetSampleRate:
        // Any fraction is cut off, so 44100.5 is answered as 44100. Before an instance is known,
        // 44100 here and 512 for the block size stand in.
        return pInstance ? static_cast<intptr_t>(pInstance->m_fSampleRate) : 44100;
    case audioMasterGetBlockSize:
        return pInstance ? pInstance->m_nBlockSize : 512;
    case audioMasterGetVendorString:
        copyText(ptr, "Undulo", kVstMaxVendorStrLen);
        return 1;
    case audioMasterGetProductString:
        copyText(ptr, "undulo-host", kVstMaxProductStrLen);
        return 1;
    default:
        return 0;
    }
}

intptr_t CPluginInstance::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                   float opt)
{
    return m_pEffect->dispatcher(m_pEffect, opcode, index, value, ptr, opt);
}

std::string CPluginInstance::getText(int32_t opcode, int32_t index, intptr_t* pAnswer)
{
    // Zero-filled, so a plug-in that writes nothing yields an empty string; the last byte is
    // cleared again after the call to guarantee an end when all the room was used.
    std::vector<char> buffer(kTextRoom, 0);
    const intptr_t nAnswer = dispatch(opcode, index, 0, buffer.data());
    buffer.back() = 0;
    if (pAnswer)
        *pAnswer = nAnswer;
    return buffer.data();
}

std::string CPluginInstance::getParameterName(int32_t index)
{
    return getText(effGetParamName, index);
}

std::string CPluginInstance::getParameterLabel(int32_t index)
{
    return getText(effGetParamLabel, index);
}

std::string CPluginInstance::getParameterDisplay(int32_t index)
{
    return getText(effGetParamDisplay, index);
}

std::string CPluginInstance::getProgramName()
{
    return getText(effGetProgramName);
}

void CPluginInstance::setProgram(int32_t program)
{
    dispatch(effSetProgram, 0, program);
}

int32_t CPluginInstance::getProgram()
{
    return static_cast<int32_t>(dispatch(effGetProgram));
}

// The name request covers only the current program, so each one is selected in turn and the
// original is selected again at the end. Parameter values may change along the way.
std::vector<std::string> CPluginInstance::getProgramNames()
{
    std::vector<std::string> names;
    const int32_t nCurrent = getProgram();
    for (int32_t i = 0; i < m_pEffect->numPrograms; ++i)
    {
        setProgram(i);
        names.push_back(getProgramName());
    }
    if (m_pEffect->numPrograms > 0)
        setProgram(nCurrent);
    return names;
}

bool CPluginInstance::setParameterText(int32_t index, const std::string& text)
{
    // The plug-in may rewrite the text in place (a decimal comma, for one).
    std::vector<char> buffer(text.begin(), text.end());
    // Leaves room for the closing null and never less than kTextRoom for a rewritten text: 3
    // characters get 1024 bytes, 2000 get 2001.
    buffer.resize(std::max(buffer.size() + 1, kTextRoom), 0);
    return dispatch(effString2Parameter, index, 0, buffer.data()) != 0;
}

// A null text asks whether the parameter accepts text at all, without setting it.
bool CPluginInstance::hasTextEntry(int32_t index)
{
    return dispatch(effString2Parameter, index, 0, nullptr) != 0;
}

float CPluginInstance::getParameter(int32_t index)
{
    // An effect without this function reads as 0 for each parameter.
    return m_pEffect->getParameter ? m_pEffect->getParameter(m_pEffect, index) : 0.0f;
}

void CPluginInstance::setParameter(int32_t index, float value)
{
    if (m_pEffect->setParameter)
        m_pEffect->setParameter(m_pEffect, index, value);
}

// The display request takes no value, so the parameter is really set, read as text and set back.
// The plug-in holds the temporary value meanwhile.
std::string CPluginInstance::getParameterDisplayAt(int32_t index, float value)
{
    const float fSaved = getParameter(index);
    setParameter(index, value);
    std::string text = getParameterDisplay(index);
    setParameter(index, fSaved);
    return text;
}

void CPluginInstance::open(float sampleRate, int32_t blockSize)
{
    // A second call does nothing, not even take over its rate and block size; use the setters for
    // that.
    if (m_bOpen)
        return;
    dispatch(effOpen);
    m_bOpen = true;
    setSampleRate(sampleRate);
    setBlockSize(blockSize);
}

void CPluginInstance::setSampleRate(float rate)
{
    // Stored before the plug-in is told, because it may ask for the rate through hostCallback
    // during this very call. The block size follows the same order.
    m_fSampleRate = rate;
    dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}

void CPluginInstance::setBlockSize(int32_t frames)
{
    m_nBlockSize = frames;
    dispatch(effSetBlockSize, 0, frames);
}

void CPluginInstance::resume()
{
    dispatch(effMainsChanged, 0, 1);
    // Tells the destructor that a suspend is still owed.
    m_bResumed = true;
}

void CPluginInstance::suspend()
{
    dispatch(effMainsChanged, 0, 0);
    m_bResumed = false;
}

bool CPluginInstance::canReplacing() const
{
    // Needs both the flag and the function, so a plug-in that announces the call without supplying
    // it is not called through a null pointer.
    return (m_pEffect->flags & effFlagsCanReplacing) && m_pEffect->processReplacing;
}

void CPluginInstance::process(float** inputs, float** outputs, int32_t frames)
{
    if (canReplacing())
        m_pEffect->processReplacing(m_pEffect, inputs, outputs, frames);
    else if (m_pEffect->process)
        m_pEffect->process(m_pEffect, inputs, outputs, frames);
}
