// The window seam on its own: a child window of a host window, real input through the server
// turned into the seam's events (double clicks by time and place, keys through the keymap).
#include "X11Fixture.h"

#include "platform/ChildWindow.h"

#include <string>
#include <thread>

namespace x11test
{
namespace
{
// Keeps the button masks of presses and the codes of key downs, in order of arrival. The remaining
// events have empty bodies because the tests here do not look at them.
struct RecordingSink : platform::IWindowEventSink
{
    std::vector<std::uint32_t> presses;
    std::vector<VstKeyCode> keys;

    void onWindowMouseDown(std::int32_t, std::int32_t, std::uint32_t buttons) override
    {
        presses.push_back(buttons);
    }
    void onWindowMouseUp(std::int32_t, std::int32_t, std::uint32_t) override {}
    void onWindowMouseMoved(std::int32_t, std::int32_t, std::uint32_t) override {}
    void onWindowWheel(std::int32_t, std::int32_t, float, std::uint32_t) override {}
    void onWindowMouseLeft() override {}
    void onWindowKeyDown(const VstKeyCode& key) override { keys.push_back(key); }
    void onWindowKeyUp(const VstKeyCode&) override {}
    void onWindowExposed(const platform::WindowArea&) override {}
    void onWindowTimer() override {}
};

class ChildWindowTest : public X11Test
{
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code below would go on with a display that may not be set up.
        if (HasFatalFailure())
            return;
        m_host = m_pDisplay->makeHostWindow(0, 0, 100, 100);
        // The X window id is a number, not an address; it travels inside the pointer argument,
        // widened through uintptr_t.
        m_pWindow = platform::createChildWindow(reinterpret_cast<void*>(std::uintptr_t(m_host)),
                                                100, 100, &m_sink);
        ASSERT_NE(m_pWindow, nullptr);
        pump();
    }
    // Lets the window read what the server sent it.
    void pump()
    {
        // The sync comes first so that the server has handled the input before polling starts. The
        // polls are spread over at least 20 ms because events may arrive after the first one.
        m_pDisplay->sync();
        for (int i = 0; i < 20; ++i)
        {
            m_pWindow->pollEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Declared before m_pWindow, so it is destroyed after it and the sink pointer held by the
    // window stays valid for the window's whole life.
    RecordingSink m_sink;
    xcb_window_t m_host = 0;
    std::unique_ptr<platform::IChildWindow> m_pWindow;
};

TEST_F(ChildWindowTest, NoWindowWithoutARealParent)
{
    RecordingSink sink;
    // Its address is a valid pointer but no window id, unlike the null parent tried next.
    int notAWindow = 0;
    EXPECT_EQ(platform::createChildWindow(&notAWindow, 10, 10, &sink), nullptr);
    EXPECT_EQ(platform::createChildWindow(nullptr, 10, 10, &sink), nullptr);
    // A number that the server does not know as a window.
    EXPECT_EQ(platform::createChildWindow(reinterpret_cast<void*>(std::uintptr_t(0x1fffff0)), 10,
                                          10, &sink),
              nullptr);
}

TEST_F(ChildWindowTest, SecondPressCloseInTimeAndPlaceIsADoubleClick)
{
    // The four clicks are sent without a pause, so place and count decide. The second is one pixel
    // away and pairs with the first; the third is at the same spot but finds its pair used up; the
    // fourth is 29 pixels off in both directions and stays single.
    m_pDisplay->click(50, 50);
    m_pDisplay->click(51, 51); // the double click
    m_pDisplay->click(51, 51); // a third press starts over
    m_pDisplay->click(80, 80); // too far for a double click
    pump();
    ASSERT_EQ(m_sink.presses.size(), 4u);
    EXPECT_EQ(m_sink.presses[0], platform::kWindowLeftButton);
    EXPECT_EQ(m_sink.presses[1], platform::kWindowLeftButton | platform::kWindowDoubleClick);
    EXPECT_EQ(m_sink.presses[2], platform::kWindowLeftButton);
    EXPECT_EQ(m_sink.presses[3], platform::kWindowLeftButton);
}

TEST_F(ChildWindowTest, KeysBecomeHostKeyCodes)
{
    m_pDisplay->click(50, 50);
    m_pWindow->takeFocus();
    pump();
    struct Case
    {
        const char* modifier; // held around the key, or null
        const char* key;
        VstKeyCode expected;
    };
    // Characters fill the first field and named keys the second; space fills both. Shift changes
    // the character to 'A' and is reported too, while Control leaves a plain 'a' instead of a
    // control character. Return and the keypad's Enter must stay distinct.
    const Case cases[] = {
        {nullptr, "a", {'a', 0, 0}},
        {"Shift_L", "a", {'A', 0, platform::kWindowKeyModifierShift}},
        {"Control_L", "a", {'a', 0, platform::kWindowKeyModifierCommand}},
        {nullptr, "5", {'5', 0, 0}},
        {nullptr, "Return", {0, platform::kWindowKeyReturn, 0}},
        {nullptr, "KP_Enter", {0, platform::kWindowKeyEnter, 0}},
        {nullptr, "BackSpace", {0, platform::kWindowKeyBack, 0}},
        {nullptr, "Delete", {0, platform::kWindowKeyDelete, 0}},
        {nullptr, "Escape", {0, platform::kWindowKeyEscape, 0}},
        {nullptr, "Home", {0, platform::kWindowKeyHome, 0}},
        {nullptr, "End", {0, platform::kWindowKeyEnd, 0}},
        {nullptr, "Left", {0, platform::kWindowKeyLeft, 0}},
        {nullptr, "Right", {0, platform::kWindowKeyRight, 0}},
        {nullptr, "space", {' ', platform::kWindowKeySpace, 0}},
    };
    for (const Case& c : cases)
    {
        // Emptied for each case so that the count below covers this key alone.
        m_sink.keys.clear();
        // The modifier goes down before the tap and up after it, so it is held for the whole key
        // press. Its release cannot disturb the count, as the sink ignores key-up events.
        if (c.modifier)
            m_pDisplay->key(c.modifier, true);
        m_pDisplay->tap(c.key);
        if (c.modifier)
            m_pDisplay->key(c.modifier, false);
        pump();
        // A modifier key alone gives nothing.
        ASSERT_EQ(m_sink.keys.size(), 1u) << c.key;
        EXPECT_EQ(m_sink.keys[0].character, c.expected.character) << c.key;
        EXPECT_EQ(m_sink.keys[0].virt, c.expected.virt) << c.key;
        EXPECT_EQ(m_sink.keys[0].modifier, c.expected.modifier) << c.key;
    }
}

} // namespace
} // namespace x11test
