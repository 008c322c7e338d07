#include "plugin/CPluginBasis.h"

#include "platform/CodePage.h"
#include "plugin/COpcodesBasis.h"
#include "plugin/IPluginEditor.h"
#include "plugin/LibraryVersion.h"
#include "vst/AEffEditor.h"
#include "vst/Constants.h"
#include "vst/Opcodes.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace
{
// The sample-processing library version this framework was built for.
constexpr LibraryVersion kRequiredStandardLib{2007, 10, 15, 0};

// Sample rates the algorithm can be built for; anything else from a host is ignored.
bool isUsableSampleRate(float rate)
{
    return std::isfinite(rate) && rate >= 1.0f && rate <= 1.0e6f;
}

// Reads the number at the start of text as the C library's "%f" would in the "C" locale,
// whatever locale the host process runs in; 0 when there is none.
float parseNumber(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    const bool negative = *text == '-';
    if (*text == '+')
        ++text;
    float value = 0.0f;
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, value);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too large becomes infinite, too small zero, as strtof answers.
        const char* exponent = text;
        while (exponent < result.ptr && *exponent != 'e' && *exponent != 'E')
            ++exponent;
        const bool tiny = exponent + 1 < result.ptr && exponent[1] == '-';
        value = tiny ? 0.0f : HUGE_VALF;
        if (negative)
            value = -value;
    }
    else if (result.ec != std::errc())
    {
        value = 0.0f;
    }
    return value;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A pair of characters as "%X" reads it: the leading hex digits, 0 when there are none.
unsigned char decodeHexPair(const char* pair)
{
    unsigned value = 0;
    for (int i = 0; i < 2; ++i)
    {
        const int digit = hexDigit(pair[i]);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<unsigned char>(value & 0xFF);
}
} // namespace

CPluginBasis::CPluginBasis(audioMasterCallback host, int32_t inputs, int32_t outputs,
                           int32_t uniqueId, int32_t hostParams, int32_t programParams,
                           int32_t programs)
    : AudioEffectX(host, programs, hostParams), m_nHostParams(hostParams),
      m_nProgramParams(programParams), m_nPrograms(programs), m_nNameSlot(programParams),
      m_nInputs(inputs), m_nOutputs(outputs)
{
    setUniqueID(uniqueId);
    setNumInputs(inputs);
    setNumOutputs(outputs);
    canProcessReplacing(true);
    programsAreChunks(true);
    m_nCurProgram = 0;
    m_nCurrentBlockSize.store(m_nBlockSize);
    checkStandardLibVersion(kRequiredStandardLib);
    if (!allocateArrangement(&m_pInputArrangement, inputs) ||
        !allocateArrangement(&m_pOutputArrangement, outputs))
    {
        // Out of memory: the entry point answers null.
        deallocateArrangement(&m_pInputArrangement);
        throw std::bad_alloc();
    }
    m_pInputArrangement->type = kSpeakerArrStereo;
    m_pOutputArrangement->type = kSpeakerArrStereo;
}

CPluginBasis::~CPluginBasis()
{
    delete m_pStore;
    m_pStore = nullptr;
    if (m_ppPrograms)
    {
        for (int32_t j = 0; j < m_nPrograms; ++j)
            delete[] m_ppPrograms[j];
        delete[] m_ppPrograms;
    }
    delete[] m_pBank;
    deallocateArrangement(&m_pInputArrangement);
    deallocateArrangement(&m_pOutputArrangement);
}

// ---- configuration and processing --------------------------------------------------------

void CPluginBasis::lockConfiguration()
{
    while (m_bConfiguring.exchange(true))
        std::this_thread::yield();
}

bool CPluginBasis::tryLockConfiguration()
{
    return !m_bConfiguring.exchange(true);
}

void CPluginBasis::unlockConfiguration()
{
    m_bConfiguring.store(false);
}

void CPluginBasis::beginExclusive()
{
    lockConfiguration();
    m_bHeld.store(true);
    waitWhileProcessing();
}

