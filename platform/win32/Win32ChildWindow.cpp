// The window seam on Windows: a child window of the host's HWND. The picture is kept in a
// buffer of the window's own (32-bit BGRX, bottom row first); present copies pieces into it and
// invalidates them, and WM_PAINT shows the dirty rectangles with SetDIBitsToDevice. Input comes
// through the window procedure straight to the sink, on the thread that owns the window (the
// host's user-interface thread, which pumps its messages; pollEvents pumps this window's own
// too, so that a host that only idles is served as well).
#include "platform/ChildWindow.h"

#include "platform/win32/NativeButtonWindow.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace platform
{
namespace
{
// Both names must match between registerClasses and the CreateWindowExW calls, since a window
// finds its procedure through its class name.
constexpr wchar_t kWindowClass[] = L"UnduloEditorChild";
constexpr wchar_t kTooltipClass[] = L"UnduloEditorTooltip";
constexpr UINT_PTR kTimerId = 1;

// A picture in the form SetDIBitsToDevice takes.
struct Bitmap
{
    // The size is kept at zero or more, and pixels holds exactly nWidth * nHeight entries; copy
    // and paint index by that without further checks.
    std::int32_t nWidth = 0;
    std::int32_t nHeight = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, bottom row first, as a plain DIB

    // The old content is dropped: the picture is black until the next copy. Negative sizes count
    // as 0, which leaves an empty picture that paint skips.
    void resize(std::int32_t width, std::int32_t height)
    {
        nWidth = std::max(width, 0);
        nHeight = std::max(height, 0);
        pixels.assign(std::size_t(nWidth) * std::size_t(nHeight), 0);
    }

    // Copies `area` of an RGBA picture, clipped to both.
    RECT copy(const WindowImage& image, const WindowArea& area)
    {
        // Clipping to both pictures keeps the loops inside both buffers, even when the source and
        // this picture differ in size after a resize.
        const std::int32_t left = std::max(area.left, 0);
        const std::int32_t top = std::max(area.top, 0);
        const std::int32_t right = std::min({area.right, image.nWidth, nWidth});
        const std::int32_t bottom = std::min({area.bottom, image.nHeight, nHeight});
        for (std::int32_t y = top; y < bottom; ++y)
        {
            const std::uint8_t* from = image.pPixels + std::ptrdiff_t(y) * image.nStride;
            // The rows are flipped here: source row 0 is the top one and goes to the last row of
            // the buffer. With nHeight 100, row 10 lands in row 89.
            std::uint32_t* to = pixels.data() + std::size_t(nHeight - 1 - y) * std::size_t(nWidth);
            // The bytes R, G, B become one number and alpha is dropped: 0x11, 0x22, 0x33 give
            // 0x00112233.
            for (std::int32_t x = left; x < right; ++x)
                to[x] = std::uint32_t(from[4 * x]) << 16 | std::uint32_t(from[4 * x + 1]) << 8 |
                        from[4 * x + 2];
        }
        // An area that lies wholly outside gives an empty rectangle, not an inverted one: columns
        // 50 to 60 on a picture 40 wide come back as 50 to 50.
        return RECT{left, top, std::max(left, right), std::max(top, bottom)};
    }

    // Draws only the part of `area` that the picture covers and changes nothing in the bitmap, so
    // it can be repeated for any paint message.
    void paint(HDC dc, const RECT& area) const
    {
        if (nWidth == 0 || nHeight == 0)
            return;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = nWidth;
        // A positive height declares the rows bottom-up, which must agree with the flip in copy; a
        // negative one would show the picture upside down.
        info.bmiHeader.biHeight = nHeight; // bottom-up
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        const LONG left = std::max<LONG>(area.left, 0);
        const LONG top = std::max<LONG>(area.top, 0);
        const LONG right = std::min<LONG>(area.right, nWidth);
        const LONG bottom = std::min<LONG>(area.bottom, nHeight);
        if (right <= left || bottom <= top)
            return;
        // Every scan line is passed; the source rectangle's lower left counts from the bottom.
        ::SetDIBitsToDevice(dc, left, top, DWORD(right - left), DWORD(bottom - top), left,
                            nHeight - bottom, 0, UINT(nHeight), pixels.data(), &info,
                            DIB_RGB_COLORS);
    }
};

// GetKeyState is negative while a key is down. It tells the state as of the message being handled,
// not of this instant, so the modifiers fit the event they are sent with.
std::uint32_t modifierBits()
{
    std::uint32_t bits = 0;
    if (::GetKeyState(VK_SHIFT) < 0)
        bits |= kWindowShift;
    if (::GetKeyState(VK_CONTROL) < 0)
        bits |= kWindowControl;
    if (::GetKeyState(VK_MENU) < 0)
        bits |= kWindowAlt;
    return bits;
}

// Held buttons from a mouse message's wParam, with the modifiers.
std::uint32_t buttonBits(WPARAM wParam)
{
    std::uint32_t bits = modifierBits();
    if (wParam & MK_LBUTTON)
        bits |= kWindowLeftButton;
    if (wParam & MK_MBUTTON)
        bits |= kWindowMiddleButton;
    if (wParam & MK_RBUTTON)
        bits |= kWindowRightButton;
    return bits;
}

// The same three keys as modifierBits, but in the flags of key events; Control is reported as the
// command modifier. The two sets of bits must not be mixed.
std::uint8_t keyModifiers()
{
    std::uint8_t modifiers = 0;
    if (::GetKeyState(VK_SHIFT) < 0)
        modifiers |= kWindowKeyModifierShift;
    if (::GetKeyState(VK_MENU) < 0)
        modifiers |= kWindowKeyModifierAlternate;
    if (::GetKeyState(VK_CONTROL) < 0)
        modifiers |= kWindowKeyModifierCommand;
    return modifiers;
}

// The host's virtual key of a Windows one; 0 for keys that type a character (WM_CHAR brings it).
std::uint8_t virtualKeyOf(WPARAM key, LPARAM flags)
{
    // Bit 24 marks an extended key. Both Enter keys arrive as VK_RETURN, and only this bit tells
    // the keypad's from the main one.
    const bool extended = (flags & (1 << 24)) != 0;
    switch (key)
    {
    case VK_BACK:
        return kWindowKeyBack;
    case VK_TAB:
        return kWindowKeyTab;
    case VK_RETURN:
        return extended ? kWindowKeyEnter : kWindowKeyReturn;
    case VK_ESCAPE:
        return kWindowKeyEscape;
    case VK_SPACE:
        return kWindowKeySpace;
    case VK_END:
        return kWindowKeyEnd;
    case VK_HOME:
        return kWindowKeyHome;
    case VK_LEFT:
        return kWindowKeyLeft;
    case VK_UP:
        return kWindowKeyUp;
    case VK_RIGHT:
        return kWindowKeyRight;
    case VK_DOWN:
        return kWindowKeyDown;
    case VK_PRIOR:
        return kWindowKeyPageUp;
    case VK_NEXT:
        return kWindowKeyPageDown;
    case VK_INSERT:
        return kWindowKeyInsert;
    case VK_DELETE:
        return kWindowKeyDelete;
    default:
        return 0;
    }
}

// Ties one HWND to one sink. The window's user data holds a plain pointer to this object, so the
// object must stay at its address until the destructor has cleared that pointer.
class CWin32ChildWindow final : public IChildWindow
{
public:
    CWin32ChildWindow(HWND parent, std::int32_t width, std::int32_t height, IWindowEventSink* sink);
    ~CWin32ChildWindow() override;

    // The host may destroy its window and this child with it, without this object being told. The
    // handle then stays non-null, so the system is asked each time.
    bool isAlive() const override { return m_window && ::IsWindow(m_window); }
    std::uintptr_t getNativeHandle() const override
    {
        return reinterpret_cast<std::uintptr_t>(m_window);
    }
    void setSize(std::int32_t width, std::int32_t height) override;
    void present(const WindowImage& picture, const WindowArea& area) override;
    void flush() override;
    void pollEvents() override;
    void showTooltip(const WindowImage& picture, std::int32_t anchorX,
                     std::int32_t anchorY) override;
    void hideTooltip() override;
    void startTimer(std::int32_t milliseconds) override;
    void stopTimer() override;
    void takeFocus() override;
    void releaseFocus() override;

    static LRESULT CALLBACK windowProcedure(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK tooltipProcedure(HWND, UINT, WPARAM, LPARAM);

private:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void onMouseDown(LPARAM lParam, WPARAM wParam, bool doubleClick);
    void onMouseUp(LPARAM lParam, WPARAM wParam, std::uint32_t released);
    void fireTimerIfDue();
    // The brush a native child button paints its background with: the colour of the picture
    // under the button's left edge, which is also set as the text's background in `dc`.
    HBRUSH panelBrushFor(HWND button, HDC dc);

    HWND m_window = nullptr;
    // Made by the first showTooltip, then only hidden and reused until the destructor destroys it.
    HWND m_tooltip = nullptr;
    // Not owned, and called without a null check because createChildWindow refuses a null sink. It
    // must outlive this object.
    IWindowEventSink* m_pSink;
    Bitmap m_picture;
    Bitmap m_tooltipPicture;
    // True while a WM_MOUSELEAVE is on order. The system sends one per request, so its arrival
    // clears the flag and the next move orders again.
    bool m_bTrackingLeave = false;
    bool m_bTimerRunning = false;
    // A GetTickCount64 time in milliseconds, meaningful only while m_bTimerRunning is set.
    ULONGLONG m_timerDue = 0;
    // Where the keyboard focus was before takeFocus.
    HWND m_previousFocus = nullptr;
    // A key's WM_KEYDOWN that leaves its character to WM_CHAR.
    bool m_bCharacterPending = false;
    // The brushes handed to the native buttons, one per colour, kept until the window goes.
    std::vector<std::pair<COLORREF, HBRUSH>> m_panelBrushes;
};

void registerClasses()
{
    // The static's initialiser runs once per process, however many windows are made. A failed
    // registration is not reported here; it shows as a null handle from CreateWindowExW.
    static const bool registered = []
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // Without CS_DBLCLKS the double-click messages that handle expects would not be sent.
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = &CWin32ChildWindow::windowProcedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = kWindowClass;
        ::RegisterClassExW(&windowClass);
        // The same structure serves for the second class; instance and cursor carry over from the
        // first.
        windowClass.style = CS_SAVEBITS;
        windowClass.lpfnWndProc = &CWin32ChildWindow::tooltipProcedure;
        windowClass.lpszClassName = kTooltipClass;
        ::RegisterClassExW(&windowClass);
        return true;
    }();
    (void)registered;
}

CWin32ChildWindow::CWin32ChildWindow(HWND parent, std::int32_t width, std::int32_t height,
                                     IWindowEventSink* sink)
    : m_pSink(sink)
{
    registerClasses();
    m_picture.resize(width, height);
    // Messages sent during creation come before the user data is set, so windowProcedure passes
    // them to the default procedure and the sink hears nothing yet. WS_CLIPCHILDREN keeps the
    // picture from being drawn over native child buttons.
    m_window =
        ::CreateWindowExW(0, kWindowClass, L"",
                          WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP, 0,
                          0, width, height, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (m_window)
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CWin32ChildWindow::~CWin32ChildWindow()
{
    // Nothing reaches the sink any more, not even the messages of the window's destruction.
    for (HWND window : {m_tooltip, m_window})
        if (window && ::IsWindow(window))
        {
            ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            ::DestroyWindow(window);
        }
    // The brushes go last, after the window and its buttons, which may paint with them until then.
    for (const auto& [colour, brush] : m_panelBrushes)
        ::DeleteObject(brush);
}

void CWin32ChildWindow::setSize(std::int32_t width, std::int32_t height)
{
    // The picture changes size before the window does, so that painting caused by the new size
    // already finds a matching buffer. It is black until the next present.
    m_picture.resize(width, height);
    if (isAlive())
        ::SetWindowPos(m_window, nullptr, 0, 0, width, height,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Nothing is drawn here. The pixels are copied, so the caller's picture is not needed afterwards,
// and the changed part is only marked; it appears with the next WM_PAINT, or at once through
// flush.
void CWin32ChildWindow::present(const WindowImage& picture, const WindowArea& area)
{
    if (!isAlive() || !picture.pPixels)
        return;
    const RECT dirty = m_picture.copy(picture, area);
    // The native buttons on the area paint again, on the new picture's colour.
    ::RedrawWindow(m_window, &dirty, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// UpdateWindow sends WM_PAINT straight to the window procedure if something is marked dirty,
// without waiting for the message queue.
void CWin32ChildWindow::flush()
{
    if (isAlive())
        ::UpdateWindow(m_window);
}

void CWin32ChildWindow::pollEvents()
{
    if (!isAlive())
        return;
    MSG message;
    // The filter by window takes messages for this window and its children, such as native
    // buttons. Those of the host's other windows stay in the queue for the host.
    while (::PeekMessageW(&message, m_window, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // The due time is checked here as well, so the timer works even when no WM_TIMER has been
    // delivered.
    fireTimerIfDue();
}

void CWin32ChildWindow::showTooltip(const WindowImage& picture, std::int32_t anchorX,
                                    std::int32_t anchorY)
{
    if (!isAlive() || !picture.pPixels || picture.nWidth <= 0 || picture.nHeight <= 0)
        return;
    // A copy is kept because the tooltip may have to be painted again long after the caller's
    // picture is gone.
    m_tooltipPicture.resize(picture.nWidth, picture.nHeight);
    m_tooltipPicture.copy(picture, WindowArea{0, 0, picture.nWidth, picture.nHeight});
    POINT at{anchorX, anchorY};
    ::ClientToScreen(m_window, &at);
    // Whole on the screen: moved left or above the anchor where it would stick out.
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    // At the bottom the tooltip jumps above the anchor with a gap of its own height. On a screen
    // 1080 high, a tooltip of 40 anchored at 1060 would end at 1100, so it goes to 1060 - 80 = 980
    // and ends at 1020.
    LONG x = std::min<LONG>(at.x, screenWidth - picture.nWidth);
    LONG y = at.y + picture.nHeight > screenHeight ? at.y - 2 * picture.nHeight : at.y;
    // The limit at 0 comes last and wins: a picture larger than the screen shows its left and top
    // part.
    x = std::max<LONG>(x, 0);
    y = std::max<LONG>(y, 0);
    // The popup is created without WS_VISIBLE and shown only after its user data is set, so its
    // first WM_PAINT already finds the picture. The no-activate flags leave the keyboard focus
    // where it is.
    if (!m_tooltip)
    {
        m_tooltip =
            ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kTooltipClass,
                              L"", WS_POPUP, x, y, picture.nWidth, picture.nHeight, m_window,
                              nullptr, ::GetModuleHandleW(nullptr), nullptr);
        if (!m_tooltip)
            return;
        ::SetWindowLongPtrW(m_tooltip, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ::SetWindowPos(m_tooltip, HWND_TOPMOST, x, y, picture.nWidth, picture.nHeight,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::InvalidateRect(m_tooltip, nullptr, FALSE);
    ::UpdateWindow(m_tooltip);
}

// The window and its picture are kept for the next showTooltip.
void CWin32ChildWindow::hideTooltip()
{
    if (m_tooltip)
        ::ShowWindow(m_tooltip, SW_HIDE);
}

// Starts a one-shot timer. A second call replaces the first, since both use the same timer id and
// due time. Negative delays count as 0.
void CWin32ChildWindow::startTimer(std::int32_t milliseconds)
{
    if (!isAlive())
        return;
    const UINT delay = UINT(std::max(milliseconds, 0));
    // The exact delay is kept apart from the system timer, which has a minimum period. With a
    // delay of 3 the due time is 3 ms away, and pollEvents can fire it before the first WM_TIMER
    // comes.
    m_timerDue = ::GetTickCount64() + delay;
    m_bTimerRunning = true;
    // WM_TIMER wakes the host's message loop; the due time decides.
    ::SetTimer(m_window, kTimerId, std::max<UINT>(delay, USER_TIMER_MINIMUM), nullptr);
}

void CWin32ChildWindow::stopTimer()
{
    // The flag is cleared even when the window is gone, so that nothing fires later.
    m_bTimerRunning = false;
    if (isAlive())
        ::KillTimer(m_window, kTimerId);
}

// Reached from WM_TIMER and from pollEvents; whichever comes first after the due time fires, and
// the other finds the flag cleared. A WM_TIMER that comes too early does nothing, as the system
// timer repeats until it is killed.
void CWin32ChildWindow::fireTimerIfDue()
{
    if (!m_bTimerRunning || ::GetTickCount64() < m_timerDue)
        return;
    // Stopped before the sink is called, so that the sink can start the timer again from within
    // onWindowTimer without having it cancelled on return.
    stopTimer();
    m_pSink->onWindowTimer();
}

HBRUSH CWin32ChildWindow::panelBrushFor(HWND button, HDC dc)
{
    RECT place{};
    ::GetWindowRect(button, &place);
    ::MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&place), 2);
    // The system's button face is the fallback when the sampled point lies outside the picture.
    COLORREF colour = ::GetSysColor(COLOR_BTNFACE);
    const LONG x = place.left;
    // Half-way down the button's left edge. A button from 20 to 44 is sampled at y 32, which in a
    // picture 100 high is buffer row 67.
    const LONG y = (place.top + place.bottom) / 2;
    if (x >= 0 && y >= 0 && x < m_picture.nWidth && y < m_picture.nHeight)
    {
        const std::uint32_t pixel =
            m_picture.pixels[std::size_t(m_picture.nHeight - 1 - y) * m_picture.nWidth + x];
        // A COLORREF has red in the low byte, the reverse of the picture's order: 0x00112233
        // becomes 0x00332211.
        colour = RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
    }
    ::SetBkColor(dc, colour);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    // The system does not delete a brush returned for these messages, so making a new one for each
    // paint would leak. Each colour's brush is made once and stays owned by m_panelBrushes.
    for (const auto& [known, brush] : m_panelBrushes)
        if (known == colour)
            return brush;
    HBRUSH brush = ::CreateSolidBrush(colour);
    m_panelBrushes.emplace_back(colour, brush);
    return brush;
}

void CWin32ChildWindow::takeFocus()
{
    if (!isAlive() || ::GetFocus() == m_window)
        return;
    // SetFocus returns the window that had the focus, or null if there was none in this thread's
    // queue; releaseFocus then falls back to the parent.
    m_previousFocus = ::SetFocus(m_window);
}

void CWin32ChildWindow::releaseFocus()
{
    // If the focus has already moved on, it is left alone, so the user's or host's choice is not
    // overridden. Otherwise the SetFocus below sends WM_KILLFOCUS here, and the sink gets
    // onWindowFocusLost before this method returns.
    if (!isAlive() || ::GetFocus() != m_window)
        return;
    ::SetFocus(m_previousFocus && ::IsWindow(m_previousFocus) ? m_previousFocus
                                                              : ::GetParent(m_window));
    m_previousFocus = nullptr;
}

void CWin32ChildWindow::onMouseDown(LPARAM lParam, WPARAM wParam, bool doubleClick)
{
    // The drag keeps coming to this window wherever the mouse goes until the last release.
    if (::GetCapture() != m_window)
        ::SetCapture(m_window);
    // On a press wParam already includes the button that went down, so the sink sees it among the
    // held ones.
    std::uint32_t bits = buttonBits(wParam);
    if (doubleClick)
        bits |= kWindowDoubleClick;
    m_pSink->onWindowMouseDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), bits);
}

void CWin32ChildWindow::onMouseUp(LPARAM lParam, WPARAM wParam, std::uint32_t released)
{
    // On a release wParam no longer includes the button that went up. With left and right held,
    // releasing left still shows MK_RBUTTON and the capture stays; releasing right then ends it.
    if (!(wParam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) && ::GetCapture() == m_window)
        ::ReleaseCapture();
    // The sink gets the released button and the modifiers, not the buttons still held.
    m_pSink->onWindowMouseUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), released | modifierBits());
}

// A message that is dealt with returns its own result; one that breaks out of the switch goes on
// to the default procedure.
LRESULT CWin32ChildWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
    {
        PAINTSTRUCT paint;
        // BeginPaint also marks the window as valid again. Without the BeginPaint and EndPaint
        // pair the system would keep sending WM_PAINT.
        HDC dc = ::BeginPaint(m_window, &paint);
        m_picture.paint(dc, paint.rcPaint);
        ::EndPaint(m_window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the picture covers everything
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
        onMouseDown(lParam, wParam, false);
        return 0;
    // A double click replaces the second press: the sequence is down, up, double click, up. It
    // must be handled as a press, or the last release would have no partner.
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        onMouseDown(lParam, wParam, true);
        return 0;
    case WM_LBUTTONUP:
        onMouseUp(lParam, wParam, kWindowLeftButton);
        return 0;
    case WM_MBUTTONUP:
        onMouseUp(lParam, wParam, kWindowMiddleButton);
        return 0;
    case WM_RBUTTONUP:
        onMouseUp(lParam, wParam, kWindowRightButton);
        return 0;
    case WM_MOUSEMOVE:
        // If the request fails the flag stays false, and the next move tries again.
        if (!m_bTrackingLeave)
        {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_window, 0};
            m_bTrackingLeave = ::TrackMouseEvent(&track) != 0;
        }
        m_pSink->onWindowMouseMoved(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), buttonBits(wParam));
        return 0;
    case WM_MOUSELEAVE:
        m_bTrackingLeave = false;
        // Leaving in the middle of a drag is not reported, since the capture keeps the mouse
        // events coming here.
        if (::GetCapture() != m_window)
            m_pSink->onWindowMouseLeft();
        return 0;
    case WM_MOUSEWHEEL:
    {
        // The wheel's position comes in screen coordinates.
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ScreenToClient(m_window, &at);
        // One notch is 120 units, and finer wheels send parts of it: 60 gives 0.5 and -240 gives
        // -2.
        const float steps = float(GET_WHEEL_DELTA_WPARAM(wParam)) / float(WHEEL_DELTA);
        m_pSink->onWindowWheel(at.x, at.y, steps, buttonBits(GET_KEYSTATE_WPARAM(wParam)));
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    {
        const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        VstKeyCode key{0, virtualKeyOf(wParam, lParam), keyModifiers()};
        // Space is the one key here that carries both a virtual key and a character.
        if (key.virt == kWindowKeySpace)
            key.character = ' ';
        if (key.virt == 0)
        {
            // A key that types: its character follows as WM_CHAR (the key's own character,
            // not the control character that Ctrl makes of it).
            const UINT character = ::MapVirtualKeyW(UINT(wParam), MAPVK_VK_TO_CHAR) & 0x7FFF;
            // Keys without a printable character, such as Shift or the function keys, go to the
            // default procedure, which keeps system shortcuts like Alt+F4 working.
            if (character < 0x20)
                break;
            // With Control held, WM_CHAR would bring a control character, so the key is reported
            // here at once. Releases are also reported here, as WM_CHAR comes only for presses.
            if (down && !(key.modifier & kWindowKeyModifierCommand))
            {
                m_bCharacterPending = true;
                return 0;
            }
            // The mapping gives letters in upper case. Without Shift they are lowered: Ctrl+A maps
            // to 65 and is sent as 65 - 65 + 97 = 97, 'a'.
            key.character = std::int32_t(character >= 'A' && character <= 'Z' &&
                                                 !(key.modifier & kWindowKeyModifierShift)
                                             ? character - 'A' + 'a'
                                             : character);
        }
        if (down)
            m_pSink->onWindowKeyDown(key);
        else
            m_pSink->onWindowKeyUp(key);
        return 0;
    }
    case WM_CHAR:
        // Return, Tab, Space and the like also produce a WM_CHAR after their key message was
        // reported. The flag is not set for them, so they are not sent twice.
        if (m_bCharacterPending && wParam >= 0x20)
        {
            m_bCharacterPending = false;
            m_pSink->onWindowKeyDown(VstKeyCode{std::int32_t(wParam), 0, keyModifiers()});
        }
        return 0;
    case WM_KILLFOCUS:
        m_pSink->onWindowFocusLost();
        return 0;
    // In a dialog, Tab, the arrows, Enter and Escape would otherwise be used for moving between
    // controls and never arrive here.
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_TIMER:
        if (wParam == kTimerId)
            fireTimerIfDue();
        return 0;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        // Radio buttons and check boxes ask with WM_CTLCOLORSTATIC, push buttons with
        // WM_CTLCOLORBTN; the system's own answer is its button face, a band over the panel.
        return reinterpret_cast<LRESULT>(
            panelBrushFor(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)));
    case WM_COMMAND:
        // A native child button tells its click here: to its own sink, else to the frame.
        if (!deliverToNativeButton(reinterpret_cast<HWND>(lParam), LOWORD(wParam), HIWORD(wParam)))
            m_pSink->onWindowCommand(LOWORD(wParam), HIWORD(wParam),
                                     static_cast<std::uintptr_t>(lParam));
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(m_window, message, wParam, lParam);
}

LRESULT CALLBACK CWin32ChildWindow::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                                    LPARAM lParam)
{
    auto* self = reinterpret_cast<CWin32ChildWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // Until the constructor has stored the pointer, and after the destructor has cleared it,
    // messages get only the default treatment.
    if (self && self->m_window == window)
        return self->handle(message, wParam, lParam);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK CWin32ChildWindow::tooltipProcedure(HWND window, UINT message, WPARAM wParam,
                                                     LPARAM lParam)
{
    auto* self = reinterpret_cast<CWin32ChildWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // Only painting needs the object; the popup reports no input to the sink.
    if (self && message == WM_PAINT)
    {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window, &paint);
        self->m_tooltipPicture.paint(dc, paint.rcPaint);
        ::EndPaint(window, &paint);
        return 0;
    }
    // A click on the tooltip must not activate it and take the focus from the host.
    if (message == WM_MOUSEACTIVATE)
        return MA_NOACTIVATE;
    return ::DefWindowProcW(window, message, wParam, lParam);
}
} // namespace

// Returns null for a missing or dead parent, a null sink or a failed creation. The caller owns the
// result, and must destroy it on the thread that made it, since Windows lets only that thread
// destroy a window.
std::unique_ptr<IChildWindow> createChildWindow(void* parent, std::int32_t width,
                                                std::int32_t height, IWindowEventSink* sink)
{
    HWND host = static_cast<HWND>(parent);
    if (!host || !::IsWindow(host) || !sink)
        return nullptr;
    auto window = std::make_unique<CWin32ChildWindow>(host, width, height, sink);
    // The constructor cannot report failure, so the handle is tested here.
    if (!window->isAlive())
        return nullptr;
    return window;
}

} // namespace platform
