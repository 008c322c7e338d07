// The LV2 UI in a host window of our own on a private Xvfb, with real input through XTest: it
// asks for the editor's size, shows the host's port values, and sends the user's edits to the
// write function with touch begin and end around a drag.
#include "tests/x11/TestDisplay.h"
#include "tests/x11/XvfbServer.h"

#include <gtest/gtest.h>

#include <lv2/ui/ui.h>

#include <chrono>
#include <dlfcn.h>
#include <thread>
#include <vector>

namespace
{
using namespace std::chrono_literals;

// Drives the plug-in's UI as a host would and records what it sends back. SetUp opens a host
// window on a private X server and instantiates the UI with resize, touch and write callbacks that
// store into m_host. After input or port events the tests call idleFor(), which gives the UI time
// to react, before they look at the result. They then check the order and values of the recorded
// events, or compare the window's pixels.
constexpr uint32_t kShapePort = 2;
// Parameter 5 behind the two audio ports: 2 + 5.
constexpr uint32_t kDelayPort = 7;

// What the UI tells its host, in order: 'w' port writes, 't' touch begin, 'u' touch end.
struct HostEvent
{
    char kind;
    uint32_t port;
    // The plain value of a port write; touch events leave it at 0.
    float value;
};

struct UiHost
{
    std::vector<HostEvent> events;
    // The size the UI last asked for, 0 until it does; pixels() reads that much of the window.
    int width = 0;
    int height = 0;
};

const LV2UI_Descriptor* uiDescriptor()
{
    // Loaded once and kept open, so that the descriptor and the code behind it stay valid for all
    // the tests in the process.
    static void* library = dlopen(UNDULO_LV2_BUNDLE_PATH "/Undulo_lv2.so", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
    return entry ? entry(0) : nullptr;
}

class Lv2UiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_xvfb.isRunning());
        m_pDisplay = std::make_unique<TestDisplay>();
        ASSERT_TRUE(m_pDisplay->isOpen());
        m_descriptor = uiDescriptor();
        ASSERT_NE(m_descriptor, nullptr);
        m_window = m_pDisplay->makeHostWindow(0, 0, 400, 400);

        // The feature data are members rather than locals, since the UI may call resize and touch
        // long after SetUp has returned.
        m_resize = {&m_host, [](LV2UI_Feature_Handle handle, int width, int height)
                    {
                        static_cast<UiHost*>(handle)->width = width;
                        static_cast<UiHost*>(handle)->height = height;
                        return 0;
                    }};
        m_touch = {
            &m_host, [](LV2UI_Feature_Handle handle, uint32_t port, bool grabbed) {
                static_cast<UiHost*>(handle)->events.push_back({grabbed ? 't' : 'u', port, 0});
            }};
        // LV2 passes an X11 parent as the pointer's value itself: the window ID is widened to
        // pointer size and not stored behind a pointer.
        m_parentFeature = {LV2_UI__parent, reinterpret_cast<void*>(uintptr_t{m_window})};
        m_resizeFeature = {LV2_UI__resize, &m_resize};
        m_touchFeature = {LV2_UI__touch, &m_touch};
        const LV2_Feature* features[] = {&m_parentFeature, &m_resizeFeature, &m_touchFeature,
                                         nullptr};
        auto write = [](LV2UI_Controller controller, uint32_t port, uint32_t size,
                        uint32_t protocol, const void* buffer)
        {
            // Protocol 0 stands for a single float to a control port, so both checks come before
            // the buffer is read as one. A failed ASSERT returns from the lambda, and the write is
            // then not recorded as an event.
            ASSERT_EQ(size, sizeof(float));
            ASSERT_EQ(protocol, 0u);
            static_cast<UiHost*>(controller)
                ->events.push_back({'w', port, *static_cast<const float*>(buffer)});
        };
        m_ui = m_descriptor->instantiate(m_descriptor, "urn:velmora:undulo", UNDULO_LV2_BUNDLE_PATH,
                                         write, &m_host, &m_widget, features);
        ASSERT_NE(m_ui, nullptr);
        m_idle = static_cast<const LV2UI_Idle_Interface*>(
            m_descriptor->extension_data(LV2_UI__idleInterface));
        ASSERT_NE(m_idle, nullptr);
        // Time for the window to appear and be drawn before a test first looks at it.
        idleFor(300ms);
    }

    void TearDown() override
    {
        if (m_ui)
            m_descriptor->cleanup(m_ui);
        m_pDisplay->closeInput();
    }

    // The host's UI thread: idle calls at about 60 a second.
    void idleFor(std::chrono::milliseconds span)
    {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end)
        {
            // Non-zero would mean that the UI has closed, and idle calls must then stop. With 16
            // ms of sleep per turn, a span of 300 ms gives at most 19 calls.
            ASSERT_EQ(m_idle->idle(m_ui), 0);
            std::this_thread::sleep_for(16ms);
        }
    }

    std::vector<std::uint8_t> pixels()
    {
        // The widget is the window ID in a pointer's clothing, as with the parent feature, and is
        // narrowed back here.
        return m_pDisplay->readPixels(
            static_cast<xcb_window_t>(reinterpret_cast<uintptr_t>(m_widget)), m_host.width,
            m_host.height);
    }

    void portEvent(uint32_t port, float value)
    {
        // The host's direction of the same format that the write callback checks: one float under
        // protocol 0.
        m_descriptor->port_event(m_ui, port, sizeof(value), 0, &value);
    }

    // Declared before m_pDisplay and so destroyed after it: members end in reverse order, and the
    // connection needs its server.
    XvfbServer m_xvfb{800, 600};
    std::unique_ptr<TestDisplay> m_pDisplay;
    const LV2UI_Descriptor* m_descriptor = nullptr;
    xcb_window_t m_window = 0;
    UiHost m_host;
    LV2UI_Resize m_resize{};
    LV2UI_Touch m_touch{};
    LV2_Feature m_parentFeature{};
    LV2_Feature m_resizeFeature{};
    LV2_Feature m_touchFeature{};
    LV2UI_Handle m_ui = nullptr;
    LV2UI_Widget m_widget = nullptr;
    const LV2UI_Idle_Interface* m_idle = nullptr;
};
} // namespace

