// A VST 2.x effect whose editor (an XCB child window of one colour) tells a stale size before
// it opens and its real one after; built with TEST_RESIZE_ON_IDLE it grows again after a few
// idles and asks the host to follow with audioMasterSizeWindow, as resizable editors do.
#include "vst/AEffEditor.h"
#include "vst/AudioEffectX.h"
#include "vst/Constants.h"

#include <xcb/xcb.h>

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
constexpr uint32_t kColour = 0x2080C0;

class CResizingEditor : public AEffEditor
{
public:
    explicit CResizingEditor(AudioEffect* effect) : AEffEditor(effect)
    {
        setSize(kStaleWidth, kStaleHeight);
    }
    ~CResizingEditor() override { close(); }

    bool getRect(ERect** rect) override
    {
        *rect = &m_rect;
        return true;
    }

    bool open(void* ptr) override
    {
        AEffEditor::open(ptr);
        m_pConnection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_pConnection))
            return false;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_pConnection)).data;
        setSize(kOpenWidth, kOpenHeight);
        m_window = xcb_generate_id(m_pConnection);
        const uint32_t values[] = {kColour};
        xcb_create_window(m_pConnection, XCB_COPY_FROM_PARENT, m_window,
                          static_cast<xcb_window_t>(reinterpret_cast<uintptr_t>(ptr)), 0, 0,
                          kOpenWidth, kOpenHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_map_window(m_pConnection, m_window);
        xcb_flush(m_pConnection);
        m_nIdles = 0;
        return true;
    }

    void close() override
    {
        if (m_pConnection)
            xcb_disconnect(m_pConnection);
        m_pConnection = nullptr;
        AEffEditor::close();
    }

    void idle() override
    {
        if (!m_pConnection || ++m_nIdles != kIdlesBeforeGrowing)
            return;
#ifdef TEST_RESIZE_ON_IDLE
        setSize(kGrownWidth, kGrownHeight);
        const uint32_t size[] = {uint32_t(kGrownWidth), uint32_t(kGrownHeight)};
        xcb_configure_window(m_pConnection, m_window,
                             XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_flush(m_pConnection);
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
    xcb_connection_t* m_pConnection = nullptr;
    xcb_window_t m_window = 0;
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

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
    if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    return (new CTestResizing(host))->getAeffect();
}
