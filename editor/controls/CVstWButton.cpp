/*
 * Pairs a native button with a control value and keeps the two in step. The constructor chooses
 * the native style and whether the value appears as a pushed state, a check mark or not at all;
 * showValue applies that choice on each change. Values arrive by two paths: setValue stores and
 * shows without notifying the listener, while a click reaches nativeMessage, which toggles the
 * value and reports it as a complete edit. The button pointer may be null, so each use tests it
 * and the value still works without a button.
 */
#include "editor/controls/CVstWButton.h"

#include "platform/CodePage.h"
#include "toolkit/CFrame.h"
#include "toolkit/CNativeButtonView.h"

#include <cstring>
#include <string>

namespace
{
constexpr int32_t kDefaultFontHeight = 12;

// UTF-8 of a wide face name (UTF-16 or UTF-32, as wchar_t is).
std::string faceToUtf8(const wchar_t* face)
{
    std::u16string wide;
    // A null face is treated as an empty one.
    for (; face && *face; ++face)
        wide.push_back(static_cast<char16_t>(*face));
    char text[256];
    platform::utf16ToUtf8(wide.c_str(), text, sizeof(text));
    return text;
}
} // namespace

CVstWButton::CVstWButton(const CRect& size, CControlListener* listener, CFrame* frame, int32_t tag,
                         const char* caption, int32_t type, const char* toolTip)
    : CControl(size, listener, tag, nullptr), m_pCreationFrame(frame), m_nType(type),
      m_caption(caption ? caption : ""), m_toolTip(toolTip ? toolTip : "")
{
    int32_t style = platform::kNativePushButton;
    switch (type)
    {
    case kCheckBox:
        style = platform::kNativeCheckBox;
        m_bShowState = false;
        m_bShowCheck = true;
        break;
    case kRadioButton:
        style = platform::kNativeRadioButton;
        m_bShowState = false;
        m_bShowCheck = true;
        break;
    case kKickButton:
        style = platform::kNativeKickButton;
        m_bShowState = false;
        m_bShowCheck = false;
        break;
    // kPushButton and any unlisted type number end up here as a latching push button.
    default:
        m_bShowState = true;
        m_bShowCheck = false;
        break;
    }

    platform::NativeButtonProperties properties =
        CNativeButtonView::propertiesFor(style, m_caption, tag, size);
    // Must be set before createButton, which receives the finished properties.
    properties.nFontHeight = kDefaultFontHeight;
    m_hButton = CNativeButtonView::createButton(frame, properties);
    // Without a tooltip the button works all the same.
    if (m_hButton && !m_toolTip.empty())
        m_hButton->setTooltip(m_toolTip.c_str());
}

CVstWButton::~CVstWButton() = default;

void CVstWButton::draw(CDrawContext* /*context*/) {}

bool CVstWButton::isDirty() const
{
    return m_bDirty;
}

bool CVstWButton::removed(CView* parent)
{
    // Hidden, not destroyed: the button lives as long as this object, so attached can show it
    // again.
    if (m_hButton)
        m_hButton->setVisible(false);
    CControl::removed(parent);
    return true;
}

bool CVstWButton::attached(CView* parent)
{
    if (m_hButton)
        m_hButton->setVisible(true);
    CControl::attached(parent);
    return true;
}

bool CVstWButton::hitTest(const CPoint& /*where*/, const CButtonState& /*buttons*/)
{
    return false;
}

bool CVstWButton::isTypeOf(const char* type) const
{
    return (type && std::strcmp(type, "CVstWButton") == 0) || CControl::isTypeOf(type);
}

CView* CVstWButton::newCopy() const
{
    auto* copy = new CVstWButton(m_size, m_pListener, m_pCreationFrame, m_nTag, m_caption.c_str(),
                                 m_nType, m_toolTip.c_str());
    // The constructor does not show a value, so this also brings the copy's own new button up to
    // date.
    copy->setValue(m_fValue);
    return copy;
}

void CVstWButton::showValue()
{
    if (!m_hButton)
        return;
    // The value's integer part is what shows; a value that is no number shows released
    // (converting it to an integer would be undefined).
    const bool on = m_fValue >= 1.f || m_fValue <= -1.f;
    // For example, 0.9 shows released, while 1 and -1.5 show pressed. A kick button has both flags
    // off and is only redrawn.
    if (m_bShowState)
        m_hButton->setState(on);
    if (m_bShowCheck)
        m_hButton->setCheck(on);
    m_hButton->redraw();
}

void CVstWButton::setValue(float value)
{
    m_fValue = value;
    showValue();
    // showValue has already redrawn the button and draw paints nothing, so no repaint is left
    // pending.
    setDirty(false);
}

int32_t CVstWButton::nativeMessage(CDrawContext* /*context*/, void* /*window*/, uint32_t message,
                                   uintptr_t wParam, intptr_t /*lParam*/)
{
    // Only the tag's low 16 bits are compared: tag 65537 answers to command 1, so tags in one
    // window must differ in those bits.
    if (message != kNativeCommandMessage || commandId(wParam) != static_cast<uint16_t>(m_nTag))
        return kNativeMessagePassed;
    if (commandNotification(wParam) == kNativeClickNotification)
    {
        // Every type toggles: a push button latches, a kick button alternates.
        m_fValue = m_fValue == 0.f ? 1.f : 0.f;
        if (m_hButton)
            m_hButton->releaseFocus();
        showValue();
        beginEdit();
        valueChanged();
        endEdit();
    }
    // Other notifications from this button are also taken, without changing the value.
    return kNativeMessageTaken;
}

void CVstWButton::setButtonFont(const wchar_t* face, int32_t height, int32_t width)
{
    if (m_hButton)
        m_hButton->setFont(faceToUtf8(face).c_str(), height, width);
}

void CVstWButton::setButtonEnabled(bool enabled)
{
    if (m_hButton)
        m_hButton->setEnabled(enabled);
}
