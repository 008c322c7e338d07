/*
 * Runs push buttons, check boxes and radio buttons behind the platform's native-button interface,
 * drawing them as views where the platform supplies no button of its own. createButton returns a
 * handle that the caller owns; for a drawn button the handle forwards each call to its view, and
 * destroying it takes the view off its parent. Setters and mouse methods change stored flags and
 * mark the view dirty, and the next draw turns those flags into a look. A press starts tracking,
 * moves update the pressed look, and a release inside the button ends in click. A click never
 * changes the check mark: whoever receives the command has to call setCheck.
 */
#include "toolkit/CNativeButtonView.h"

#include "platform/SystemColors.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/CFrame.h"
#include "toolkit/CFrameWindow.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr CColor kButtonText{0, 0, 0, 255};
constexpr CColor kDisabledText{160, 160, 160, 255};
constexpr CColor kHighlight{255, 255, 255, 255};
constexpr CColor kShadow{160, 160, 160, 255};
constexpr CColor kDarkShadow{105, 105, 105, 255};
constexpr CColor kMarkBox{255, 255, 255, 255};
constexpr CColor kMarkBoxPressed{220, 220, 220, 255};
constexpr CColor kMark{0, 0, 0, 255};
constexpr std::int32_t kDefaultFontHeight = 12;
constexpr CCoord kCaptionGap = 4;

// The native-button handle of a drawn button. It holds a reference of its own on the view, so
// that the view outlives the frame when the frame goes first; the view's first reference was
// handed to the frame.
class CDrawnNativeButton : public platform::INativeButton
{
public:
    explicit CDrawnNativeButton(CNativeButtonView* view) : m_pView(view) { m_pView->remember(); }
    ~CDrawnNativeButton() override
    {
        // The view has no parent if it was never added or has already been taken off; then only
        // the handle's own reference is left to drop. forget comes last because it may delete the
        // view, which the removal still uses.
        if (CViewContainer* parent = m_pView->getParentView())
            parent->removeView(m_pView, true);
        m_pView->forget();
    }

    CNativeButtonView* view() const { return m_pView; }

    std::int32_t getStyle() const override { return m_pView->getStyle(); }
    std::int32_t getId() const override { return m_pView->getId(); }
    const std::string& getCaption() const override { return m_pView->getCaption(); }
    void setVisible(bool visible) override
    {
        // Hiding leaves the view's place in the drawing order alone; only showing raises it.
        m_pView->setVisible(visible);
        if (visible)
            raise();
    }
    bool isVisible() const override { return m_pView->isVisible(); }
    void setState(bool pushed) override { m_pView->setState(pushed); }
    bool getState() const override { return m_pView->getState(); }
    void setCheck(bool checked) override { m_pView->setCheck(checked); }
    bool getCheck() const override { return m_pView->getCheck(); }
    void setEnabled(bool enabled) override { m_pView->setEnabled(enabled); }
    bool isEnabled() const override { return m_pView->isEnabled(); }
    void setFont(const char* faceName, std::int32_t height, std::int32_t width) override
    {
        m_pView->setFont(faceName, height, width);
    }
    const std::string& getFontName() const override { return m_pView->getFontName(); }
    std::int32_t getFontHeight() const override { return m_pView->getFontHeight(); }
    bool setTooltip(const char* text) override { return m_pView->setTooltip(text); }
    const std::string& getTooltip() const override { return m_pView->getTooltip(); }
    void releaseFocus() override
    {
        CFrame* frame = m_pView->getFrame();
        // Focus is cleared only when this button holds it, so another view's focus survives the
        // call.
        if (frame && frame->getFocusView() == m_pView)
            frame->setFocusView(nullptr);
    }
    void redraw() override { m_pView->invalid(); }

private:
    // A native child window lies above everything drawn in its parent: the control that owns
    // the button is usually added to the frame after the button, so showing brings it to the top.
    void raise()
    {
        CViewContainer* parent = m_pView->getParentView();
        // The last view in the parent is the topmost one, so a button already there is left in
        // place.
        if (!parent || parent->getView(parent->getNbViews() - 1) == m_pView)
            return;
        // Unlike the destructor, this passes false: the view is to stay alive while off the
        // parent, with its reference ready for addView to take over.
        parent->removeView(m_pView, false);
        parent->addView(m_pView);
    }