void CPluginBasis::endExclusive()
{
    m_bHeld.store(false);
    unlockConfiguration();
}

void CPluginBasis::waitWhileProcessing() const
{
    while (m_bProcessing.load())
        std::this_thread::yield();
}

void CPluginBasis::setSampleRate(float sampleRate)
{
    if (!isUsableSampleRate(sampleRate))
        return;
    beginExclusive();
    m_fPrevSampleRate = m_fSampleRate;
    if (sampleRate != m_fSampleRate)
    {
        m_fSampleRate = sampleRate;
        reinitAlgorithm();
    }
    endExclusive();
    if (IPluginEditor* editor = getPluginEditor())
        editor->sampleRateChanged(sampleRate);
}

void CPluginBasis::applyBlockSize(int32_t blockSize)
{
    if (blockSize != m_nBlockSize)
    {
        m_nPrevBlockSize = m_nBlockSize;
        m_nBlockSize = blockSize;
        m_nCurrentBlockSize.store(blockSize);
    }
}

void CPluginBasis::setBlockSize(int32_t blockSize)
{
    // No algorithm can be built for an empty block.
    if (blockSize <= 0)
        return;
    lockConfiguration();
    applyBlockSize(blockSize);
    unlockConfiguration();
}

void CPluginBasis::processReplacing(float** inputs, float** outputs, int32_t frames)
{
    if (frames <= 0 || !inputs || !outputs)
        return;
    for (int32_t c = 0; c < m_effect.numInputs; ++c)
    {
        if (!inputs[c])
            return;
    }
    for (int32_t c = 0; c < m_effect.numOutputs; ++c)
    {
        if (!outputs[c])
            return;
    }

    // A block larger than the algorithm was made for re-creates it here, before processing.
    // This thread never waits: while a set-up thread changes the configuration the call is
    // skipped, and a skipped call plays silence (a clean dropout rather than stale buffers).
    if (frames > m_nCurrentBlockSize.load() ||
        (m_bReady.load() && frames > m_nAlgoBlockSize.load()))
    {
        if (!tryLockConfiguration())
        {
            writeSilence(outputs, frames);
            return;
        }
        if (frames > m_nBlockSize)
            applyBlockSize(frames);
        reinitAlgorithm();
        unlockConfiguration();
    }

    // Raised before the ready flags are read: a set-up thread that lowered them and then sees
    // this flag fall knows that no call is inside the algorithm.
    m_bProcessing.store(true);
    const bool ready = m_bReady.load();
    const bool held = m_bHeld.load();
    if (ready && !held && frames <= m_nAlgoBlockSize.load())
        processInAlgorithm(inputs, outputs, frames, false);
    else if (ready || held)
        writeSilence(outputs, frames);
    // With no algorithm and no set-up running (before the first resume) nothing is written.
    m_bProcessing.store(false);
}

void CPluginBasis::writeSilence(float** outputs, int32_t frames) const
{
    for (int32_t c = 0; c < m_effect.numOutputs; ++c)
        std::memset(outputs[c], 0, static_cast<size_t>(frames) * sizeof(float));
}

void CPluginBasis::processInAlgorithm(float** /*in*/, float** /*out*/, int32_t /*frames*/,
                                      bool /*accumulate*/)
{
}

int32_t CPluginBasis::getInputChannelCount()
{
    return m_pInputArrangement ? m_pInputArrangement->numChannels : 0;
}

int32_t CPluginBasis::getOutputChannelCount()
{
    return m_pOutputArrangement ? m_pOutputArrangement->numChannels : 0;
}

bool CPluginBasis::configurationChanged()
{
    const int32_t in = getInputChannelCount();
    const int32_t out = getOutputChannelCount();
    if (m_bReady.load() && in == m_nInputs && out == m_nOutputs && !m_bArrangementChanged &&
        m_fSampleRate == m_fPrevSampleRate && m_nBlockSize == m_nPrevBlockSize)
        return false;
    m_bArrangementChanged = false;
    m_nInputs = in;
    m_nOutputs = out;
    m_fPrevSampleRate = m_fSampleRate;
    m_nPrevBlockSize = m_nBlockSize;
    return true;
}

