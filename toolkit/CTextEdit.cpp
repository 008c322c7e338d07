/*
 * Edits one line of text in two buffers: m_szText holds the settled text, m_szEditText the working
 * copy that keys change. beginTextEditing fills the working copy, onKeyDown edits it, and
 * confirmTextEditing passes it back through the text callback, while cancelTextEditing drops it.
 * Caret and anchor are byte indexes into the working copy, moved by whole UTF-8 characters.
 * m_bTextEditing is switched before the frame's focus changes, so that the focus callbacks cannot
 * start or confirm an edit twice.
 */
#include "toolkit/CTextEdit.h"

#include "toolkit/CDrawContext.h"
#include "toolkit/CFrame.h"

#include <algorithm>
#include <cstring>

namespace
{
bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// How strongly a selection veils its text.
constexpr std::uint8_t kSelectionAlpha = 96;
} // namespace

CTextEdit::CTextEdit(const CRect& size, CControlListener* listener, std::int32_t tag,
                     const char* text, CBitmap* background, std::int32_t style)
    : CParamDisplay(size, background, style)
{
    m_pListener = listener;
    m_nTag = tag;
    setText(text);
    setWantsFocus(true);
}

CTextEdit::~CTextEdit() = default;

// Null counts as empty text. During an edit the working copy is left alone, so a later confirm
// still works from what was typed.
void CTextEdit::setText(const char* text)
{
    const std::size_t full = text ? std::strlen(text) : 0;
    // One byte stays free for the terminator. If the first byte left out is the A9 of the pair C3
    // A9, the loop steps back to C3 and drops the whole character.
    std::size_t length = full < kTextSize - 1 ? full : kTextSize - 1;
    // A cut text never ends in half a character.
    while (length > 0 && length < full && isContinuationByte(text[length]))
        --length;
    // memmove allows for a `text` that points into m_szText, such as the pointer from getText().
    if (length > 0)
        std::memmove(m_szText, text, length);
    m_szText[length] = 0;
    setDirty(true);
}

void CTextEdit::getText(char* text) const
{
    if (text)
        std::memcpy(text, m_szText, std::strlen(m_szText) + 1);
}

void CTextEdit::setTextEditConvert(EditConvert convert)
{
    m_pEditConvert = convert;
}

// While this callback is not null, confirmTextEditing prefers it to the plain one.
void CTextEdit::setTextEditConvert(EditConvert2 convert, void* userData)
{
    m_pEditConvert2 = convert;
    m_pEditUserData = userData;
}

void CTextEdit::setStringToValueConvert(StringToValue convert, void* userData)
{
    m_pStringToValue = convert;
    m_pStringToValueUserData = userData;
}

void CTextEdit::draw(CDrawContext* context)
{
    if (!m_bTextEditing)
    {
        drawText(context, m_szText);
        return;
    }
    drawText(context, m_szEditText);
    if (!context || (m_nStyle & kNoDrawStyle))
        return;
    if (hasSelection())
    {
        // The selected text lies under a veil of the text's own colour.
        const CCoord from = xOfIndex(context, std::min(m_nAnchor, m_nCaret));
        const CCoord to = xOfIndex(context, std::max(m_nAnchor, m_nCaret));
        CColor veil = m_fontColor;
        // The veil is painted after the text, so it must stay translucent for the text to show
        // through.
        veil.alpha = kSelectionAlpha;
        context->setFillColor(veil);
        context->fillRect(CRect(from, m_size.top + 2, to + 1, m_size.bottom - 2));
    }
    const CCoord x = xOfIndex(context, m_nCaret);
    context->setFrameColor(m_fontColor);
    context->drawLine(CPoint(x, m_size.top + 2), CPoint(x, m_size.bottom - 3));
}

// Measures the whole text to find where the alignment starts it, then adds the width of the bytes
// before `index`. In a field from 10 to 110, centred text 40 wide starts at 40, and a prefix 15
// wide gives 55. `context` must not be null and `index` must lie within the edit text.
CCoord CTextEdit::xOfIndex(CDrawContext* context, std::int32_t index) const
{
    context->setFont(m_font);
    char prefix[kTextSize];
    std::memcpy(prefix, m_szEditText, std::size_t(index));
    prefix[index] = 0;
    const CCoord textWidth = context->getStringWidth(m_szEditText);
    CCoord start = m_size.left;
    if (m_nHoriTxtAlign == kCenterText)
        start = m_size.left + (m_size.width() - textWidth) / 2;
    else if (m_nHoriTxtAlign == kRightText)
        start = m_size.right - textWidth;
    // Text wider than the field can put the index outside it, so the result is held between left
    // and right − 1.
    const CCoord x = start + context->getStringWidth(prefix);
    if (x < m_size.left)
        return m_size.left;
    return x < m_size.right ? x : m_size.right - 1;
}

