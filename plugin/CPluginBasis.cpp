// The framework's effect: construction, configuration and processing, identity. Parameters
// and programs have files of their own.
#include "plugin/CPluginBasis.h"

#include "plugin/COpcodesBasis.h"
#include "plugin/IPluginEditor.h"
#include "plugin/LibraryVersion.h"
#include "vst/AEffEditor.h"
#include "vst/Constants.h"
#include "vst/Opcodes.h"

#include <cmath>
#include <cstring>
#include <new>
#include <thread>

namespace
{
// The sample-processing library version this framework was built for.
constexpr LibraryVersion kRequiredStandardLib{2007, 10, 15, 0};

// Sample rates the algorithm can be built for; anything else from a host is ignored.
bool isUsableSampleRate(float rate)
{
    return std::isfinite(rate) && rate >= 1.0f && rate <= 1.0e6f;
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
    // The held flag first: a set-up thread raises it before it lowers the ready flag and lowers
    // it only after raising that again, and it cannot begin once this call is in (it waits for
    // m_bProcessing). So a false ready flag read after a false held flag means that no set-up
    // is running; read the other way round, a set-up ending between the reads would leave both
    // false and the block unwritten.
    const bool held = m_bHeld.load();
    betweenFlagReads();
    const bool ready = m_bReady.load();
    // Every call writes its outputs: a block that cannot be processed (before the first resume,
    // or while a set-up runs) plays silence, never the host's old buffer contents.
    if (ready && !held && frames <= m_nAlgoBlockSize.load())
        processInAlgorithm(inputs, outputs, frames, false);
    else
        writeSilence(outputs, frames);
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