    // Used without null checks: the constructor needs a real view, and the reference taken there
    // keeps it valid until the destructor.
    CNativeButtonView* m_pView;
};

CRect rectOf(const platform::NativeButtonProperties& properties)
{
    // Size becomes an outside edge: left 10 and width 80 give right 90, and the last pixel column
    // is 89.
    return CRect(properties.nLeft, properties.nTop, properties.nLeft + properties.nWidth,
                 properties.nTop + properties.nHeight);
}
} // namespace

std::unique_ptr<platform::INativeButton>
CNativeButtonView::createButton(CFrame* frame, const platform::NativeButtonProperties& properties)
{
    if (!frame)
        return nullptr;
    // Works on a copy because the parent window is replaced here, whatever the caller had set.
    platform::NativeButtonProperties withParent = properties;
    // On the frame's own window where it has one, so that the button lies above the picture.
    CFrameWindow* window = frame->getPlatformWindow();
    withParent.pParentWindow =
        window ? reinterpret_cast<void*>(window->getNativeHandle()) : frame->getSystemWindow();
    if (auto native = platform::createNativeButton(withParent))
        return native;
    auto* view = new CNativeButtonView(withParent);
    // The handle must exist before addView is tried. The new view has one reference and the handle
    // makes it two; if the frame refuses the view, forget brings it back to one and the view lives
    // on under the handle alone.
    auto button = std::make_unique<CDrawnNativeButton>(view);
    // The frame takes the first reference; without it the handle's own is the last.
    if (!frame->addView(view))
        view->forget();
    return button;
}

platform::NativeButtonProperties CNativeButtonView::propertiesFor(std::int32_t style,
                                                                  const std::string& caption,
                                                                  std::int32_t id,
                                                                  const CRect& place)
{
    platform::NativeButtonProperties properties;
    properties.nStyle = style;
    properties.caption = caption;
    properties.nId = id;
    // The reverse of rectOf: a place of (10, 20, 90, 44) gives left 10, top 20, width 80 and
    // height 24.
    properties.nLeft = place.left;
    properties.nTop = place.top;
    properties.nWidth = place.width();
    properties.nHeight = place.height();
    return properties;
}

CNativeButtonView* CNativeButtonView::viewOf(platform::INativeButton* button)
{
    // The cast gives null both for a null button and for a handle of another class.
    auto* drawn = dynamic_cast<CDrawnNativeButton*>(button);
    return drawn ? drawn->view() : nullptr;
}

CNativeButtonView::CNativeButtonView(const platform::NativeButtonProperties& properties)
    : CView(rectOf(properties)), m_nStyle(properties.nStyle), m_nId(properties.nId),
      m_caption(properties.caption),
      m_fontName(properties.fontName.empty() ? "Tahoma" : properties.fontName),
      m_nFontHeight(properties.nFontHeight != 0 ? std::abs(properties.nFontHeight)
                                                : kDefaultFontHeight),
      m_commandSink(properties.commandSink)
{
}

CNativeButtonView::~CNativeButtonView() = default;

void CNativeButtonView::setState(bool pushed)
{
    // Holds a push button down from code, apart from the mouse: drawPushButton shows the pushed
    // look when either this or m_bPressed is set. Check boxes and radio buttons don't draw it.
    m_bState = pushed;
    setDirty(true);
}

void CNativeButtonView::setCheck(bool checked)
{
    m_bCheck = checked;
    setDirty(true);
}

