// The window seam on X11: one XCB connection per window (the display from DISPLAY), an
// input-output child of the host's window, the picture through MIT-SHM or put-image, events
// read without waiting, keys through xkbcommon and tooltips in an override-redirect popup.
// Every request goes out on a connection that may have broken (the server went away) or on a
// window that the host may already have destroyed: errors arrive as events and are ignored, a
// broken connection makes the window dead, and nothing ever ends the host's process.
#include "platform/ChildWindow.h"

#include "platform/TickClock.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11Libraries.h"
#include "platform/x11/X11Picture.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform
{

namespace
{
constexpr std::uint32_t kWindowEvents =
    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
    XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
    XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
    XCB_EVENT_MASK_FOCUS_CHANGE;
constexpr std::uint16_t kHeldButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
// A second press within this time (ms) and distance (pixels) of the first is a double click.
constexpr std::uint32_t kDoubleClickTime = 400;
constexpr std::int32_t kDoubleClickDistance = 4;
// Where a tooltip goes relative to the pointer.
constexpr std::int32_t kTooltipBelowPointer = 20;
constexpr std::int32_t kTooltipAbovePointer = 4;

std::uint32_t modifiersOf(std::uint16_t state)
{
    std::uint32_t bits = 0;
    if (state & XCB_MOD_MASK_SHIFT)
        bits |= kWindowShift;
    if (state & XCB_MOD_MASK_CONTROL)
        bits |= kWindowControl;
    if (state & XCB_MOD_MASK_1)
        bits |= kWindowAlt;
    return bits;
}

std::uint32_t heldButtonsOf(std::uint16_t state)
{
    std::uint32_t bits = 0;
    if (state & XCB_BUTTON_MASK_1)
        bits |= kWindowLeftButton;
    if (state & XCB_BUTTON_MASK_2)
        bits |= kWindowMiddleButton;
    if (state & XCB_BUTTON_MASK_3)
        bits |= kWindowRightButton;
    return bits;
}

std::uint32_t buttonBit(xcb_button_t button)
{
    switch (button)
    {
    case 1:
        return kWindowLeftButton;
    case 2:
        return kWindowMiddleButton;
    case 3:
        return kWindowRightButton;
    default:
        return 0;
    }
}

class CX11ChildWindow final : public IChildWindow
{
public:
    explicit CX11ChildWindow(IWindowEventSink* sink) : m_pSink(sink) {}
    ~CX11ChildWindow() override;

    bool open(xcb_window_t parent, std::int32_t width, std::int32_t height);

    bool isAlive() const override
    {
        return !m_bDead && !m_pX11->xcb_connection_has_error(m_pConnection);
    }
    std::uintptr_t getNativeHandle() const override { return m_window; }
    void setSize(std::int32_t width, std::int32_t height) override;
    void present(const WindowImage& picture, const WindowArea& area) override;
    void flush() override;
    void pollEvents() override;
    void showTooltip(const WindowImage& picture, std::int32_t pointerX,
                     std::int32_t pointerY) override;
    void hideTooltip() override;
    void startTimer(std::int32_t milliseconds) override;
    void stopTimer() override { m_nTimerDue = 0; }
    void takeFocus() override;
    void releaseFocus() override;

private:
    void handle(const xcb_generic_event_t* event);
    void onButtonPress(const xcb_button_press_event_t& event);
    void onButtonRelease(const xcb_button_release_event_t& event);
    // A motion or an entry: the pointer is at the event's place in this window.
    template <typename PointerEvent> void onPointerAt(const PointerEvent& event);
    void onKey(const xcb_key_press_event_t& event, bool pressed);
    void onExpose(const xcb_expose_event_t& event);
    void onError(const xcb_generic_error_t& error);
    bool checkConnection();
    void presentTooltip();
    // Asks the server where the keyboard focus is (a round trip).
    xcb_window_t currentFocus();

    IWindowEventSink* m_pSink;
    // The X11 libraries' functions, set before the connection is made.
    const x11::Libraries* m_pX11 = nullptr;
    xcb_connection_t* m_pConnection = nullptr;
    const xcb_screen_t* m_pScreen = nullptr;
    x11::PixelFormat m_format;
    x11::CPicturePresenter m_presenter;
    x11::CKeyboard m_keyboard;
    xcb_window_t m_window = 0;
    xcb_gcontext_t m_gc = 0;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    bool m_bDead = false;
    bool m_bWindowGone = false;
    bool m_bGrabbed = false;
    bool m_bKeyboardTried = false;
    // Focus taken by takeFocus, and where it was before.
    bool m_bHoldsFocus = false;
    xcb_window_t m_previousFocus = XCB_NONE;

    // The last press, for double clicks.
    xcb_button_t m_lastButton = 0;
    xcb_timestamp_t m_lastPressTime = 0;
    std::int32_t m_nLastPressX = 0;
    std::int32_t m_nLastPressY = 0;

    std::uint64_t m_nTimerDue = 0;

    // The tooltip popup, made on first use, and the picture it shows.
    xcb_window_t m_popup = 0;
    bool m_bPopupShown = false;
    x11::CPicturePresenter m_popupPresenter;
    std::vector<std::uint8_t> m_tooltipPixels;
    WindowImage m_tooltip;
};

CX11ChildWindow::~CX11ChildWindow()
{
    if (!m_pConnection)
        return;
    m_presenter.release();
    m_popupPresenter.release();
    if (!m_pX11->xcb_connection_has_error(m_pConnection))
    {
        if (m_popup)
            m_pX11->xcb_destroy_window(m_pConnection, m_popup);
        if (m_gc)
            m_pX11->xcb_free_gc(m_pConnection, m_gc);
        // A window that went with the host's window is not destroyed twice.
        if (m_window && !m_bWindowGone)
            m_pX11->xcb_destroy_window(m_pConnection, m_window);
        m_pX11->xcb_flush(m_pConnection);
    }
    m_pX11->xcb_disconnect(m_pConnection);
}

bool CX11ChildWindow::open(xcb_window_t parent, std::int32_t width, std::int32_t height)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    // Without its libraries the window does not open, as without a display.
    m_pX11 = x11::libraries();
    if (!m_pX11)
        return false;
    m_pConnection = m_pX11->xcb_connect(display, nullptr);
    if (m_pX11->xcb_connection_has_error(m_pConnection))
        return false;

    // The parent must exist; its root tells which screen it is on.
    xcb_get_geometry_reply_t* geometry = m_pX11->xcb_get_geometry_reply(
        m_pConnection, m_pX11->xcb_get_geometry(m_pConnection, parent), nullptr);
    if (!geometry)
        return false;
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    const xcb_setup_t* setup = m_pX11->xcb_get_setup(m_pConnection);
    for (auto screens = m_pX11->xcb_setup_roots_iterator(setup); screens.rem;
         m_pX11->xcb_screen_next(&screens))
        if (screens.data->root == root)
            m_pScreen = screens.data;
    if (!m_pScreen || !x11::PixelFormat::ofScreen(setup, m_pScreen, m_format))
        return false;

    m_nWidth = std::max(width, 1);
    m_nHeight = std::max(height, 1);
    m_window = m_pX11->xcb_generate_id(m_pConnection);
    // Depth, visual and colour map of the screen, given explicitly: the host's window may have
    // others. No background, so that nothing flickers before the picture arrives.
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, kWindowEvents,
                                    m_pScreen->default_colormap};
    xcb_generic_error_t* error = m_pX11->xcb_request_check(
        m_pConnection,
        m_pX11->xcb_create_window_checked(
            m_pConnection, m_pScreen->root_depth, m_window, parent, 0, 0, std::uint16_t(m_nWidth),
            std::uint16_t(m_nHeight), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_pScreen->root_visual,
            XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
            values));
    if (error)
    {
        std::free(error);
        m_bWindowGone = true;
        return false;
    }
    m_gc = m_pX11->xcb_generate_id(m_pConnection);
    const std::uint32_t noExposures = 0;
    m_pX11->xcb_create_gc(m_pConnection, m_gc, m_window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    m_presenter.setUp(m_pConnection, m_format, m_nWidth, m_nHeight, true);
    m_pX11->xcb_map_window(m_pConnection, m_window);
    m_pX11->xcb_flush(m_pConnection);
    return !m_pX11->xcb_connection_has_error(m_pConnection);
}

bool CX11ChildWindow::checkConnection()
{
    if (!m_bDead && m_pX11->xcb_connection_has_error(m_pConnection))
        m_bDead = true;
    return !m_bDead;
}

void CX11ChildWindow::setSize(std::int32_t width, std::int32_t height)
{
    if (!checkConnection())
        return;
    m_nWidth = std::max(width, 1);
    m_nHeight = std::max(height, 1);
    const std::uint32_t size[] = {std::uint32_t(m_nWidth), std::uint32_t(m_nHeight)};
    m_pX11->xcb_configure_window(m_pConnection, m_window,
                                 XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    m_presenter.setUp(m_pConnection, m_format, m_nWidth, m_nHeight, true);
    m_pX11->xcb_flush(m_pConnection);
}

void CX11ChildWindow::present(const WindowImage& picture, const WindowArea& area)
{
    if (!checkConnection())
        return;
    m_presenter.put(m_window, m_gc, picture, area);
}

void CX11ChildWindow::flush()
{
    if (!checkConnection())
        return;
    m_pX11->xcb_flush(m_pConnection);
    checkConnection();
}

void CX11ChildWindow::pollEvents()
{
    if (!checkConnection())
        return;
    if (xcb_generic_event_t* event = m_pX11->xcb_poll_for_event(m_pConnection))
    {
        do
        {
            handle(event);
            std::free(event);
        } while (checkConnection() && (event = m_pX11->xcb_poll_for_event(m_pConnection)));
        // What handling queued (grabs, focus) goes out at once.
        if (checkConnection())
            m_pX11->xcb_flush(m_pConnection);
    }
    if (m_nTimerDue != 0 && checkConnection() && tickCount() >= m_nTimerDue)
    {
        m_nTimerDue = 0;
        m_pSink->onWindowTimer();
    }
    checkConnection();
}

void CX11ChildWindow::handle(const xcb_generic_event_t* event)
{
    switch (event->response_type & 0x7F)
    {
    case 0:
        onError(*reinterpret_cast<const xcb_generic_error_t*>(event));
        break;
    case XCB_BUTTON_PRESS:
        onButtonPress(*reinterpret_cast<const xcb_button_press_event_t*>(event));
        break;
    case XCB_BUTTON_RELEASE:
        onButtonRelease(*reinterpret_cast<const xcb_button_release_event_t*>(event));
        break;
    case XCB_MOTION_NOTIFY:
        onPointerAt(*reinterpret_cast<const xcb_motion_notify_event_t*>(event));
        break;
    case XCB_ENTER_NOTIFY:
        onPointerAt(*reinterpret_cast<const xcb_enter_notify_event_t*>(event));
        break;
    case XCB_LEAVE_NOTIFY:
    {
        const auto& leave = *reinterpret_cast<const xcb_leave_notify_event_t*>(event);
        // Leaving during a drag (or because of a grab) is not leaving: the gesture goes on.
        if (leave.event == m_window && leave.mode == XCB_NOTIFY_MODE_NORMAL &&
            leave.detail != XCB_NOTIFY_DETAIL_INFERIOR && !(leave.state & kHeldButtons) &&
            !m_bGrabbed)
            m_pSink->onWindowMouseLeft();
        break;
    }
    case XCB_KEY_PRESS:
        onKey(*reinterpret_cast<const xcb_key_press_event_t*>(event), true);
        break;
    case XCB_KEY_RELEASE:
        onKey(*reinterpret_cast<const xcb_key_press_event_t*>(event), false);
        break;
    case XCB_EXPOSE:
        onExpose(*reinterpret_cast<const xcb_expose_event_t*>(event));
        break;
    case XCB_FOCUS_OUT:
    {
        // Focus that really went to another window; not a grab's passing steal, nor the
        // pointer's focus.
        const auto& focus = *reinterpret_cast<const xcb_focus_out_event_t*>(event);
        if (focus.event == m_window && focus.mode == XCB_NOTIFY_MODE_NORMAL &&
            focus.detail != XCB_NOTIFY_DETAIL_INFERIOR && focus.detail != XCB_NOTIFY_DETAIL_POINTER)
        {
            m_bHoldsFocus = false; // gone elsewhere: nothing to hand back later
            m_pSink->onWindowFocusLost();
        }
        break;
    }
    case XCB_DESTROY_NOTIFY:
        if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == m_window)
        {
            // The host destroyed its window, and this one with it.
            m_bWindowGone = true;
            m_bDead = true;
        }
        break;
    case XCB_MAPPING_NOTIFY:
        if (reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request ==
                XCB_MAPPING_KEYBOARD &&
            m_bKeyboardTried)
            m_keyboard.load(m_pConnection);
        break;
    default:
        break;
    }
}

void CX11ChildWindow::onError(const xcb_generic_error_t& error)
{
    // Only a window of ours that no longer exists matters; every other error is dropped.
    if (error.error_code == XCB_WINDOW && error.resource_id == m_window)
    {
        m_bWindowGone = true;
        m_bDead = true;
    }
}

template <typename PointerEvent> void CX11ChildWindow::onPointerAt(const PointerEvent& event)
{
    if (event.event == m_window)
        m_pSink->onWindowMouseMoved(event.event_x, event.event_y,
                                    heldButtonsOf(event.state) | modifiersOf(event.state));
}

void CX11ChildWindow::onButtonPress(const xcb_button_press_event_t& event)
{
    if (event.event != m_window)
        return;
    const std::uint32_t modifiers = modifiersOf(event.state);
    const std::int32_t x = event.event_x;
    const std::int32_t y = event.event_y;
    switch (event.detail)
    {
    // The wheel: 4 up, 5 down, 6 left, 7 right.
    case 4:
    case 5:
    case 6:
    case 7:
    {
        const float distance = (event.detail == 4 || event.detail == 7) ? 1.0f : -1.0f;
        m_pSink->onWindowWheel(x, y, distance, heldButtonsOf(event.state) | modifiers);
        return;
    }
    default:
        break;
    }
    const std::uint32_t button = buttonBit(event.detail);
    if (!button)
        return;
    std::uint32_t bits = heldButtonsOf(event.state) | button | modifiers;
    const bool doubleClick = event.detail == m_lastButton &&
                             event.time - m_lastPressTime <= kDoubleClickTime &&
                             std::abs(x - m_nLastPressX) <= kDoubleClickDistance &&
                             std::abs(y - m_nLastPressY) <= kDoubleClickDistance;
    if (doubleClick)
    {
        bits |= kWindowDoubleClick;
        m_lastButton = 0; // a third press starts over
    }
    else
    {
        m_lastButton = event.detail;
        m_lastPressTime = event.time;
        m_nLastPressX = x;
        m_nLastPressY = y;
    }
    if (!(event.state & kHeldButtons) && !m_bGrabbed)
    {
        // The drag keeps coming to this window wherever the pointer goes until the release.
        const auto cookie = m_pX11->xcb_grab_pointer(
            m_pConnection, 0, m_window,
            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                XCB_EVENT_MASK_POINTER_MOTION,
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, event.time);
        m_pX11->xcb_discard_reply(m_pConnection, cookie.sequence);
        m_bGrabbed = true;
    }
    m_pSink->onWindowMouseDown(x, y, bits);
}

void CX11ChildWindow::onButtonRelease(const xcb_button_release_event_t& event)
{
    const std::uint32_t button = buttonBit(event.detail);
    if (event.event != m_window || !button)
        return;
    // The state still holds the released button.
    const std::uint16_t stillHeld =
        std::uint16_t(event.state & kHeldButtons & ~(XCB_BUTTON_MASK_1 << (event.detail - 1)));
    if (!stillHeld && m_bGrabbed)
    {
        m_pX11->xcb_ungrab_pointer(m_pConnection, event.time);
        m_bGrabbed = false;
    }
    m_pSink->onWindowMouseUp(event.event_x, event.event_y, button | modifiersOf(event.state));
}

void CX11ChildWindow::onKey(const xcb_key_press_event_t& event, bool pressed)
{
    // The keymap costs several round trips: it is read when the first key arrives.
    if (!m_bKeyboardTried)
    {
        m_bKeyboardTried = true;
        m_keyboard.load(m_pConnection);
    }
    VstKeyCode key{};
    if (!m_keyboard.translate(event.detail, event.state, key))
        return;
    if (pressed)
        m_pSink->onWindowKeyDown(key);
    else
        m_pSink->onWindowKeyUp(key);
}

void CX11ChildWindow::onExpose(const xcb_expose_event_t& event)
{
    if (event.window == m_popup)
    {
        presentTooltip();
        return;
    }
    if (event.window != m_window)
        return;
    WindowArea area;
    area.left = event.x;
    area.top = event.y;
    area.right = event.x + event.width;
    area.bottom = event.y + event.height;
    m_pSink->onWindowExposed(area);
}

void CX11ChildWindow::showTooltip(const WindowImage& picture, std::int32_t pointerX,
                                  std::int32_t pointerY)
{
    if (!checkConnection() || !picture.pPixels || picture.nWidth <= 0 || picture.nHeight <= 0)
        return;
    // A copy, so that the popup can show it again after an expose.
    m_tooltipPixels.resize(std::size_t(picture.nWidth) * picture.nHeight * 4);
    for (std::int32_t y = 0; y < picture.nHeight; ++y)
        std::memcpy(m_tooltipPixels.data() + std::size_t(y) * picture.nWidth * 4,
                    picture.pPixels + std::size_t(y) * picture.nStride,
                    std::size_t(picture.nWidth) * 4);
    m_tooltip =
        WindowImage{m_tooltipPixels.data(), picture.nWidth, picture.nHeight, picture.nWidth * 4};

    xcb_translate_coordinates_reply_t* onScreen = m_pX11->xcb_translate_coordinates_reply(
        m_pConnection,
        m_pX11->xcb_translate_coordinates(m_pConnection, m_window, m_pScreen->root,
                                          std::int16_t(pointerX), std::int16_t(pointerY)),
        nullptr);
    if (!onScreen)
        return;
    const std::int32_t pointerRootX = onScreen->dst_x;
    const std::int32_t pointerRootY = onScreen->dst_y;
    std::free(onScreen);

    // Below the pointer, or above it when the screen ends; never past the screen's sides.
    const std::int32_t screenWidth = m_pScreen->width_in_pixels;
    const std::int32_t screenHeight = m_pScreen->height_in_pixels;
    std::int32_t left = std::min(pointerRootX, screenWidth - picture.nWidth);
    std::int32_t top = pointerRootY + kTooltipBelowPointer;
    if (top + picture.nHeight > screenHeight)
        top = pointerRootY - kTooltipAbovePointer - picture.nHeight;
    left = std::max(left, 0);
    top = std::max(top, 0);

    if (!m_popup)
    {
        m_popup = m_pX11->xcb_generate_id(m_pConnection);
        const std::uint32_t values[] = {
            XCB_BACK_PIXMAP_NONE, 0, 1, 1, XCB_EVENT_MASK_EXPOSURE, m_pScreen->default_colormap};
        m_pX11->xcb_create_window(m_pConnection, m_pScreen->root_depth, m_popup, m_pScreen->root, 0,
                                  0, std::uint16_t(picture.nWidth), std::uint16_t(picture.nHeight),
                                  0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_pScreen->root_visual,
                                  XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL |
                                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_SAVE_UNDER |
                                      XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
                                  values);
    }
    const std::uint32_t place[] = {std::uint32_t(left), std::uint32_t(top),
                                   std::uint32_t(picture.nWidth), std::uint32_t(picture.nHeight),
                                   XCB_STACK_MODE_ABOVE};
    m_pX11->xcb_configure_window(m_pConnection, m_popup,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                     XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT |
                                     XCB_CONFIG_WINDOW_STACK_MODE,
                                 place);
    m_popupPresenter.setUp(m_pConnection, m_format, picture.nWidth, picture.nHeight, false);
    m_pX11->xcb_map_window(m_pConnection, m_popup);
    m_bPopupShown = true;
    presentTooltip();
    m_pX11->xcb_flush(m_pConnection);
}

void CX11ChildWindow::presentTooltip()
{
    if (!m_bPopupShown || !m_tooltip.pPixels)
        return;
    m_popupPresenter.put(m_popup, m_gc, m_tooltip,
                         WindowArea{0, 0, m_tooltip.nWidth, m_tooltip.nHeight});
}

void CX11ChildWindow::hideTooltip()
{
    if (!m_bPopupShown)
        return;
    m_bPopupShown = false;
    if (!checkConnection())
        return;
    m_pX11->xcb_unmap_window(m_pConnection, m_popup);
    m_pX11->xcb_flush(m_pConnection);
}

void CX11ChildWindow::startTimer(std::int32_t milliseconds)
{
    m_nTimerDue = tickCount() + std::uint64_t(std::max(milliseconds, 0));
    if (m_nTimerDue == 0)
        m_nTimerDue = 1;
}

xcb_window_t CX11ChildWindow::currentFocus()
{
    xcb_get_input_focus_reply_t* reply = m_pX11->xcb_get_input_focus_reply(
        m_pConnection, m_pX11->xcb_get_input_focus(m_pConnection), nullptr);
    const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_NONE);
    std::free(reply);
    return focus;
}

