/*
 * Reads description XML from a byte stream into lists of parameters, resources and controls, which
 * the getters then copy out. Expat calls onStartElement and onEndElement while parsePiece runs,
 * and these choose a reader by element name and by the parent on m_elementStack. The constructor
 * opens a root element around everything read, so one parser can take several texts in turn:
 * parameters and resources add up over them, while controls start afresh with each. Parameters and
 * resources must come before the controls that name them, because names are resolved while a
 * control is read.
 */
#include "description/XmlParser.h"

#include "description/CDescriptionError.h"
#include "description/ToolTipText.h"
#include "description/ValueSyntax.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace
{

constexpr std::size_t kPieceSize = 512;

bool equals(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

// Attributes come as name, value, name, value, ..., null; iterated as (key, value) pairs.
class AttributeList
{
public:
    struct Iterator
    {
        const XML_Char** m_ppPair;
        std::pair<const char*, const char*> operator*() const { return {m_ppPair[0], m_ppPair[1]}; }
        Iterator& operator++()
        {
            m_ppPair += 2;
            return *this;
        }
        // The list ends at its null entry, whatever end() is compared with.
        bool operator!=(const Iterator&) const
        {
            return m_ppPair != nullptr && *m_ppPair != nullptr;
        }
    };

    explicit AttributeList(const XML_Char** attributes) : m_ppAttributes(attributes) {}
    Iterator begin() const { return {m_ppAttributes}; }
    Iterator end() const { return {nullptr}; }

private:
    const XML_Char** m_ppAttributes;
};

// Any other word gives kStyleOther; kStyleNone never comes from here.
std::int32_t styleClass(const char* word)
{
    if (equals(word, "automatable"))
        return kStyleAutomatable;
    if (equals(word, "controlable"))
        return kStyleControlable;
    if (equals(word, "external"))
        return kStyleExternal;
    return kStyleOther;
}

// Cuts towards zero, 2.9 to 2 and -2.9 to -2. Out-of-range values are clamped first because
// casting them is undefined.
std::int32_t truncateToInteger(float value)
{
    if (std::isnan(value))
        return 0;
    // The literal rounds to 2147483648 as a float; the next lower float, 2147483520, still fits.
    if (value >= 2147483647.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Estimated pixel widths for applyToolTip, indexed by byte. Bytes in no list below keep 6, among
// them the accented letters made by applyToolTipEscapes.
void fillCharWidths(std::int32_t (&widths)[256])
{
    std::fill(std::begin(widths), std::end(widths), 6);
    auto set = [&](const char* characters, std::int32_t width)
    {
        for (const char* c = characters; *c != '\0'; ++c)
            widths[static_cast<unsigned char>(*c)] = width;
    };
    widths[static_cast<unsigned char>('\n')] = 0;
    set("!il", 2);
    set(" .:;fjt|", 3);
    set("(),-/1IJ[\\]rsz", 4);
    set("023456789?L_acex{}", 5);
    set("ACDGHNU", 7);
    set("MOQmw", 8);
    set("W", 10);
}

} // namespace

XmlParser::XmlParser() : expatpp(true)
{
    fillCharWidths(m_charWidths);
    // This root stays open across readings; without it a second text would bring a second root
    // element, which XML forbids.
    static const char kOpening[] = "<start>";
    parsePiece(kOpening, sizeof kOpening - 1, false);
}

XmlParser::~XmlParser()
{
    static const char kClosing[] = "</start>";
    try
    {
        parsePiece(kClosing, sizeof kClosing - 1, true);
    }
    catch (...)
    {
        // The last piece's outcome does not matter; nothing may leave a destructor.
    }
}

void XmlParser::parse(IByteStream& input)
{
    try
    {
        readPieces(input);
    }
    catch (const std::bad_alloc&)
    {
        // Callers handle one error type for every failed reading.
        throw CDescriptionError("Out Of Memory");
    }
}

void XmlParser::readPieces(IByteStream& input)
{
    // Only the control side is reset; parameters and resources of earlier readings stay and can be
    // named by this one.
    m_controls.clear();
    m_controlPositions.clear();
    m_groupSizes.clear();
    char piece[kPieceSize];
    std::size_t length = 0;
    // A full piece means more may follow: 1000 bytes are read as 512 and 488, while 1024 need a
    // third, empty piece to end the loop.
    do
    {
        const std::size_t count = input.read(piece, kPieceSize);
        // Text ends at the first NUL, so the zero padding of a deciphered description never
        // reaches expat.
        length = strnlen(piece, count);
        if (m_parser == nullptr ||
            parsePiece(piece, static_cast<int>(length), false) != XML_STATUS_OK)
            throwExpatError();
    } while (length == kPieceSize);
    finishReading();
}

void XmlParser::finishReading()
{
    // Expat sees the end of the input only in a final call, and newer versions may hold back
    // the last token until then. That call reports "no element found" when elements are still
    // open, which here only means that the text left them open: they are opened again in a
    // restarted parser, so that the next reading continues where this one stopped.
    if (parsePiece("", 0, true) != XML_STATUS_OK &&
        (XML_GetErrorCode(m_parser) != XML_ERROR_NO_ELEMENTS || m_elementStack.empty()))
        throwExpatError();

    // With no element open the document's root is complete, and only its epilog may follow.
    std::string opening = m_elementStack.empty() ? "<start/>" : "";
    // With "parameters" left open inside the constructor's root this gives "<start><parameters>".
    // Only names are kept, so attributes are not repeated; the handlers ignore this text anyway.
    for (const std::string& name : m_elementStack)
        opening += "<" + name + ">";
    // The names are already on the stack, so the handlers must skip the replayed tags or each
    // would be entered twice. The destructor clears the flag even when throwExpatError leaves the
    // function.
    struct Replay
    {
        bool& active;
        explicit Replay(bool& flag) : active(flag) { active = true; }
        ~Replay() { active = false; }
    } replay(m_bReplaying);
    restartParser();
    // Not a final call, so the elements stay open for the next reading.
    if (parsePiece(opening.data(), static_cast<int>(opening.size()), false) != XML_STATUS_OK)
        throwExpatError();
}

void XmlParser::throwExpatError() const
{
    const char* message =
        m_parser != nullptr ? XML_ErrorString(XML_GetErrorCode(m_parser)) : nullptr;
    const unsigned long line = m_parser != nullptr ? XML_GetCurrentLineNumber(m_parser) : 0;
    throw CDescriptionError(std::string(message != nullptr ? message : "no parser") + " at line " +
                            std::to_string(line));
}

// Resolves the name on request, so the template may come before the resource it names.
std::int32_t XmlParser::getBackgroundId() const
{
    const auto known = m_resourceIds.find(m_backgroundName);
    if (known == m_resourceIds.end())
        throw CDescriptionError("Background \"" + m_backgroundName + "\" Not Found");
    return known->second;
}

std::int32_t XmlParser::getResourceCount() const
{
    return static_cast<std::int32_t>(m_resourceEntries.size());
}

void XmlParser::getResourceIds(std::int32_t* ids, std::int32_t count) const
{
    const std::int32_t n = std::clamp(count, 0, getResourceCount());
    for (std::int32_t i = 0; i < n; ++i)
        ids[i] = m_resourceEntries[i].id;
}

std::int32_t XmlParser::getControlCount() const
{
    return static_cast<std::int32_t>(m_controls.size());
}

void XmlParser::getControlDescriptions(ControlDescription* records, std::int32_t count) const
{
    const std::int32_t n = std::clamp(count, 0, getControlCount());
    std::copy_n(m_controls.begin(), n, records);
}

std::int32_t XmlParser::getParameterCount() const
{
    return static_cast<std::int32_t>(m_parameters.size());
}

void XmlParser::getParameterDescriptions(ParameterDescription* records, std::int32_t count) const
{
    const std::int32_t n = std::clamp(count, 0, getParameterCount());
    std::copy_n(m_parameters.begin(), n, records);
}

void XmlParser::onStartElement(const XML_Char* name, const XML_Char** attributes)
{
    if (m_bReplaying)
        return;
    m_elementStack.emplace_back(name);
    ++m_nDepth;
    const std::size_t depth = m_elementStack.size();
    // The new element is on the stack already, so its parent is the entry before it.
    const char* parent = depth >= 2 ? m_elementStack[depth - 2].c_str() : "";

    // These tests are independent, not a chain: a template directly inside another is read both as
    // a template and as a control.
    if (equals(name, "encoding"))
        readEncoding(attributes);
    if (equals(parent, "parameters"))
        readParameter(attributes);
    if (equals(parent, "resources") && (equals(name, "bitmap") || equals(name, "png") ||
                                        equals(name, "cursor") || equals(name, "icon")))
        readResource(attributes);
    if (equals(name, "template"))
        readTemplate(attributes);
    if (equals(parent, "template"))
        readControl(name, attributes);
}

void XmlParser::onEndElement(const XML_Char* name)
{
    if (m_bReplaying)
        return;
    // Parameters get their final order and index here; a control read before this point would copy
    // an index not yet settled.
    if (equals(name, "parameters"))
        sortParameters();
    if (equals(name, "container"))
        m_nContainer = -1;
    if (m_nDepth != 0 && !m_elementStack.empty())
        m_elementStack.pop_back();
    --m_nDepth;
}

// Changes the record that readParameter starts from, so it acts on parameters declared later, not
// on those already read.
void XmlParser::readEncoding(const XML_Char** attributes)
{
    for (const auto [key, value] : AttributeList(attributes))
    {
        if (equals(key, "format") && equals(value, "UTF8"))
            m_parameterTemplate.utf8 = 1;
        else if (equals(key, "locale"))
            copyText(m_parameterTemplate.locale, value);
    }
}

// Enters one parameter, or one for each track: nTracks 3 and the name "gain" give gain, gain1 and
// gain2. A count below 2 gives one.
void XmlParser::readParameter(const XML_Char** attributes)
{
    ParameterDescription record = m_parameterTemplate;
    for (const auto [key, value] : AttributeList(attributes))
    {
        if (equals(key, "min"))
            record.min = readReal(value);
        else if (equals(key, "max"))
            record.max = readReal(value);
        else if (equals(key, "step"))
            record.step = readReal(value);
        else if (equals(key, "default"))
            record.value = record.defaultValue = readReal(value);
        else if (equals(key, "name"))
            copyText(record.name, value);
        else if (equals(key, "friendlyName"))
            copyText(record.friendlyName, value);
        else if (equals(key, "label"))
            copyText(record.label, value);
        else if (equals(key, "size"))
            record.size = readInteger(value);
        else if (equals(key, "nTracks"))
            record.nTracks = readInteger(value);
        else if (equals(key, "style"))
            record.style = styleClass(value);
    }
    // Every copy counts towards the limit, so a huge track count fails before any work.
    if (record.nTracks > kMaxParameters)
        throw CDescriptionError("Too Many Parameters");
    if (record.friendlyName[0] == '\0')
        copyText(record.friendlyName, record.name);

    enterParameter(record);
    if (record.nTracks > 1)
    {
        // Kept aside because record.name is overwritten for every track; otherwise the digits
        // would pile up, as in gain12.
        const std::string baseName = record.name;
        for (std::int32_t track = 1; track < record.nTracks; ++track)
        {
            const std::string trackName = baseName + std::to_string(track);
            copyText(record.name, trackName.c_str());
            enterParameter(record);
        }
    }
}

// Adds a record, or replaces the one of the same name in its place, so that names stay unique and
// known positions stay valid.
void XmlParser::enterParameter(const ParameterDescription& record)
{
    m_bParametersChanged = true;
    const auto known = m_parameterPositions.find(record.name);
    if (known != m_parameterPositions.end())
    {
        m_parameters[known->second] = record;
        return;
    }
    // A track count in the millions would otherwise exhaust memory and time.
    if (getParameterCount() >= kMaxParameters)
        throw CDescriptionError("Too Many Parameters");
    m_parameters.push_back(record);
    m_parameterPositions.emplace(record.name, m_parameters.size() - 1);
}

void XmlParser::sortParameters()
{
    // Sorting an unchanged list again would give the same order and indexes; skipping it keeps
    // documents with many "parameters" end tags linear.
    if (!m_bParametersChanged)
        return;
    const auto byStyle = [](const ParameterDescription& a, const ParameterDescription& b)
    { return a.style < b.style; };
    if (!std::is_sorted(m_parameters.begin(), m_parameters.end(), byStyle))
    {
        // Stable, so equal styles keep the order they were entered in and tracks entered together
        // stay side by side, which bindParameter relies on. Styles 1, 0, -1, 0 become -1, 0, 0, 1.
        std::stable_sort(m_parameters.begin(), m_parameters.end(), byStyle);
        m_parameterPositions.clear();
        for (std::size_t i = 0; i < m_parameters.size(); ++i)
            m_parameterPositions.emplace(m_parameters[i].name, i);
    }
    // Runs even when the order was right, as new or replaced records still need their index.
    for (std::size_t i = 0; i < m_parameters.size(); ++i)
        m_parameters[i].index = static_cast<std::int32_t>(i);
    m_bParametersChanged = false;
}

// m_resourceIds serves lookups by name; m_resourceEntries keeps the order of declaration for the
// getters.
void XmlParser::readResource(const XML_Char** attributes)
{
    ResourceEntry entry;
    for (const auto [key, value] : AttributeList(attributes))
    {
        if (equals(key, "name"))
            entry.name = value;
        else if (equals(key, "id"))
            entry.id = readInteger(value);
    }
    if (m_resourceIds.count(entry.name) != 0)
        return; // the first declaration stays
    // Numbering follows the count of stored entries: with two stored, the next one without an id
    // gets 1003. A negative id in the text is treated the same.
    if (entry.id < 0)
        entry.id = 1001 + getResourceCount();
    m_resourceIds.emplace(entry.name, entry.id);
    m_resourceEntries.push_back(std::move(entry));
}

void XmlParser::readTemplate(const XML_Char** attributes)
{
    for (const auto [key, value] : AttributeList(attributes))
    {
        // Kept as a name until getBackgroundId; the last template with a background wins.
        if (equals(key, "background"))
            m_backgroundName = value;
    }
}

std::int32_t XmlParser::findResourceId(const char* name) const
{
    const auto known = m_resourceIds.find(name);
    return known != m_resourceIds.end() ? known->second : -1; // -1: no such bitmap
}

void XmlParser::readControl(const XML_Char* name, const XML_Char** attributes)
{
    // Set before the record is filled, so a container carries its own number.
    if (equals(name, "container"))
        m_nContainer = ++m_nContainerCount;

    ControlDescription control;
    control.container = m_nContainer;
    for (const auto [key, value] : AttributeList(attributes))
    {
        if (equals(key, "name"))
            copyText(control.name, value);
        else if (equals(key, "style"))
            copyText(control.style, value);
        else if (equals(key, "fgColor"))
            copyText(control.fgColor, value);
        else if (equals(key, "bgColor"))
            copyText(control.bgColor, value);
        else if (equals(key, "size"))
        {
            // "10,20" gives x 10, y 20 and a size of 0 by 0.
            std::int32_t rectangle[4] = {0, 0, 0, 0};
            scanIntegerList(value, rectangle, 4);
            control.x = rectangle[0];
            control.y = rectangle[1];
            control.width = rectangle[2];
            control.height = rectangle[3];
        }
        else if (equals(key, "fontsize"))
        {
            const char* text = value;
            scanInteger(text, control.fontSize);
        }
        else if (equals(key, "background") && value[0] != '\0')
            control.background = findResourceId(value);
        else if (equals(key, "handle") && value[0] != '\0')
            control.handle = findResourceId(value);
        else if (equals(key, "handleOver") && value[0] != '\0')
            control.handleOver = findResourceId(value);
        else if (equals(key, "backgroundOver") && value[0] != '\0')
            control.backgroundOver = findResourceId(value);
        else if (equals(key, "parameter"))
            bindParameter(control, value);
        else if (equals(key, "group") && value[0] != '\0')
        {
            copyText(control.group, value);
            // The value is the number of members so far: the first control of a group gets 0, the
            // second 1. The stored, cut name is the key here and in the count below.
            const auto members = m_groupSizes.find(control.group);
            control.groupValue = members != m_groupSizes.end() ? members->second : 0;
        }
        else if (equals(key, "ButtonText"))
            copyText(control.buttonText, value);
        else if (equals(key, "ToolTip") && value[0] != '\0')
            applyToolTip(control, value);
        else if (equals(key, "base"))
            control.base = readReal(value);
        else if (equals(key, "alpha"))
            control.alpha = readReal(value);
        else if (equals(key, "drawMode"))
            control.drawMode = truncateToInteger(readReal(value));
    }
    // Equals the position that push_back gives a new control, and the controlIndex set by
    // bindParameter.
    control.index = getControlCount();
    copyText(control.type, name);

    if (control.group[0] != '\0')
        ++m_groupSizes[control.group];
    const auto known = m_controlPositions.find(control.name);
    if (known != m_controlPositions.end())
    {
        ControlDescription& existing = m_controls[known->second];
        // The control being replaced leaves its group, so the size stays the number of stored
        // members.
        if (existing.group[0] != '\0')
            --m_groupSizes[existing.group];
        existing = control; // keeps the index it was read with
        return;
    }
    m_controls.push_back(control);
    m_controlPositions.emplace(control.name, m_controls.size() - 1);
}

void XmlParser::bindParameter(ControlDescription& control, const char* parameterName)
{
    // Names are compared as they are stored: cut to the field's size.
    char key[sizeof ParameterDescription::name];
    copyText(key, parameterName);
    const auto known = m_parameterPositions.find(key);
    if (known == m_parameterPositions.end())
    {
        // An unknown name is not an error: parameter keeps its -1 and the control is still read.
        std::printf("\nWarning: Parameter \"%s\" not found!\n", parameterName);
        std::fflush(stdout);
        return;
    }
    const auto found = m_parameters.begin() + static_cast<std::ptrdiff_t>(known->second);
    control.parameter = found->index;
    // readControl has not stored the control yet, so the count is its coming index.
    const std::int32_t controlIndex = getControlCount();
    // With 3 tracks, three records in a row point to the control; the range is cut at the end of
    // the list.
    const std::ptrdiff_t tracks = std::max<std::int32_t>(found->nTracks, 1);
    const auto last = found + std::min(tracks, m_parameters.end() - found);
    for (auto record = found; record != last; ++record)
        record->controlIndex = controlIndex;
}

void XmlParser::applyToolTip(ControlDescription& control, const char* text)
{
    // Cut to 254 bytes before the escapes are replaced; they only shorten the text, so it still
    // fits.
    copyText(control.toolTip, text);
    const int lineBreaks = applyToolTipEscapes(control.toolTip);
    // 12 pixels a line and 2 extra: one line gives 14, one line break gives 26.
    control.toolTipHeight = 12 * (1 + lineBreaks) + 2;

    std::int32_t widest = 0;
    std::int32_t line = 0;
    for (const char* c = control.toolTip; *c != '\0'; ++c)
    {
        if (*c == '\n')
        {
            widest = std::max(widest, line);
            line = 0;
        }
        else
            line += m_charWidths[static_cast<unsigned char>(*c)];
    }
    // The last line has no break after it, so it is compared here. "Hi" takes 7 + 2 pixels and
    // gives a width of 11.
    control.toolTipWidth = 2 + std::max(widest, line);
    control.hasToolTip = 1;
}