bool CPluginBasis::setSpeakerArrangement(VstSpeakerArrangement* input,
                                         VstSpeakerArrangement* output)
{
    if (!input || !output)
        return false;
    lockConfiguration();
    bool accepted = true;
    if (input->numChannels > m_effect.numInputs)
        accepted = false;
    else
        matchArrangement(&m_pInputArrangement, input);
    if (output->numChannels == m_pInputArrangement->numChannels &&
        output->numChannels <= m_effect.numOutputs)
    {
        matchArrangement(&m_pOutputArrangement, output);
    }
    else
    {
        matchArrangement(&m_pOutputArrangement, m_pInputArrangement);
        accepted = false;
    }
    m_nInputs = m_pInputArrangement->numChannels;
    m_nOutputs = m_pOutputArrangement->numChannels;
    m_bArrangementChanged = true;
    unlockConfiguration();
    return accepted;
}

// ---- parameters ----------------------------------------------------------------------------

IPluginEditor* CPluginBasis::getPluginEditor() const
{
    if (!m_pPluginEditor || m_pPluginEditorWindow != m_pEditor)
        return nullptr;
    return m_pPluginEditor;
}

void CPluginBasis::setPluginEditor(IPluginEditor* editor)
{
    m_pPluginEditor = editor;
    m_pPluginEditorWindow = dynamic_cast<const AEffEditor*>(editor);
}

void CPluginBasis::setParameter(int32_t index, float value)
{
    if (!m_pStore)
        return;
    float shown = value;
    if (index < m_nHostParams)
    {
        m_pStore->setNormalized(index, value);
        shown = m_pStore->toNormalized(index, m_pStore->toPlain(index, value));
    }
    else
    {
        m_pStore->setValue(index, value);
    }
    if (IPluginEditor* editor = getPluginEditor())
        editor->setParameter(index, shown);
}

float CPluginBasis::getParameter(int32_t index)
{
    if (!m_pStore)
        return 0.0f;
    return index < m_nHostParams ? m_pStore->getNormalized(index) : m_pStore->getValue(index);
}

