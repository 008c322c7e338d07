#include "plugin/UnduloPlugIn.h"

#include "algo/UnduloAlgo.h"
#include "plugin/EditorResources.h"
#include "plugin/IPluginEditor.h"
#include "plugin/LibraryVersion.h"
#include "plugin/UnduloFactoryBank.h"
#include "plugin/UnduloOpcodes.h"
#include "vst/Constants.h"
#include "vst/NumberText.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// The plug-in library version this product was built for.
constexpr LibraryVersion kRequiredPluginLib{2003, 4, 30, 0};
} // namespace

UnduloPlugIn::UnduloPlugIn(audioMasterCallback host, EditorFactory makeEditor)
    : CPluginBasis(host, 1, 1, kUniqueId, kNumUnduloHostParams, kNumUnduloProgramParams,
                   kNumUnduloPrograms),
      m_pMakeEditor(makeEditor)
{
    checkPluginLibVersion(kRequiredPluginLib);
}

UnduloPlugIn::~UnduloPlugIn()
{
    delete m_pStore;
    m_pStore = nullptr;
    delete m_pAlgo;
    m_pAlgo = nullptr;
}

void UnduloPlugIn::setup()
{
    if (!m_pStore)
        m_pStore = new UnduloOpcodes();

    EditorResources resources;
    resources.firstId = kDescriptionResourceId;
    resources.mainId = kDescriptionResourceId;
    resources.lastId = kDescriptionResourceId;
    resources.name = "ui.bin";
    // The editor registers itself with this effect as its editor; its description defines the
    // store's parameters before the programs are built from them.
    if (IPluginEditor* editor = m_pMakeEditor ? m_pMakeEditor(this, m_pStore, resources) : nullptr)
    {
        setPluginEditor(editor);
        editor->initDescription();
    }

    initPrograms();
}

void UnduloPlugIn::reinitAlgorithm()
{
    // The processing path is kept out before the algorithm goes; on the processing thread
    // itself no call is inside it, so this never waits there.
    m_bReady.store(false);
    waitWhileProcessing();
    delete m_pAlgo;
    m_pAlgo = nullptr;

    int32_t channels = m_nArrangedChannels != -1 ? m_nArrangedChannels : m_nInputs;
    if (channels > 1)
        channels = 1;
    if (channels < 0)
        channels = 0;
    m_nAlgoChannels = channels;

    try
    {
        createAlgorithm(channels, static_cast<int32_t>(m_fSampleRate), channels);
    }
    catch (const std::bad_alloc&)
    {
        // A block size too large to allocate for: no algorithm, and the processing path plays
        // silence until a later re-creation succeeds.
        m_pAlgo = nullptr;
    }
    if (m_pAlgo)
    {
        m_nAlgoBlockSize.store(m_nBlockSize);
        setInitialDelay(m_pAlgo->getLatency());
        // The values marked changed at this moment reach the new algorithm at once (all of them
        // at the first creation, which set-up marked; only those changed since the last block
        // at a later one).
        updateAlgorithmParameters();
    }
    // Then every tracked parameter is marked again, so the next processing call hands all six
    // to the new algorithm. The values thus arrive twice before the first block of the first
    // creation; the second delivery re-aligns the sine and restarts the glides, and the effect's
    // sound starts from there.
    if (m_pStore)
        m_pStore->resetChangedMarks(COpcodesBasis::kMarkProcessing);
    if (m_pAlgo)
        m_bReady.store(true);
}

void UnduloPlugIn::createAlgorithm(int32_t inputs, int32_t sampleRate, int32_t outputs)
{
    m_pAlgo = new UnduloAlgo(inputs, sampleRate, outputs, m_nBlockSize);
}

void UnduloPlugIn::updateAlgorithmParameters()
{
    if (!m_pStore || !m_pAlgo || m_pStore->isLoading() ||
        m_pStore->getChangedCount(COpcodesBasis::kMarkProcessing) == 0)
        return;
    for (int32_t index : kDeliveryOrder)
    {
        if (m_pStore->isChanged(index, COpcodesBasis::kMarkProcessing))
            deliverParameter(index, m_pStore->takeValue(index, COpcodesBasis::kMarkProcessing));
    }
}

void UnduloPlugIn::deliverParameter(int32_t index, float plain)
{
    if (!m_pAlgo)
        return;
    const float value = m_pStore ? m_pStore->limitToRange(index, plain) : plain;
    switch (index)
    {
    case kParamLfoShape:
        m_pAlgo->setLfoShape(value);
        break;
    case kParamLfoRate:
        m_pAlgo->setLfoRate(value);
        break;
    case kParamLfoDepth:
        m_pAlgo->setLfoDepth(value);
        break;
    case kParamWet:
        m_pAlgo->setWet(value);
        break;
    case kParamBlend:
        m_pAlgo->setBlend(value);
        break;
    case kParamDelay:
        m_pAlgo->setDelay(value);
        break;
    default:
        break;
    }
}

void UnduloPlugIn::processInAlgorithm(float** in, float** out, int32_t frames, bool accumulate)
{
    updateAlgorithmParameters();
    if (m_nAlgoChannels == 0)
    {
        // An algorithm for no channel writes nothing; the outputs that the descriptor declares
        // still get a block, the silence of a skipped one.
        if (!accumulate)
            writeSilence(out, frames);
        return;
    }
    m_pAlgo->process(in, out, frames, accumulate);
}

void UnduloPlugIn::suspend()
{
    beginExclusive();
    if (m_pAlgo)
        m_pAlgo->suspend();
    endExclusive();
}

void UnduloPlugIn::resume()
{
    beginExclusive();
    if (configurationChanged())
        reinitAlgorithm();
    if (m_pAlgo)
        m_pAlgo->resume();
    endExclusive();
}

void UnduloPlugIn::getParameterDisplay(int32_t index, char* text)
{
    if (!text)
        return;
    const float value = m_pStore ? m_pStore->getValue(index) : 0.0f;
    if (index == kParamLfoShape)
    {
        const char* shape = value < 0.5f ? "Sin" : (value < 1.5f ? "Rect" : "Tri");
        std::strcpy(text, shape);
        return;
    }
    // Any float fits in 64 bytes with two decimals.
    formatNumber(text, 64, "%.2f", static_cast<double>(value));
}

bool UnduloPlugIn::string2parameter(int32_t index, char* text)
{
    return CPluginBasis::string2parameter(index, text);
}

bool UnduloPlugIn::setSpeakerArrangement(VstSpeakerArrangement* input,
                                         VstSpeakerArrangement* output)
{
    if (!output)
        return false;
    (void)input;
    lockConfiguration();
    m_bArrangementChanged = true;
    m_nArrangedChannels = output->numChannels;
    unlockConfiguration();
    return true;
}

bool UnduloPlugIn::getEffectName(char* name)
{
    if (name)
        copyToHost(name, "Undulo", kVstMaxEffectNameLen);
    return true;
}

bool UnduloPlugIn::getVendorString(char* text)
{
    if (text)
        copyToHost(text, "Velmora International", kVstMaxVendorStrLen);
    return true;
}

const char* UnduloPlugIn::getFactoryBankText() const
{
    return unduloFactoryBankText();
}
