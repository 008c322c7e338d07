/*
 * Turns enciphered description resources into the editor's size, bitmaps, control descriptions and
 * plugin parameters. loadDescription reads and deciphers one resource, then applyDescription
 * parses it and takes over the parts chosen by the flags. One parser serves all readings, so
 * parameters and resources add up across texts while controls come from the latest. Descriptions
 * and controls are parallel arrays with a shared index and count. An open window must release its
 * controls before these arrays are replaced, and is rebuilt afterwards.
 */
#include "editor/CEditorBasis.h"

#include "description/CDescriptionError.h"
#include "description/CMemoryStream.h"
#include "description/CipherKey.h"
#include "description/ControlDescription.h"
#include "description/ResourceReader.h"
#include "description/XmlParser.h"
#include "platform/MessageBox.h"
#include "platform/Ole.h"
#include "plugin/COpcodesBasis.h"
#include "plugin/CPluginBasis.h"
#include "vst/NumberText.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// Title of the editor's description errors: the product's short name.
constexpr const char* kDescriptionErrorTitle = "Undulo11";
constexpr const char* kDescriptionErrorText = "Error 21";
} // namespace

CEditorBasis::CEditorBasis(AudioEffectX* effect, COpcodesBasis* paramStore,
                           const EditorResources* resources)
    : AEffGUIEditor(effect), m_pParamStore(paramStore), m_fontColor(MakeCColor(255, 255, 255, 255)),
      m_backColor(MakeCColor(0, 0, 0, 255))
{
    if (effect)
        effect->setEditor(this);
    platform::oleStart();
    if (resources)
    {
        // The resource ids are copied, so the caller's structure may go away. Without one,
        // initDescription loads nothing.
        m_bHasResources = true;
        m_resources = *resources;
    }
}

CEditorBasis::~CEditorBasis()
{
    // A host should close the window first; if it did not, hidden controls would outlive it.
    if (m_pFrame)
        close();
    // Comes after close, since the open window still uses these arrays. Derived parts are already
    // destroyed at this point, so close cannot reach an override in a more derived class.
    releaseDescriptions();
    delete m_pParser;
    m_pParser = nullptr;
    m_bitmaps.releaseAll();
    platform::oleStop();
}

void CEditorBasis::releaseDescriptions()
{
    // Frees the two arrays but not the controls that the second one points to. Null pointers are
    // fine here, so repeated calls do no harm.
    delete[] m_pDescriptions;
    delete[] m_ppControls;
    m_pDescriptions = nullptr;
    m_ppControls = nullptr;
    m_nDescriptions = 0;
}

int32_t CEditorBasis::initDescription()
{
    if (!m_bHasResources)
    {
        m_resources.firstId = m_resources.mainId = m_resources.lastId = -1;
        return 0;
    }
    // Flags 0 apply no bitmaps, controls or parameters; these readings fill the parser for the
    // main one below. The counter has 64 bits so that the loop ends even if lastId is the largest
    // 32-bit value.
    for (int64_t id = m_resources.firstId; id <= m_resources.lastId; ++id)
        loadDescription(static_cast<int32_t>(id), 0);
    // Only the window's size is needed until the window opens, so the bitmaps are not decoded.
    m_bSizeOnlyReading = true;
    // The main description comes last because the parser keeps just the latest controls. With ids
    // 101 to 103 and main id 101, the order is 101, 102, 103, 101.
    loadDescription(m_resources.mainId, kFirstReading);
    m_bSizeOnlyReading = false;
    return 0;
}

void CEditorBasis::loadDescription(int32_t resourceId, int32_t flags)
{
    // Assumed failed until applyDescription succeeds, so the early return below needs no extra
    // step.
    m_bLastReadingFailed = true;
    std::vector<unsigned char> bytes;
    try
    {
        bytes = readResource(kDescriptionResourceType, resourceId);
    }
    catch (const CDescriptionError&)
    {
        // A missing resource never reaches the host: it is reported like a parse error.
        platform::showMessageBox(kDescriptionErrorTitle, kDescriptionErrorText);
        return;
    }
    CMemoryStream enciphered(bytes.data(), bytes.size());
    CMemoryStream text;
    decipher(enciphered, text);
    m_bLastReadingFailed = !applyDescription(text, flags);
}

void CEditorBasis::decipher(IByteStream& input, IByteStream& output)
{
    // The key is local and set up anew for each text, so no cipher state passes from one resource
    // to the next.
    CipherKey key;
    initCipherKey(key, kDescriptionKey.bytes);
    decipherStream(key, input, output);
}