void CPluginBasis::setParameterAutomated(int32_t index, float value)
{
    // A continuous or coarse parameter first reports the value it leaves, so that the host's
    // automation records a step rather than a ramp.
    if (m_pStore && m_pStore->getStepCount(index) < 5.0f)
    {
        const float previous = m_pStore->getNormalized(index);
        callHost(audioMasterAutomate, index, 0, nullptr, previous);
    }
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void CPluginBasis::getParameterName(int32_t index, char* text)
{
    if (!text)
        return;
    const char* name = m_pStore ? m_pStore->getFriendlyName(index) : "";
    copyToHost(text, name, 64);
}

void CPluginBasis::getParameterLabel(int32_t index, char* label)
{
    if (!label)
        return;
    const char* utf8 = m_pStore ? m_pStore->getLabel(index) : "";
    // The description's label is UTF-8; hosts expect the ANSI code page.
    char16_t wide[256];
    platform::utf8ToUtf16(utf8, wide, 256);
    platform::utf16ToAnsi(wide, label, 64);
}

void CPluginBasis::getParameterDisplay(int32_t index, char* text)
{
    if (!text)
        return;
    float2string(m_pStore ? m_pStore->getValue(index) : 0.0f, text, kVstMaxParamStrLen);
}

bool CPluginBasis::string2parameter(int32_t index, char* text)
{
    if (!text)
        return true;
    for (char* p = text; *p; ++p)
    {
        if (*p == ',')
            *p = '.';
    }
    if (m_pStore)
        m_pStore->setValue(index, m_pStore->limitToRange(index, parseNumber(text)));
    return true;
}

// ---- identity --------------------------------------------------------------------------------

bool CPluginBasis::getVendorString(char* text)
{
    if (text)
        copyToHost(text, "Vel Mora International", kVstMaxVendorStrLen);
    return true;
}

intptr_t CPluginBasis::vendorSpecific(int32_t index, intptr_t value, void* /*ptr*/, float opt)
{
    if (m_pEditor && index == kVendorWheelIndex && value == kVendorWheelValue)
        return m_pEditor->onWheel(opt) ? 1 : 0;
    return 0;
}

int32_t CPluginBasis::getPlugCategory()
{
    return kPlugCategEffect;
}

bool CPluginBasis::onEditorKeyDown(VstKeyCode& /*keyCode*/)
{
    return false;
}

// ---- programs and chunks -------------------------------------------------------------------

unsigned char* CPluginBasis::getRecord(int32_t program) const
{
    if (!m_pBank || program < 0 || program >= m_nPrograms)
        return nullptr;
    return m_pBank + static_cast<size_t>(program) * static_cast<size_t>(m_nProgramSize);
}

void CPluginBasis::initPrograms()
{
    if (!m_pStore || m_nPrograms <= 0)
        return;
    if (m_ppPrograms)
    {
        for (int32_t j = 0; j < m_nPrograms; ++j)
            delete[] m_ppPrograms[j];
        delete[] m_ppPrograms;
        m_ppPrograms = nullptr;
    }
    delete[] m_pBank;

    int32_t parameterBytes = 0;
    for (int32_t i = 0; i < m_nProgramParams; ++i)
        parameterBytes += m_pStore->getSize(i);
    m_nProgramSize = parameterBytes + m_nNameSize;

    m_pBank = new unsigned char[static_cast<size_t>(m_nProgramSize) * m_nPrograms]();
    m_ppPrograms = new unsigned char**[m_nPrograms];
    for (int32_t j = 0; j < m_nPrograms; ++j)
    {
        unsigned char* record = getRecord(j);
        m_ppPrograms[j] = new unsigned char*[m_nProgramParams + 1];
        int32_t offset = 0;
        for (int32_t i = 0; i < m_nProgramParams; ++i)
        {
            m_ppPrograms[j][i] = record + offset;
            offset += m_pStore->getSize(i);
        }
        m_ppPrograms[j][m_nNameSlot] = record + offset;
    }

    for (int32_t j = 0; j < m_nPrograms; ++j)
    {
        storeProgram(j);
        std::snprintf(reinterpret_cast<char*>(m_ppPrograms[j][m_nNameSlot]),
                      static_cast<size_t>(m_nNameSize), "Init %d", j + 1);
    }
    loadFactoryPrograms();
    if (m_pEditor)
        setProgram(0);
}

void CPluginBasis::storeProgram(int32_t program)
{
    if (!m_pStore || !getRecord(program))
        return;
    for (int32_t i = 0; i < m_nProgramParams; ++i)
    {
        unsigned char* part = m_ppPrograms[program][i];
        if (m_pStore->isData(i))
        {
            const int32_t size = m_pStore->getSize(i);
            m_pStore->getData(i, part, size, 0);
            if (isLittleEndian())
                swapBytesArray(part, size);
        }
        else
        {
            const float value = getParameter(i);
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof(bits));
            if (isLittleEndian())
                swapBytes(bits);
            std::memcpy(part, &bits, sizeof(bits));
        }
    }
}