void CX11ChildWindow::takeFocus()
{
    if (!checkConnection())
        return;
    if (!m_bHoldsFocus)
    {
        const xcb_window_t previous = currentFocus();
        if (previous != m_window)
        {
            m_previousFocus = previous;
            m_bHoldsFocus = true;
        }
    }
    m_pX11->xcb_set_input_focus(m_pConnection, XCB_INPUT_FOCUS_PARENT, m_window, XCB_CURRENT_TIME);
    m_pX11->xcb_flush(m_pConnection);
}

void CX11ChildWindow::releaseFocus()
{
    if (!m_bHoldsFocus || !checkConnection())
        return;
    m_bHoldsFocus = false;
    // Only what this window still holds goes back; the host may have moved it meanwhile. A
    // window that is gone by now makes an error that nobody waits for.
    if (currentFocus() == m_window)
    {
        m_pX11->xcb_set_input_focus(m_pConnection, XCB_INPUT_FOCUS_PARENT, m_previousFocus,
                                    XCB_CURRENT_TIME);
        m_pX11->xcb_flush(m_pConnection);
    }
}

} // namespace

std::unique_ptr<IChildWindow> createChildWindow(void* parent, std::int32_t width,
                                                std::int32_t height, IWindowEventSink* sink)
{
    // X11 window ids are 32-bit numbers passed in the pointer; anything else names no window.
    const auto id = reinterpret_cast<std::uintptr_t>(parent);
    if (id == 0 || id > 0xFFFFFFFFu || !sink)
        return nullptr;
    auto window = std::make_unique<CX11ChildWindow>(sink);
    if (!window->open(static_cast<xcb_window_t>(id), width, height))
        return nullptr;
    return window;
}

} // namespace platform
