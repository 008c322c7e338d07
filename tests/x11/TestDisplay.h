// The test's side of the display: a connection of its own, host windows (top-level windows as
// a host makes them for an editor), pixels read back from the server, and real input through
// the XTest extension.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

struct _XDisplay;

class TestDisplay
{
public:
    TestDisplay();
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    bool isOpen() const { return m_pConnection && m_pInput; }
    xcb_connection_t* connection() const { return m_pConnection; }

    // A mapped top-level window at (x, y) of the screen, with no border.
    xcb_window_t makeHostWindow(int x, int y, int width, int height);
    void destroyWindow(xcb_window_t window);
    // The windows directly inside `window`.
    std::vector<xcb_window_t> childrenOf(xcb_window_t window);
    // Rows of width × 3 bytes (R, G, B) of the window as the server shows it; empty on failure.
    std::vector<std::uint8_t> readPixels(xcb_window_t window, int width, int height);
    // Waits until the server has handled everything this connection sent.
    void sync();

    // Real input at screen coordinates. Buttons: 1 left … 3 right, 4/5 wheel up/down.
    void moveTo(int x, int y);
    void button(int button, bool pressed);
    void click(int x, int y, int button = 1);
    // A key by its X key name ("5", "Return", "Control_L").
    void key(const char* keysymName, bool pressed);
    void tap(const char* keysymName);
    // The input connection is closed before the server goes away on purpose.
    void closeInput();

private:
    xcb_connection_t* m_pConnection = nullptr;
    xcb_screen_t* m_pScreen = nullptr;
    _XDisplay* m_pInput = nullptr;
};