void CPluginBasis::loadProgram(int32_t program)
{
    if (!m_pStore || !getRecord(program))
        return;
    m_pStore->beginLoading();
    for (int32_t i = 0; i < m_nProgramParams; ++i)
    {
        unsigned char* part = m_ppPrograms[program][i];
        if (m_pStore->isData(i))
        {
            // Converted in place for the store and back, so the record stays a chunk.
            const int32_t size = m_pStore->getSize(i);
            if (isLittleEndian())
                swapBytesArray(part, size);
            m_pStore->setData(i, part, size, 0);
            if (IPluginEditor* editor = getPluginEditor())
                editor->setParameterData(i, part, size);
            if (isLittleEndian())
                swapBytesArray(part, size);
        }
        else
        {
            uint32_t bits;
            std::memcpy(&bits, part, sizeof(bits));
            if (isLittleEndian())
                swapBytes(bits);
            float value;
            std::memcpy(&value, &bits, sizeof(value));
            setParameter(i, value);
        }
    }
    m_pStore->endLoading();
}

void CPluginBasis::loadFactoryPrograms()
{
    const char* text = getFactoryBankText();
    if (!text)
        return;
    const size_t bankSize = static_cast<size_t>(m_nPrograms) * static_cast<size_t>(m_nProgramSize);
    if (std::strlen(text) != 2 * bankSize)
        return;
    std::vector<unsigned char> bytes(bankSize);
    for (size_t i = 0; i < bankSize; ++i)
        bytes[i] = decodeHexPair(text + 2 * i);
    setChunk(bytes.data(), static_cast<int32_t>(bankSize), false);
}

void CPluginBasis::setProgram(int32_t program)
{
    if (program < 0 || program >= m_nPrograms)
        return;
    storeProgram(m_nCurProgram);
    loadProgram(program);
    m_nCurProgram = program;
}

void CPluginBasis::setProgramName(const char* name)
{
    unsigned char* record = getRecord(m_nCurProgram);
    if (!name || !record)
        return;
    copyToHost(reinterpret_cast<char*>(m_ppPrograms[m_nCurProgram][m_nNameSlot]), name,
               static_cast<size_t>(m_nNameSize));
}

void CPluginBasis::getProgramName(char* name)
{
    getProgramNameAt(name, m_nCurProgram);
}

void CPluginBasis::getProgramNameAt(char* name, int32_t program)
{
    if (!name)
        return;
    if (!getRecord(program))
    {
        name[0] = 0;
        return;
    }
    // A name field from a chunk may lack its terminator: the field bounds the copy.
    copyToHost(name, reinterpret_cast<const char*>(m_ppPrograms[program][m_nNameSlot]),
               static_cast<size_t>(m_nNameSize));
}

int32_t CPluginBasis::getChunk(void** data, bool isPreset)
{
    if (!data || !m_pBank)
        return 0;
    storeProgram(m_nCurProgram);
    if (isPreset)
    {
        *data = getRecord(m_nCurProgram);
        return m_nProgramSize;
    }
    *data = m_pBank;
    return m_nProgramSize * m_nPrograms;
}

int32_t CPluginBasis::setChunk(const void* data, int32_t byteSize, bool isPreset)
{
    if (!data || byteSize < 0 || !m_pBank)
        return 0;
    unsigned char* target = isPreset ? getRecord(m_nCurProgram) : m_pBank;
    const int32_t targetSize = isPreset ? m_nProgramSize : m_nProgramSize * m_nPrograms;
    if (!target)
        return 0;
    // A chunk is taken as records; whatever lies beyond its target is not copied.
    const int32_t size = byteSize < targetSize ? byteSize : targetSize;
    std::memmove(target, data, static_cast<size_t>(size));
    loadProgram(m_nCurProgram);
    return 0;
}

bool CPluginBasis::isLittleEndian()
{
    const uint16_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

void CPluginBasis::swapBytes(uint32_t& value)
{
    value =
        ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
}

void CPluginBasis::swapBytesArray(void* data, int32_t bytes)
{
    if (!data || bytes <= 0 || bytes % 4 != 0)
        return;
    unsigned char* p = static_cast<unsigned char*>(data);
    for (int32_t i = 0; i < bytes; i += 4)
    {
        uint32_t word;
        std::memcpy(&word, p + i, 4);
        swapBytes(word);
        std::memcpy(p + i, &word, 4);
    }
}