bool CEditorBasis::applyDescription(IByteStream& text, int32_t flags)
{
    // Made on first use and then kept, because later texts build on the parameters and resources
    // of earlier ones.
    if (!m_pParser)
        m_pParser = new XmlParser;
    int32_t backgroundId = -1;
    try
    {
        m_pParser->parse(text);
        // Raises when the background's name matches no resource, which counts as a failed reading.
        // The local variable keeps m_nBackgroundId, the window and the descriptions unchanged on
        // failure, though the parser keeps what it has read.
        backgroundId = m_pParser->getBackgroundId();
    }
    catch (const CDescriptionError&)
    {
        platform::showMessageBox(kDescriptionErrorTitle, kDescriptionErrorText);
        return false;
    }
    m_nBackgroundId = backgroundId;
    // An open window lets go of its controls before their descriptions are replaced.
    releaseWindowControls();

    if (flags & kApplyBitmaps)
    {
        const int32_t count = m_pParser->getResourceCount();
        // A negative count converted to size_t would ask for a huge vector.
        std::vector<int32_t> ids(static_cast<size_t>(std::max(count, 0)));
        m_pParser->getResourceIds(ids.data(), count);
        if (m_bSizeOnlyReading)
        {
            // The background's PNG header gives the size that its decoded bitmap would.
            int32_t width = 0, height = 0;
            // When the table would hold no bitmap for the background, the previous rectangle
            // stays.
            if (CBitmapTable::readSize(ids.data(), count, m_nBackgroundId, width, height))
                setRect(0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width));
        }
        else
        {
            m_bitmaps.load(ids.data(), count, m_nBackgroundId, true);
            setRectFromBackground();
        }
    }
    if (flags & kApplyControls)
    {
        const int32_t count = m_pParser->getControlCount();
        std::vector<ControlDescription> records(static_cast<size_t>(std::max(count, 0)));
        m_pParser->getControlDescriptions(records.data(), count);
        setControlDescriptions(records.data(), count);
        m_bHasDescription = true;
    }
    if ((flags & kApplyParameters) && m_pParamStore)
    {
        const int32_t count = m_pParser->getParameterCount();
        std::vector<ParameterDescription> records(static_cast<size_t>(std::max(count, 0)));
        m_pParser->getParameterDescriptions(records.data(), count);
        // The last argument is the flag inverted: it is true when kReplaceValues is absent.
        m_pParamStore->defineParameters(records.data(), count, (flags & kReplaceValues) == 0);
    }
    // Runs whatever the flags are, since the window's controls were released above in any case. It
    // must come last so that the window is built from the new data.
    rebuildOpenWindow();
    return true;
}

void CEditorBasis::setControlDescriptions(const ControlDescription* records, int32_t count)
{
    // The old arrays go before the copying starts, so records must not point into m_pDescriptions.
    releaseDescriptions();
    if (count < 0 || (count > 0 && !records))
        count = 0;
    m_pDescriptions = new ControlDescription[static_cast<size_t>(count)];
    m_ppControls = new CControl*[static_cast<size_t>(count)];
    for (int32_t i = 0; i < count; ++i)
    {
        m_pDescriptions[i] = records[i];
        // These two fields are set here whatever the incoming record holds.
        m_pDescriptions[i].normalized = 1;
        m_pDescriptions[i].polled = 0;
        m_ppControls[i] = nullptr;
    }
    // Set last: if an allocation above throws, the count is still 0 and the getters find no
    // entries.
    m_nDescriptions = count;
}

void CEditorBasis::setParameterData(int32_t /*index*/, const void* /*data*/, int32_t /*size*/) {}

void CEditorBasis::sampleRateChanged(float /*rate*/) {}

void CEditorBasis::formatValue(float value, char* text, int32_t /*tag*/)
{
    if (text)
        formatText(text, "%.1f", value);
}

void CEditorBasis::convertText(const char* input, char* text, int32_t /*tag*/)
{
    if (!text)
        return;
    if (!input)
    {
        text[0] = 0;
        return;
    }
    // text is the edit field's own buffer: the copy keeps within its size.
    std::snprintf(text, kTextSize, "%s", input);
}

int32_t CEditorBasis::getControlParameter(int32_t index)
{
    // Both limits apply: with 10 descriptions and m_nVstParameters at 8, index 8 gives -1. The
    // begin and end edit calls below then tell the effect nothing.
    if (index < 0 || index >= m_nVstParameters || index >= m_nDescriptions)
        return -1;
    return m_pDescriptions[index].parameter;
}

void CEditorBasis::beginEditControl(int32_t index)
{
    const int32_t parameter = getControlParameter(index);
    if (parameter >= 0 && getEffectX())
        getEffectX()->beginEdit(parameter);
}

void CEditorBasis::endEditControl(int32_t index)
{
    const int32_t parameter = getControlParameter(index);
    if (parameter >= 0 && getEffectX())
        getEffectX()->endEdit(parameter);
}

bool CEditorBasis::onKeyDown(VstKeyCode& keyCode)
{
    // The cast gives null both without an effect and for an effect of another class; the key then
    // counts as unhandled.
    if (auto* plugin = dynamic_cast<CPluginBasis*>(getEffectX()))
        return plugin->onEditorKeyDown(keyCode);
    return false;
}

bool CEditorBasis::onWheel(float /*distance*/)
{
    return false;
}

const ControlDescription* CEditorBasis::getDescription(int32_t index) const
{
    if (index < 0 || index >= m_nDescriptions)
        return nullptr;
    return &m_pDescriptions[index];
}

CControl* CEditorBasis::getControl(int32_t index) const
{
    // A valid index can still give null, because setControlDescriptions leaves the entries empty
    // until controls are made.
    if (index < 0 || index >= m_nDescriptions || !m_ppControls)
        return nullptr;
    return m_ppControls[index];
}

CViewContainer* CEditorBasis::getContainer(int32_t number) const
{
    if (number < 0 || number >= kMaxContainers)
        return nullptr;
    return m_pContainers[number];
}

AudioEffectX* CEditorBasis::getEffectX() const
{
    // The unchecked downcast relies on the constructor, which accepts an AudioEffectX and hands it
    // to the base class. A null effect stays null, so callers test the result.
    return static_cast<AudioEffectX*>(m_pEffect);
}

void CEditorBasis::formatText(char* text, const char* format, float value)
{
    // Texts go into 16-byte buffers: at most 15 characters.
    formatNumber(text, kFormatSize, format, static_cast<double>(value));
}
