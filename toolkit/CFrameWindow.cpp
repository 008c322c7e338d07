/*
 * Connects a frame to the system child window that shows it. Outward, present and flush hand the
 * frame's canvas to the window; inward, the window's callbacks translate buttons and keys and call
 * the frame. Both sides keep the keyboard in step: after a press the window takes or releases it
 * depending on whether the frame has a focus view, and losing it clears that view. create hands
 * out an object once its platform window exists, so the methods use that window without testing
 * it.
 */
#include "toolkit/CFrameWindow.h"

#include "toolkit/CCanvas.h"
#include "toolkit/CFrame.h"
#include "toolkit/CTooltipSupport.h"
#include "toolkit/ToolkitTypes.h"

// The window seam numbers keys as hosts do, and so does the toolkit.
namespace
{
constexpr bool same(int seam, int toolkit)
{
    return seam == toolkit;
}
} // namespace
// The key callbacks copy virt and modifier straight into a CKeyCode without a lookup, so a number
// that differs has to stop the build here.
static_assert(
    same(platform::kWindowKeyBack, VKEY_BACK) && same(platform::kWindowKeyReturn, VKEY_RETURN) &&
    same(platform::kWindowKeyEscape, VKEY_ESCAPE) && same(platform::kWindowKeyEnd, VKEY_END) &&
    same(platform::kWindowKeyHome, VKEY_HOME) && same(platform::kWindowKeyLeft, VKEY_LEFT) &&
    same(platform::kWindowKeyRight, VKEY_RIGHT) && same(platform::kWindowKeyEnter, VKEY_ENTER) &&
    same(platform::kWindowKeyDelete, VKEY_DELETE) && same(platform::kWindowKeySpace, VKEY_SPACE) &&
    same(platform::kWindowKeyPageDown, VKEY_PAGEDOWN) &&
    same(platform::kWindowKeyInsert, VKEY_INSERT));
static_assert(same(platform::kWindowKeyModifierShift, kKeyModifierShift) &&
              same(platform::kWindowKeyModifierAlternate, kKeyModifierAlternate) &&
              same(platform::kWindowKeyModifierCommand, kKeyModifierCommand));

namespace
{
// Translates bit by bit, because unlike the key numbers the two sets of button flags are not
// asserted to be equal. Bits without a counterpart here are dropped; left button plus Shift gives
// kLButton | kShift.
CButtonState toButtonState(std::uint32_t bits)
{
    CButtonState state = 0;
    if (bits & platform::kWindowLeftButton)
        state |= kLButton;
    if (bits & platform::kWindowMiddleButton)
        state |= kMButton;
    if (bits & platform::kWindowRightButton)
        state |= kRButton;
    if (bits & platform::kWindowShift)
        state |= kShift;
    if (bits & platform::kWindowControl)
        state |= kControl;
    if (bits & platform::kWindowAlt)
        state |= kAlt;
    if (bits & platform::kWindowDoubleClick)
        state |= kDoubleClick;
    return state;
}

// Points at the canvas's own pixels instead of copying them, so the image must not outlive the
// canvas or a resize of it. The last value is the bytes per row at four per pixel: 1200 for a
// width of 300.
platform::WindowImage imageOf(const CCanvas& canvas)
{
    return platform::WindowImage{canvas.getPixels(), canvas.getWidth(), canvas.getHeight(),
                                 canvas.getWidth() * 4};
}
} // namespace

std::unique_ptr<CFrameWindow> CFrameWindow::create(CFrame* frame, void* parent)
{
    if (!frame || !parent)
        return nullptr;
    std::unique_ptr<CFrameWindow> window(new CFrameWindow(frame));
    const CRect size = frame->getViewSize();
    // The object is passed as the receiver of the window's events, so it has to exist first. If no
    // child window can be made, the unique_ptr frees it and the null answer leaves the frame
    // headless.
    window->m_pWindow =
        platform::createChildWindow(parent, size.width(), size.height(), window.get());
    if (!window->m_pWindow)
        return nullptr;
    return window;
}

CFrameWindow::~CFrameWindow() = default;

void CFrameWindow::pollEvents()
{
    m_pWindow->pollEvents();
}