TEST_F(Lv2UiTest, OpensInTheHostWindowAtTheEditorsSize)
{
    EXPECT_EQ(m_host.width, 189);
    EXPECT_EQ(m_host.height, 250);
    // The UI must make exactly one window inside the host's and hand out that same window as its
    // widget.
    const std::vector<xcb_window_t> children = m_pDisplay->childrenOf(m_window);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(m_widget), uintptr_t{children[0]});
    EXPECT_TRUE(m_host.events.empty());
}

TEST_F(Lv2UiTest, ShowsPortValuesFromTheHostWithoutWritingThemBack)
{
    // No port value has been sent yet, so this is the UI's own starting picture. Shape 0, sent
    // further down, must bring it back pixel for pixel.
    const std::vector<std::uint8_t> sine = pixels();
    ASSERT_FALSE(sine.empty());
    portEvent(kShapePort, 2.0f);
    idleFor(200ms);
    const std::vector<std::uint8_t> triangle = pixels();
    EXPECT_NE(triangle, sine);
    portEvent(kShapePort, 0.0f);
    idleFor(200ms);
    EXPECT_EQ(pixels(), sine);
    // An echo would reach the host as if the user had edited the value.
    EXPECT_TRUE(m_host.events.empty());
}

TEST_F(Lv2UiTest, ADragIsTouchedAndWritesPlainValues)
{
    // The delay knob: 49 × 49 at (9, 36); dragging up turns it up.
    TestDisplay& display = *m_pDisplay;
    // The middle of the knob, 9 + 24 and 36 + 24. The host window was made at 0, 0, so window and
    // screen positions agree.
    display.moveTo(33, 60);
    display.button(1, true);
    idleFor(50ms);
    // Eight moves, from y = 58 to 30, with idle time after each so that the UI can see a drag in
    // steps and not one jump.
    for (int y = 58; y >= 30; y -= 4)
    {
        display.moveTo(33, y);
        idleFor(20ms);
    }
    display.button(1, false);
    idleFor(100ms);

    const std::vector<HostEvent>& events = m_host.events;
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().kind, 't');
    EXPECT_EQ(events.front().port, kDelayPort);
    EXPECT_EQ(events.back().kind, 'u');
    EXPECT_EQ(events.back().port, kDelayPort);
    // Starts just below 12 so that the first write is tested too: it must exceed 11.89. The 0.01
    // leaves room for a tiny dip between writes, and the final check above 12 makes sure that the
    // drag raised the value.
    float last = 11.9f;
    size_t writes = 0;
    // Leaves out the first and last events, which are the touches checked above. Adding to i
    // avoids subtracting from an unsigned size.
    for (size_t i = 1; i + 1 < events.size(); ++i)
    {
        ASSERT_EQ(events[i].kind, 'w');
        EXPECT_EQ(events[i].port, kDelayPort);
        // Plain milliseconds, rising, within the range.
        EXPECT_GT(events[i].value, last - 0.01f);
        EXPECT_LE(events[i].value, 24.9f);
        last = events[i].value;
        ++writes;
    }
    EXPECT_GT(writes, 0u);
    EXPECT_GT(last, 12.0f);
}

TEST_F(Lv2UiTest, AClickOnTriangleWritesTheShapeInsideATouch)
{
    m_pDisplay->click(40, 237);
    idleFor(150ms);
    const std::vector<HostEvent>& events = m_host.events;
    // Exactly three: the click must neither write twice nor leave the touch open.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, 't');
    EXPECT_EQ(events[1].kind, 'w');
    EXPECT_EQ(events[1].value, 2.0f);
    EXPECT_EQ(events[2].kind, 'u');
    for (const HostEvent& event : events)
        EXPECT_EQ(event.port, kShapePort);
}
