#include "XvfbServer.h"

#include "vst/AEffect.h"
#include "vst/Opcodes.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// What text needs, and what the window needs beyond libxcb.
const char* const kFontLibraries[] = {"libfontconfig.so.1", "libfreetype.so.6"};
const char* const kWindowLibraries[] = {"libxcb-shm.so.0", "libxkbcommon.so.0",
                                        "libxkbcommon-x11.so.0"};

intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

bool isLoaded(const char* library)
{
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

template <std::size_t N>
void expectLoaded(const char* const (&libraries)[N], bool loaded, const char* when)
{
    for (const char* library : libraries)
        EXPECT_EQ(isLoaded(library), loaded) << library << " " << when;
}

// A host's window on the display that DISPLAY names, and how many children it has.
class HostWindow
{
public:
    HostWindow() : m_pConnection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_pConnection))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_pConnection)).data;
        m_window = xcb_generate_id(m_pConnection);
        xcb_create_window(m_pConnection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 400,
                          400, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(m_pConnection, m_window);
        std::free(
            xcb_get_input_focus_reply(m_pConnection, xcb_get_input_focus(m_pConnection), nullptr));
    }
    ~HostWindow() { xcb_disconnect(m_pConnection); }

    xcb_window_t id() const { return m_window; }
    int children()
    {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(m_pConnection, xcb_query_tree(m_pConnection, m_window), nullptr);
        const int count = tree ? xcb_query_tree_children_length(tree) : -1;
        std::free(tree);
        return count;
    }

private:
    xcb_connection_t* m_pConnection;
    xcb_window_t m_window = 0;
};
} // namespace

// A host that loads the plug-in, scans it and processes audio pays for none of the fonts' and
// the window's libraries; the editor drawing its texts in memory brings in the fonts' alone,
// and its window on a display the window's. Each step runs once per process, so they are one
// test in a program of their own.
TEST(Loading, EachLibraryComesWithTheFirstUseThatNeedsIt)
{
    expectLoaded(kFontLibraries, false, "is brought by this host itself");
    expectLoaded(kWindowLibraries, false, "is brought by this host itself");

    void* library = dlopen(UNDULO_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry =
        reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain"));
    ASSERT_NE(entry, nullptr);
    AEffect* effect = entry(&hostCallback);
    ASSERT_NE(effect, nullptr);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, 512, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    std::vector<float> in(512, 0.25f), outLeft(512), outRight(512);
    float* inputs[] = {in.data(), in.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    effect->processReplacing(effect, inputs, outputs, 512);
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    expectLoaded(kFontLibraries, false, "loaded with the plug-in");
    expectLoaded(kWindowLibraries, false, "loaded with the plug-in");

    // No window can be made in a pointer that is no window id: the frame draws into memory.
    int notAWindow = 0;
    ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, &notAWindow, 0.0f), 1);
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    expectLoaded(kFontLibraries, true, "not loaded by drawing text");
    expectLoaded(kWindowLibraries, false, "loaded without a window");

    XvfbServer server;
    ASSERT_TRUE(server.isRunning());
    HostWindow host;
    ASSERT_EQ(host.children(), 0);
    ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0,
                                 reinterpret_cast<void*>(std::uintptr_t(host.id())), 0.0f),
              1);
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(host.children(), 1) << "the editor's window did not open";
    expectLoaded(kWindowLibraries, true, "not loaded by opening the window");
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(dlclose(library), 0);
}
