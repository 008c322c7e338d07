// A VST 2.x effect whose editor (a child window of one colour: XCB on Linux, Win32 on
// Windows) tells a stale size before it opens and its real one after; built with
// TEST_RESIZE_ON_IDLE it grows again after a few idles and asks the host to follow with
// audioMasterSizeWindow, as resizable editors do.
#include "vst/AEffEditor.h"
#include "vst/AudioEffectX.h"
#include "vst/Constants.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <xcb/xcb.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// Sizes: before opening, once open, after growing.
constexpr int16_t kStaleWidth = 200, kStaleHeight = 100;
constexpr int16_t kOpenWidth = 320, kOpenHeight = 240;
constexpr int16_t kGrownWidth = 480, kGrownHeight = 260;
constexpr int kIdlesBeforeGrowing = 10;
// Red, green and blue, one byte each from the top. XCB takes the number whole as a pixel value,
// while Win32 needs the bytes apart.
constexpr uint32_t kColour = 0x2080C0;

// The child window of one colour, on the system's own windowing.
class CColourWindow
{
public:
#ifdef _WIN32
    bool open(void* parent, int width, int height)
    {
        static const wchar_t kClass[] = L"UnduloTestResizingEditor";
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &::DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        // RGB packs red into the lowest byte, the reverse of kColour, so the colour is split
        // first: 0x2080C0 gives 0x20, 0x80 and 0xC0.
        windowClass.hbrBackground =
            ::CreateSolidBrush(RGB(kColour >> 16, (kColour >> 8) & 0xFF, kColour & 0xFF));
        windowClass.lpszClassName = kClass;
        ::RegisterClassW(&windowClass); // fails harmlessly when already registered
        // The instance handle has to match the one the class was registered with, or Windows does
        // not find the class. Position 0, 0 counts from the parent's client area.
        m_window = ::CreateWindowExW(0, kClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                     static_cast<HWND>(parent), nullptr,
                                     ::GetModuleHandleW(nullptr), nullptr);
        return m_window != nullptr;
    }
    void resize(int width, int height)
    {
        ::SetWindowPos(m_window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    }
    void close()
    {
        if (m_window)
            ::DestroyWindow(m_window);
        m_window = nullptr;
    }
    bool isOpen() const
    {
        return m_window != nullptr;
    }

private:
    HWND m_window = nullptr;
#else
    bool open(void* parent, int width, int height)
    {
        // xcb_connect returns an object even when it fails, so the failure is asked for separately
        // and close still has to hand that object to xcb_disconnect.
        m_pConnection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_pConnection))
            return false;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_pConnection)).data;
        m_window = xcb_generate_id(m_pConnection);
        const uint32_t values[] = {kColour};
        // The parent arrives as a pointer but carries an X window id, so it is converted and never
        // dereferenced. The single entry of values belongs to the single bit set in the mask.
        xcb_create_window(m_pConnection, XCB_COPY_FROM_PARENT, m_window,
                          static_cast<xcb_window_t>(reinterpret_cast<uintptr_t>(parent)), 0, 0,
                          uint16_t(width), uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_map_window(m_pConnection, m_window);
        // XCB buffers its requests; without the flush the window might not appear until something
        // else sent them.
        xcb_flush(m_pConnection);
        return true;
    }
    void resize(int width, int height)
    {
        // The server reads the values in the order of the mask bits, so width has to come before
        // height.
        const uint32_t size[] = {uint32_t(width), uint32_t(height)};
        xcb_configure_window(m_pConnection, m_window,
                             XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_flush(m_pConnection);
    }
    // No request destroys the window, because the X server does that when the connection ends. The
    // null makes a second close do nothing.
    void close()
    {
        if (m_pConnection)
            xcb_disconnect(m_pConnection);
        m_pConnection = nullptr;
    }
    bool isOpen() const
    {
        return m_pConnection != nullptr;
    }

private:
    xcb_connection_t* m_pConnection = nullptr;
    xcb_window_t m_window = 0;
#endif
};

class CResizingEditor : public AEffEditor
{
public:
    explicit CResizingEditor(AudioEffect* effect) : AEffEditor(effect)
    {
        setSize(kStaleWidth, kStaleHeight);
    }
    ~CResizingEditor() override { close(); }

    // Hands out the address of the editor's own rectangle: it is valid only while the editor
    // lives, and a later setSize shows through a pointer the host has kept.
    bool getRect(ERect** rect) override
    {
        *rect = &m_rect;
        return true;
    }

    bool open(void* ptr) override
    {
        AEffEditor::open(ptr);
        setSize(kOpenWidth, kOpenHeight);
        // Starting from zero lets a reopened editor, which is back at 320 by 240, count its idles
        // afresh.
        m_nIdles = 0;
        return m_window.open(ptr, kOpenWidth, kOpenHeight);
    }

    void close() override
    {
        m_window.close();
        AEffEditor::close();
    }

    void idle() override
    {
        // Idles count only while the window is open. Comparing for equality lets the tenth one
        // through and no other, until open resets the count.
        if (!m_window.isOpen() || ++m_nIdles != kIdlesBeforeGrowing)
            return;
#ifdef TEST_RESIZE_ON_IDLE
        // The rectangle changes before the host is asked, so a host that calls getRect from within
        // sizeWindow already reads 480 by 260.
        setSize(kGrownWidth, kGrownHeight);
        m_window.resize(kGrownWidth, kGrownHeight);
        static_cast<AudioEffectX*>(m_pEffect)->sizeWindow(kGrownWidth, kGrownHeight);
#endif
    }

private:
    void setSize(int16_t width, int16_t height)
    {
        m_rect.top = 0;
        m_rect.left = 0;
        m_rect.bottom = height;
        m_rect.right = width;
    }

    ERect m_rect{};
    CColourWindow m_window;
    int m_nIdles = 0;
};

class CTestResizing : public AudioEffectX
{
public:
    explicit CTestResizing(audioMasterCallback host) : AudioEffectX(host, 1, 0)
    {
        setUniqueID(fourCharCode('T', 'R', 's', 'z'));
        setNumInputs(1);
        setNumOutputs(1);
        canProcessReplacing();
        setEditor(new CResizingEditor(this));
    }

    void processReplacing(float** inputs, float** outputs, int32_t frames) override
    {
        std::memcpy(outputs[0], inputs[0], sizeof(float) * static_cast<size_t>(frames));
    }
    bool getEffectName(char* name) override
    {
        std::strcpy(name, "Resizing Editor");
        return true;
    }
};
} // namespace

#ifdef _WIN32
extern "C" __declspec(dllexport) AEffect* VSTPluginMain(audioMasterCallback host)
#else
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
#endif
{
    // A host that answers 0 to the version question gets no effect, and nothing has been allocated
    // by then.
    if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    return (new CTestResizing(host))->getAeffect();
}
