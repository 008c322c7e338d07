// The window seam: a child window of the host's window that shows pieces of an RGBA picture
// and delivers the user's input to a sink. One implementation per operating system
// (platform/x11 on Linux); the toolkit's frame owns one while it sits on a real window and stays
// headless without. Everything here runs on the editor's user-interface thread; nothing waits
// for the user or blocks the caller.
#pragma once

#include "vst/VstKeyCode.h"

#include <cstdint>
#include <memory>

namespace platform
{

// Mouse buttons and modifier keys held during a mouse event.
enum : std::uint32_t
{
    kWindowLeftButton = 1 << 0,
    kWindowMiddleButton = 1 << 1,
    kWindowRightButton = 1 << 2,
    kWindowShift = 1 << 3,
    kWindowControl = 1 << 4,
    kWindowAlt = 1 << 5,
    // The press is the second of a double click (close in time and place to the one before).
    kWindowDoubleClick = 1 << 6,
};

// Virtual keys as hosts number them in their key calls (VstKeyCode::virt).
enum : std::uint8_t
{
    kWindowKeyBack = 1,
    kWindowKeyTab = 2,
    kWindowKeyReturn = 4,
    kWindowKeyEscape = 6,
    kWindowKeySpace = 7,
    kWindowKeyEnd = 9,
    kWindowKeyHome = 10,
    kWindowKeyLeft = 11,
    kWindowKeyUp = 12,
    kWindowKeyRight = 13,
    kWindowKeyDown = 14,
    kWindowKeyPageUp = 15,
    kWindowKeyPageDown = 16,
    kWindowKeyEnter = 19,
    kWindowKeyInsert = 21,
    kWindowKeyDelete = 22,
};

// Modifier bits of a key event (VstKeyCode::modifier); Control on Linux and Windows is "command".
enum : std::uint8_t
{
    kWindowKeyModifierShift = 1 << 0,
    kWindowKeyModifierAlternate = 1 << 1,
    kWindowKeyModifierCommand = 1 << 2,
};

// An area in window (canvas) pixels; right and bottom are exclusive.
struct WindowArea
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// A picture to show: rows of width × 4 bytes (R, G, B, A), top row first, `stride` bytes apart.
// Alpha is ignored: what is shown is opaque.
struct WindowImage
{
    const std::uint8_t* pPixels = nullptr;
    std::int32_t nWidth = 0;
    std::int32_t nHeight = 0;
    std::int32_t nStride = 0;
};

// Receives the window's input, in window coordinates, from IChildWindow::pollEvents.
class IWindowEventSink
{
public:
    virtual ~IWindowEventSink() = default;
    virtual void onWindowMouseDown(std::int32_t x, std::int32_t y, std::uint32_t buttons) = 0;
    virtual void onWindowMouseUp(std::int32_t x, std::int32_t y, std::uint32_t buttons) = 0;
    virtual void onWindowMouseMoved(std::int32_t x, std::int32_t y, std::uint32_t buttons) = 0;
    // Wheel steps: positive away from the user (up) or to the right.
    virtual void onWindowWheel(std::int32_t x, std::int32_t y, float distance,
                               std::uint32_t buttons) = 0;
    // The mouse left the window (not while a button is held in it).
    virtual void onWindowMouseLeft() = 0;
    virtual void onWindowKeyDown(const VstKeyCode& key) = 0;
    virtual void onWindowKeyUp(const VstKeyCode& key) = 0;
    // The system lost this part of the picture: show it again.
    virtual void onWindowExposed(const WindowArea& area) = 0;
    // The timer started with startTimer has run out (once per start).
    virtual void onWindowTimer() = 0;
    // A native child control of the window (a Windows BUTTON) sent its command: the control's
    // id, the notification (0 for a click) and the control's own window.
    virtual void onWindowCommand(std::int32_t /*id*/, std::int32_t /*notification*/,
                                 std::uintptr_t /*control*/)
    {
    }
    // The keyboard focus went elsewhere (the user went on in another window).
    virtual void onWindowFocusLost() {}
};

class IChildWindow
{
public:
    // Destroys the window and its popup and releases every buffer and connection, even when the
    // host's window or the display went away first.
    virtual ~IChildWindow() = default;

    // False once the window or the connection to the display is gone; everything else then
    // does nothing.
    virtual bool isAlive() const = 0;
    // The system's handle of the child window (an X11 window id on Linux, an HWND on Windows).
    virtual std::uintptr_t getNativeHandle() const = 0;
    virtual void setSize(std::int32_t width, std::int32_t height) = 0;

    // Shows `area` of `picture` at the same place of the window. Pieces sent between two
    // flushes may be held back until flush.
    virtual void present(const WindowImage& picture, const WindowArea& area) = 0;
    virtual void flush() = 0;

    // Delivers every event that has arrived to the sink and fires the timer when it is due;
    // answers at once when there is nothing to do.
    virtual void pollEvents() = 0;

    // Shows a tooltip picture in a popup of its own, just below the anchor point (window
    // coordinates), moved so that it stays whole on the screen; hideTooltip removes it.
    virtual void showTooltip(const WindowImage& picture, std::int32_t anchorX,
                             std::int32_t anchorY) = 0;
    virtual void hideTooltip() = 0;

    // A one-shot timer (the tooltip's delay), checked by pollEvents; a new start replaces the
    // old one.
    virtual void startTimer(std::int32_t milliseconds) = 0;
    virtual void stopTimer() = 0;

    // Asks for the keyboard focus, so that typing reaches the window.
    virtual void takeFocus() = 0;
    // Hands the keyboard focus back to where it was before takeFocus, if this window still
    // has it (the typing is done); nothing where the system moves focus back by itself.
    virtual void releaseFocus() {}
};

// A child window of `parent` (the host's window handle) of the given size, shown, its input
// going to `sink`. Answers null when there is no display to open or `parent` names no window;
// the caller then works without a window.
std::unique_ptr<IChildWindow> createChildWindow(void* parent, std::int32_t width,
                                                std::int32_t height, IWindowEventSink* sink);

} // namespace platform