void CNativeButtonView::setEnabled(bool enabled)
{
    m_bEnabled = enabled;
    // Ends a press in progress, so the release that follows finds no tracking and sends no
    // command.
    if (!enabled)
        m_bPressed = m_bTracking = false;
    setDirty(true);
}

void CNativeButtonView::setFont(const char* faceName, std::int32_t height, std::int32_t /*width*/)
{
    // A null or empty face name keeps the current font.
    if (faceName && *faceName)
        m_fontName = faceName;
    // Height 0 asks for the default size; the width follows the face's own proportions.
    m_nFontHeight = height != 0 ? std::abs(height) : kDefaultFontHeight;
    setDirty(true);
}

bool CNativeButtonView::setTooltip(const char* text)
{
    if (!text || !*text)
    {
        m_tooltip.clear();
        removeAttribute(kCViewTooltipAttribute);
        return true;
    }
    // The stored length counts the closing NUL: "Save" is stored as 5 bytes.
    if (!setAttribute(kCViewTooltipAttribute, static_cast<std::int32_t>(std::strlen(text) + 1),
                      text))
        return false;
    // Updated only once the attribute is stored, so after a failure getTooltip still returns the
    // earlier text.
    m_tooltip = text;
    return true;
}

void CNativeButtonView::click()
{
    if (!m_bEnabled)
        return;
    // The sink takes precedence over the frame; with neither, the click is dropped.
    if (m_commandSink)
        m_commandSink(m_nId, kNativeClickNotification);
    else if (m_pParentFrame)
        m_pParentFrame->postNativeCommand(m_nId, kNativeClickNotification, this);
}

CMouseEventResult CNativeButtonView::onMouseDown(CPoint& /*where*/, const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    // A disabled button swallows the click.
    if (!m_bEnabled)
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    // Tracking lasts until the release, while pressed follows the pointer during that time.
    m_bTracking = m_bPressed = true;
    setDirty(true);
    return kMouseEventHandled;
}

CMouseEventResult CNativeButtonView::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!m_bTracking)
        return kMouseEventNotHandled;
    // Leaving the button with the mouse held lifts it but keeps tracking, so moving back presses
    // it again.
    const bool pressed = (buttons & kLButton) && m_size.pointInside(where);
    if (pressed != m_bPressed)
    {
        m_bPressed = pressed;
        setDirty(true);
    }
    return kMouseEventHandled;
}

CMouseEventResult CNativeButtonView::onMouseUp(CPoint& where, const CButtonState& /*buttons*/)
{
    if (!m_bTracking)
        return kMouseEventNotHandled;
    // Cleared before click, so the receiver already finds the button released.
    m_bTracking = m_bPressed = false;
    setDirty(true);
    if (m_size.pointInside(where))
    {
        // The receiver may rebuild the window; keep this view alive until the call returns.
        remember();
        click();
        // This may delete the view, so no member may be touched after it.
        forget();
    }
    return kMouseEventHandled;
}

CColor CNativeButtonView::textColor() const
{
    return m_bEnabled ? kButtonText : kDisabledText;
}

void CNativeButtonView::draw(CDrawContext* context)
{
    const platform::SystemColor face = platform::getButtonFaceColor();
    context->setFillColor(MakeCColor(face.red, face.green, face.blue));
    context->fillRect(m_size);
    if (m_nStyle == platform::kNativeCheckBox || m_nStyle == platform::kNativeRadioButton)
    {
        drawMark(context, m_size);
        CRect caption = m_size;
        // The caption starts 13 + 4 = 17 pixels from the left; in a view no wider than that its
        // rectangle is empty and drawCaption skips it.
        caption.left += kMarkSize + kCaptionGap;
        drawCaption(context, caption, kLeftText);
    }
    else
    {
        drawPushButton(context, m_size);
    }
    setDirty(false);
}