CMouseEventResult CTextEdit::onMouseDown(CPoint& /*where*/, const CButtonState& buttons)
{
    if (!m_bMouseEnabled || !(buttons & kLButton))
        return kMouseEventNotHandled;
    beginTextEditing();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CTextEdit::takeFocus()
{
    beginTextEditing();
}

// Losing the focus keeps what was typed, as a native edit field does.
void CTextEdit::looseFocus()
{
    confirmTextEditing();
}

void CTextEdit::beginTextEditing()
{
    if (m_bTextEditing)
        return;
    std::memcpy(m_szEditText, m_szText, sizeof(m_szEditText));
    m_nCaret = static_cast<std::int32_t>(std::strlen(m_szEditText));
    m_nAnchor = 0; // all of it selected: what is typed first replaces the old text
    // Set before the focus is requested: a takeFocus call that follows from it comes back here and
    // must return at once.
    m_bTextEditing = true;
    setDirty(true);
    if (m_pParentFrame && m_pParentFrame->getFocusView() != this)
        m_pParentFrame->setFocusView(this);
}

void CTextEdit::endTextEditing()
{
    // Cleared before the focus is given up, because looseFocus confirms: with the flag still set,
    // an edit cancelled by Escape could be confirmed after all.
    m_bTextEditing = false;
    setDirty(true);
    if (m_pParentFrame && m_pParentFrame->getFocusView() == this)
        m_pParentFrame->setFocusView(nullptr);
}

void CTextEdit::cancelTextEditing()
{
    if (m_bTextEditing)
        endTextEditing();
}

void CTextEdit::confirmTextEditing()
{
    if (!m_bTextEditing)
        return;
    endTextEditing();

    // The callback's input is writable, so it gets a copy. m_szText still holds the old text
    // during the call; a callback that writes nothing therefore changes nothing, and the listener
    // is not told.
    char input[kTextSize];
    char oldText[kTextSize];
    std::memcpy(input, m_szEditText, sizeof(input));
    std::memcpy(oldText, m_szText, sizeof(oldText));
    if (m_pEditConvert2)
        m_pEditConvert2(input, m_szText, m_pEditUserData);
    else if (m_pEditConvert)
        m_pEditConvert(input, m_szText);
    else
        std::memcpy(m_szText, input, sizeof(m_szText));
    m_szText[kTextSize - 1] = 0;
    if (std::strcmp(oldText, m_szText) == 0)
        return;

    // The listener is told even when the conversion to a value is refused, since the text did
    // change.
    beginEdit();
    if (m_pStringToValue)
    {
        float value = m_fValue;
        if (m_pStringToValue(m_szText, value, m_pStringToValueUserData))
        {
            m_fValue = value;
            bounceValue();
        }
    }
    valueChanged();
    endEdit();
}

// Moves the tail and its terminator down over the selection: in "hello" with anchor 1 and caret 3,
// three bytes move to index 1 and leave "hlo".
void CTextEdit::deleteSelection()
{
    const std::int32_t from = std::min(m_nAnchor, m_nCaret);
    const std::int32_t to = std::max(m_nAnchor, m_nCaret);
    const auto length = static_cast<std::int32_t>(std::strlen(m_szEditText));
    std::memmove(m_szEditText + from, m_szEditText + to, std::size_t(length - to + 1));
    m_nCaret = m_nAnchor = from;
    setDirty(true);
}

// Encodes the code point as one to four UTF-8 bytes, for example 0xE9 as C3 A9. Surrogates and
// values above 0x10FFFF are refused before the selection is touched, and so are negative ones,
// which become huge when made unsigned.
bool CTextEdit::insertCharacter(std::int32_t character)
{
    char bytes[4];
    std::size_t count = 0;
    const auto c = static_cast<std::uint32_t>(character);
    if (c < 0x80)
        bytes[count++] = static_cast<char>(c);
    else if (c < 0x800)
    {
        bytes[count++] = static_cast<char>(0xC0 | (c >> 6));
        bytes[count++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        if (c >= 0xD800 && c < 0xE000)
            return false;
        bytes[count++] = static_cast<char>(0xE0 | (c >> 12));
        bytes[count++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[count++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x110000)
    {
        bytes[count++] = static_cast<char>(0xF0 | (c >> 18));
        bytes[count++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes[count++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[count++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    else
        return false;

    if (hasSelection())
        deleteSelection();
    // Measured after the selection is gone, so that the bytes it freed count as room.
    const std::size_t length = std::strlen(m_szEditText);
    if (length + count > kTextSize - 1)
        return false;
    char* at = m_szEditText + m_nCaret;
    std::memmove(at + count, at, length - std::size_t(m_nCaret) + 1);
    std::memcpy(at, bytes, count);
    m_nCaret += static_cast<std::int32_t>(count);
    m_nAnchor = m_nCaret;
    setDirty(true);
    return true;
}

// Editing and caret keys count as handled even when they change nothing, such as Backspace at the
// start or a character that no longer fits.
std::int32_t CTextEdit::onKeyDown(CKeyCode& keyCode)
{
    if (!m_bTextEditing)
        return kKeyNotHandled;
    const auto length = static_cast<std::int32_t>(std::strlen(m_szEditText));
    // Steps back one byte, then on over continuation bytes to the character's first one: in the
    // bytes 61 C3 A9, index 3 goes to 1. Index 0 stays.
    auto previous = [this](std::int32_t at)
    {
        while (at > 0 && isContinuationByte(m_szEditText[--at]))
        {
        }
        return at;
    };
    // The same walk forwards: index 1 in that text goes to 3, where the terminator ends it, not
    // being a continuation byte.
    auto next = [this, length](std::int32_t at)
    {
        while (at < length && isContinuationByte(m_szEditText[++at]))
        {
        }
        return at;
    };

    // A caret key ends a selection: Left and Right at its start and end, Home and End anyway.
    const std::int32_t selectionStart = std::min(m_nAnchor, m_nCaret);
    const std::int32_t selectionEnd = std::max(m_nAnchor, m_nCaret);
    const bool selected = hasSelection();
    auto moveTo = [this](std::int32_t at)
    {
        m_nCaret = m_nAnchor = at;
        setDirty(true);
        return kKeyHandled;
    };

    switch (keyCode.virt)
    {
    case VKEY_RETURN:
    case VKEY_ENTER:
        confirmTextEditing();
        return kKeyHandled;
    case VKEY_ESCAPE:
        cancelTextEditing();
        return kKeyHandled;
    case VKEY_BACK:
        if (selected)
            deleteSelection();
        else if (m_nCaret > 0)
        {
            const std::int32_t from = previous(m_nCaret);
            std::memmove(m_szEditText + from, m_szEditText + m_nCaret,
                         std::size_t(length - m_nCaret + 1));
            m_nCaret = m_nAnchor = from;
            setDirty(true);
        }
        return kKeyHandled;
    case VKEY_DELETE:
        if (selected)
            deleteSelection();
        else if (m_nCaret < length)
        {
            const std::int32_t to = next(m_nCaret);
            std::memmove(m_szEditText + m_nCaret, m_szEditText + to, std::size_t(length - to + 1));
            setDirty(true);
        }
        return kKeyHandled;
    case VKEY_LEFT:
        return moveTo(selected ? selectionStart : previous(m_nCaret));
    case VKEY_RIGHT:
        return moveTo(selected ? selectionEnd : next(m_nCaret));
    case VKEY_HOME:
        return moveTo(0);
    case VKEY_END:
        return moveTo(length);
    case VKEY_SPACE:
        insertCharacter(' ');
        return kKeyHandled;
    default:
        break;
    }
    if (keyCode.character >= 0x20 && keyCode.character != 0x7F)
    {
        insertCharacter(keyCode.character);
        return kKeyHandled;
    }
    return kKeyNotHandled;
}

bool CTextEdit::isTypeOf(const char* type) const
{
    return (type && std::strcmp(type, "CTextEdit") == 0) || CParamDisplay::isTypeOf(type);
}

// The constructor carries over the settled text and copyStateTo the callbacks; an edit in progress
// is not copied, so the copy starts outside editing.
CView* CTextEdit::newCopy() const
{
    auto* copy = new CTextEdit(m_size, m_pListener, m_nTag, m_szText, m_pBackground, m_nStyle);
    copyStateTo(*copy);
    return copy;
}

void CTextEdit::copyStateTo(CTextEdit& copy) const
{
    CParamDisplay::copyStateTo(copy);
    copy.m_pEditConvert = m_pEditConvert;
    copy.m_pEditConvert2 = m_pEditConvert2;
    copy.m_pEditUserData = m_pEditUserData;
    copy.m_pStringToValue = m_pStringToValue;
    copy.m_pStringToValueUserData = m_pStringToValueUserData;
}
