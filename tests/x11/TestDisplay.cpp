/*
 * Talks to one X server over two connections: xcb makes, destroys and inspects windows, and Xlib
 * sends fake input through XTest. Calls that change a window or send input end with a round trip,
 * so the server has handled them on return, though other clients may not have read their events
 * yet. Both connections find the server through the DISPLAY variable, so it has to be running
 * before construction.
 */
#include "TestDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

TestDisplay::TestDisplay()
{
    m_pConnection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even on failure, which the destructor still has to release.
    // Leaving early keeps m_pInput null, and so isOpen() answers false.
    if (xcb_connection_has_error(m_pConnection))
        return;
    m_pScreen = xcb_setup_roots_iterator(xcb_get_setup(m_pConnection)).data;
    m_pInput = XOpenDisplay(nullptr);
}

TestDisplay::~TestDisplay()
{
    closeInput();
    xcb_disconnect(m_pConnection);
}

void TestDisplay::closeInput()
{
    if (m_pInput)
        XCloseDisplay(m_pInput);
    // Makes a second call harmless, as when a test closes the input early and the destructor calls
    // this again. Input methods must not be used afterwards.
    m_pInput = nullptr;
}

xcb_window_t TestDisplay::makeHostWindow(int x, int y, int width, int height)
{
    const xcb_window_t window = xcb_generate_id(m_pConnection);
    const std::uint32_t values[] = {m_pScreen->black_pixel};
    xcb_create_window(m_pConnection, XCB_COPY_FROM_PARENT, window, m_pScreen->root, std::int16_t(x),
                      std::int16_t(y), std::uint16_t(width), std::uint16_t(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, m_pScreen->root_visual, XCB_CW_BACK_PIXEL,
                      values);
    xcb_map_window(m_pConnection, window);
    // The id is about to be handed to an editor on another connection; without the round trip that
    // client could name a window the server has not created yet.
    sync();
    return window;
}

void TestDisplay::destroyWindow(xcb_window_t window)
{
    xcb_destroy_window(m_pConnection, window);
    sync();
}

// Also empty when the window no longer exists. The list lies inside the reply, so it is copied
// before the reply is freed.
std::vector<xcb_window_t> TestDisplay::childrenOf(xcb_window_t window)
{
    std::vector<xcb_window_t> children;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(m_pConnection, xcb_query_tree(m_pConnection, window), nullptr);
    if (!tree)
        return children;
    const xcb_window_t* list = xcb_query_tree_children(tree);
    children.assign(list, list + xcb_query_tree_children_length(tree));
    std::free(tree);
    return children;
}

std::vector<std::uint8_t> TestDisplay::readPixels(xcb_window_t window, int width, int height)
{
    std::vector<std::uint8_t> rgb;
    xcb_get_image_reply_t* image =
        xcb_get_image_reply(m_pConnection,
                            xcb_get_image(m_pConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          std::uint16_t(width), std::uint16_t(height), ~0u),
                            nullptr);
    if (!image)
        return rgb;
    // Xvfb's 24-bit screens keep pixels as 32-bit 0x00RRGGBB, least significant byte first.
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
    // A shorter reply, as from a screen with fewer bytes per pixel, gives an empty result instead
    // of a read past its end. A pixel 0x00336699 becomes the bytes 0x33, 0x66, 0x99.
    if (xcb_get_image_data_length(image) >= width * height * 4)
    {
        rgb.reserve(std::size_t(width) * height * 3);
        for (int i = 0; i < width * height; ++i)
        {
            rgb.push_back(std::uint8_t(pixels[i] >> 16));
            rgb.push_back(std::uint8_t(pixels[i] >> 8));
            rgb.push_back(std::uint8_t(pixels[i]));
        }
    }
    std::free(image);
    return rgb;
}

// The focus itself is of no interest: requests of one connection are handled in order, so its
// reply proves that the earlier ones are done. Waiting for it also flushes xcb's buffer.
void TestDisplay::sync()
{
    std::free(
        xcb_get_input_focus_reply(m_pConnection, xcb_get_input_focus(m_pConnection), nullptr));
}

void TestDisplay::moveTo(int x, int y)
{
    XTestFakeMotionEvent(m_pInput, 0, x, y, 0);
    XSync(m_pInput, False);
}

void TestDisplay::button(int button, bool pressed)
{
    XTestFakeButtonEvent(m_pInput, unsigned(button), pressed ? True : False, 0);
    XSync(m_pInput, False);
}

void TestDisplay::click(int x, int y, int button)
{
    moveTo(x, y);
    this->button(button, true);
    this->button(button, false);
}

// The name is turned into a physical key, without modifiers: "a" and "A" usually press the same
// key, and a caller who needs Shift has to hold it with a key() call of its own.
void TestDisplay::key(const char* keysymName, bool pressed)
{
    const KeyCode code = XKeysymToKeycode(m_pInput, XStringToKeysym(keysymName));
    XTestFakeKeyEvent(m_pInput, code, pressed ? True : False, 0);
    XSync(m_pInput, False);
}

void TestDisplay::tap(const char* keysymName)
{
    key(keysymName, true);
    key(keysymName, false);
}