void CFrameWindow::setSize(CCoord width, CCoord height)
{
    m_pWindow->setSize(width, height);
}

void CFrameWindow::present(const CRect& area)
{
    // The image describes the whole canvas each time; the area says which part of it to show.
    m_pWindow->present(imageOf(m_pFrame->getCanvas()),
                       platform::WindowArea{area.left, area.top, area.right, area.bottom});
}

void CFrameWindow::flush()
{
    m_pWindow->flush();
}

void CFrameWindow::showTooltip(const CCanvas& picture, const CPoint& pointer)
{
    m_pWindow->showTooltip(imageOf(picture), pointer.x, pointer.y);
}

void CFrameWindow::hideTooltip()
{
    m_pWindow->hideTooltip();
}

void CFrameWindow::startTimer(std::int32_t milliseconds)
{
    m_pWindow->startTimer(milliseconds);
}

void CFrameWindow::onWindowMouseDown(std::int32_t x, std::int32_t y, std::uint32_t buttons)
{
    // The focus is read after this call because the press itself may move it.
    m_pFrame->mouseDown(x, y, toButtonState(buttons));
    // A view that takes the keyboard (a text being edited) needs the typing to come here; with
    // none left, the host gets its keyboard back.
    if (m_pFrame->getFocusView())
        m_pWindow->takeFocus();
    else
        m_pWindow->releaseFocus();
}

void CFrameWindow::onWindowMouseUp(std::int32_t x, std::int32_t y, std::uint32_t buttons)
{
    m_pFrame->mouseUp(x, y, toButtonState(buttons));
}

void CFrameWindow::onWindowMouseMoved(std::int32_t x, std::int32_t y, std::uint32_t buttons)
{
    m_pFrame->mouseMoved(x, y, toButtonState(buttons));
}

void CFrameWindow::onWindowWheel(std::int32_t x, std::int32_t y, float distance,
                                 std::uint32_t buttons)
{
    m_pFrame->mouseWheel(x, y, distance, toButtonState(buttons));
}

void CFrameWindow::onWindowMouseLeft()
{
    m_pFrame->onMouseLeftWindow();
}

void CFrameWindow::onWindowKeyDown(const VstKeyCode& key)
{
    // The frame takes the key by non-const reference, so it gets a local copy and changes to it go
    // no further.
    CKeyCode code{key.character, key.virt, key.modifier};
    m_pFrame->onKeyDown(code);
    // Enter or Escape ended the typing.
    if (!m_pFrame->getFocusView())
        m_pWindow->releaseFocus();
}

void CFrameWindow::onWindowKeyUp(const VstKeyCode& key)
{
    CKeyCode code{key.character, key.virt, key.modifier};
    m_pFrame->onKeyUp(code);
}

void CFrameWindow::onWindowExposed(const platform::WindowArea& area)
{
    // Before the first drawing the whole picture is on its way anyway.
    if (m_pFrame->getDrawPassCount() == 0)
        return;
    // The canvas still holds the last picture, so an uncovered area is shown again without drawing
    // any view.
    present(CRect(area.left, area.top, area.right, area.bottom));
    flush();
}

void CFrameWindow::onWindowTimer()
{
    // Just the tooltip timing runs here; dirty views wait for the frame's own idle or update.
    if (CTooltipSupport* tooltips = m_pFrame->getTooltipSupport())
        tooltips->idle();
}

// Typing went elsewhere: a text being edited keeps what was typed, as after a click outside it.
void CFrameWindow::onWindowFocusLost()
{
    // The view's looseFocus runs through setFocusView. The window is not asked to release the
    // keyboard, which has already gone.
    if (m_pFrame->getFocusView())
        m_pFrame->setFocusView(nullptr);
}

// A native button's click, offered to the views through the frame's native-message hook.
void CFrameWindow::onWindowCommand(std::int32_t id, std::int32_t notification,
                                   std::uintptr_t control)
{
    // The control's handle travels as an opaque sender value and ends up in the message's lParam;
    // it is not dereferenced on the way.
    m_pFrame->postNativeCommand(id, notification, reinterpret_cast<void*>(control));
}
