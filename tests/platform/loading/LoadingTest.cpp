#include "XvfbServer.h"

#include "platform/posix/SharedLibrary.h"
#include "tests/support/LoadedLibraries.h"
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
// What the bitmaps need, what text needs, and what the window needs.
const char* const kBitmapLibraries[] = {"libpng16.so.16", "libz.so.1"};
const char* const kFontLibraries[] = {"libfontconfig.so.1", "libfreetype.so.6"};
const char* const kWindowLibraries[] = {"libxcb.so.1", "libxcb-shm.so.0", "libxkbcommon.so.0",
                                        "libxkbcommon-x11.so.0"};

template <std::size_t N>
void expectLoaded(const char* const (&libraries)[N], bool loaded, const char* when)
{
    for (const char* library : libraries)
        EXPECT_EQ(isLibraryLoaded(library), loaded) << library << " " << when;
}

// What this host calls of XCB, opened through the platform's loader only when the test reaches
// the window: the program links no libxcb, so that it can tell whether the plug-in brings it.
#define HOST_XCB_FUNCTIONS(X)                                                                      \
    X(xcb_connect)                                                                                 \
    X(xcb_connection_has_error)                                                                    \
    X(xcb_disconnect)                                                                              \
    X(xcb_get_setup)                                                                               \
    X(xcb_setup_roots_iterator)                                                                    \
    X(xcb_generate_id)                                                                             \
    X(xcb_create_window)                                                                           \
    X(xcb_map_window)                                                                              \
    X(xcb_query_tree)                                                                              \
    X(xcb_query_tree_reply)

struct HostXcb
{
    HOST_XCB_FUNCTIONS(UNDULO_TABLE_MEMBER)
};

bool load(HostXcb& table)
{
    return UNDULO_FILL_TABLE("libxcb.so.1", HOST_XCB_FUNCTIONS);
}

// A host's window on the display that DISPLAY names, and how many children it has.
class HostWindow
{
public:
    explicit HostWindow(const HostXcb& x) : m_x(x), m_pConnection(x.xcb_connect(nullptr, nullptr))
    {
        if (m_x.xcb_connection_has_error(m_pConnection))
            return;
        const xcb_screen_t* screen =
            m_x.xcb_setup_roots_iterator(m_x.xcb_get_setup(m_pConnection)).data;
        m_window = m_x.xcb_generate_id(m_pConnection);
        m_x.xcb_create_window(m_pConnection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0,
                              400, 400, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0,
                              nullptr);
        m_x.xcb_map_window(m_pConnection, m_window);
    }
    ~HostWindow() { m_x.xcb_disconnect(m_pConnection); }

    xcb_window_t id() const { return m_window; }
    // A round trip: what the server has, including everything sent before.
    int children()
    {
        xcb_query_tree_reply_t* tree = m_x.xcb_query_tree_reply(
            m_pConnection, m_x.xcb_query_tree(m_pConnection, m_window), nullptr);
        const int count = tree ? tree->children_len : -1;
        std::free(tree);
        return count;
    }

private:
    const HostXcb& m_x;
    xcb_connection_t* m_pConnection;
    xcb_window_t m_window = 0;
};
} // namespace

// A host that loads the plug-in, scans it and processes audio pays for none of the bitmaps',
// the fonts' and the window's libraries; the editor drawing in memory brings in the bitmaps'
// and the fonts' alone, and its window on a display the window's. Each step runs once per
// process, so they are one test in a program of their own.
TEST(Loading, EachLibraryComesWithTheFirstUseThatNeedsIt)
{
    expectLoaded(kBitmapLibraries, false, "is brought by this host itself");
    expectLoaded(kFontLibraries, false, "is brought by this host itself");
    expectLoaded(kWindowLibraries, false, "is brought by this host itself");

    void* library = dlopen(UNDULO_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry =
        reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain"));
    ASSERT_NE(entry, nullptr);
    AEffect* effect = entry(&versionOnlyHost);
    ASSERT_NE(effect, nullptr);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, 512, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    std::vector<float> in(512, 0.25f), outLeft(512), outRight(512);
    float* inputs[] = {in.data(), in.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    effect->processReplacing(effect, inputs, outputs, 512);
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    expectLoaded(kBitmapLibraries, false, "loaded with the plug-in");
    expectLoaded(kFontLibraries, false, "loaded with the plug-in");
    expectLoaded(kWindowLibraries, false, "loaded with the plug-in");

    // No window can be made in a pointer that is no window id: the frame draws into memory.
    int notAWindow = 0;
    ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, &notAWindow, 0.0f), 1);
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    expectLoaded(kBitmapLibraries, true, "not loaded by drawing the bitmaps");
    expectLoaded(kFontLibraries, true, "not loaded by drawing text");
    expectLoaded(kWindowLibraries, false, "loaded without a window");

    XvfbServer server;
    ASSERT_TRUE(server.isRunning());
    HostXcb xcb;
    ASSERT_TRUE(load(xcb));
    HostWindow host(xcb);
    ASSERT_EQ(host.children(), 0);
    ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0,
                                 reinterpret_cast<void*>(std::uintptr_t(host.id())), 0.0f),
              1);
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(host.children(), 1) << "the editor's window did not open";
    expectLoaded(kWindowLibraries, true, "not loaded with the window");
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(dlclose(library), 0);
}