void CNativeButtonView::drawPushButton(CDrawContext* context, const CRect& rect)
{
    if (rect.isEmpty())
        return;
    const bool pushed = m_bState || m_bPressed;
    // Right and bottom lie just outside the rectangle, so the edge lines run one pixel before
    // them: a width of 80 from 0 ends at 79.
    const CPoint topLeft(rect.left, rect.top), topRight(rect.right - 1, rect.top);
    const CPoint bottomLeft(rect.left, rect.bottom - 1),
        bottomRight(rect.right - 1, rect.bottom - 1);
    // Raised: light above and left, shadows below and right; pushed: the other way round.
    context->setFrameColor(pushed ? kDarkShadow : kHighlight);
    context->drawLine(bottomLeft, topLeft);
    context->drawLine(topLeft, topRight);
    context->setFrameColor(pushed ? kHighlight : kDarkShadow);
    context->drawLine(topRight, bottomRight);
    context->drawLine(bottomRight, bottomLeft);
    // The inner shadow line lies one pixel inside the edges, which needs at least 3 pixels each
    // way.
    if (rect.width() > 2 && rect.height() > 2)
    {
        context->setFrameColor(kShadow);
        if (pushed)
            context->drawLine(CPoint(rect.left + 1, rect.top + 1),
                              CPoint(rect.right - 2, rect.top + 1));
        else
            context->drawLine(CPoint(rect.right - 2, rect.top + 1),
                              CPoint(rect.right - 2, rect.bottom - 2));
    }
    // The caption moves one pixel right and down with the pushed look.
    CRect caption = rect;
    if (pushed)
        caption.offset(1, 1);
    drawCaption(context, caption, kCenterText);
}

void CNativeButtonView::drawMark(CDrawContext* context, const CRect& rect)
{
    // Centres the box vertically: a height of 23 leaves 5 pixels above it. A view lower than 13
    // gives a negative offset, and the box sticks out evenly above and below.
    const CCoord top = rect.top + (rect.height() - kMarkSize) / 2;
    const CRect box(rect.left, top, rect.left + kMarkSize, top + kMarkSize);
    context->setFillColor(m_bPressed ? kMarkBoxPressed : kMarkBox);
    context->setFrameColor(kDarkShadow);
    if (m_nStyle == platform::kNativeRadioButton)
    {
        context->drawEllipse(box, kDrawFilledAndStroked);
        if (m_bCheck)
        {
            CRect dot = box;
            // Leaves a dot 13 - 2 × 4 = 5 pixels across.
            dot.inset(4, 4);
            context->setFillColor(kMark);
            context->setFrameColor(kMark);
            context->drawEllipse(dot, kDrawFilledAndStroked);
        }
        return;
    }
    context->drawRect(box, kDrawFilledAndStroked);
    if (m_bCheck)
    {
        // A tick: down to the lower third, then up to the upper right.
        context->setFrameColor(kMark);
        context->setLineWidth(2);
        context->drawLine(CPoint(box.left + 3, box.top + 6), CPoint(box.left + 5, box.top + 9));
        context->drawLine(CPoint(box.left + 5, box.top + 9), CPoint(box.left + 9, box.top + 3));
        // Puts the width back to 1, as drawPushButton draws its edges without setting a width.
        context->setLineWidth(1);
    }
}

void CNativeButtonView::drawCaption(CDrawContext* context, const CRect& rect, CHoriTxtAlign align)
{
    if (m_caption.empty() || rect.isEmpty())
        return;
    context->setFont(CFontDesc(m_fontName.c_str(), m_nFontHeight));
    context->setFontColor(textColor());
    context->drawString(m_caption.c_str(), rect, false, align);
}

bool CNativeButtonView::isTypeOf(const char* type) const
{
    // A null type skips the comparison and is passed on to CView, which also answers for the base
    // class names.
    return (type && std::strcmp(type, "CNativeButtonView") == 0) || CView::isTypeOf(type);
}
