// Real input through the X server reaches the controls of the built plug-in's editor window,
// and the host hears what the user did.
#include "X11Fixture.h"

#include <cmath>
#include <cstdlib>

namespace x11test
{
namespace
{
constexpr float kDefaultDelay = 11.9f;

class EditorInputTest : public X11Test
{
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(m_effect.effect(), nullptr);
        // The host window at the screen's corner: screen and window coordinates agree.
        m_host = m_pDisplay->makeHostWindow(0, 0, m_effect.editorWidth(), m_effect.editorHeight());
        ASSERT_TRUE(m_effect.openEditor(m_host));
        settle(m_effect);
        LoadedEffect::clearCalls();
    }
    void TearDown() override { m_effect.closeEditor(); }

    void click(const ControlPlace& place)
    {
        m_pDisplay->click(place.centreX(), place.centreY());
        settle(m_effect);
    }
    // A vertical drag from the control's centre, in steps as a hand moves.
    void dragUp(const ControlPlace& place, int pixels)
    {
        m_pDisplay->moveTo(place.centreX(), place.centreY());
        m_pDisplay->button(1, true);
        for (int step = 1; step <= pixels; step += 4)
        {
            m_pDisplay->moveTo(place.centreX(), place.centreY() - step);
            m_effect.idle();
        }
        m_pDisplay->button(1, false);
        settle(m_effect);
    }
    void type(const char* keys)
    {
        for (const char* c = keys; *c; ++c)
        {
            const char name[2] = {*c, 0};
            m_pDisplay->tap(name);
        }
        settle(m_effect);
    }
    float delayMs() { return m_effect.getParameter(kParamDelay) * 24.9f; }
    void focusHost()
    {
        xcb_set_input_focus(m_pDisplay->connection(), XCB_INPUT_FOCUS_PARENT, m_host,
                            XCB_CURRENT_TIME);
        m_pDisplay->sync();
    }
    xcb_window_t focusedWindow()
    {
        xcb_connection_t* c = m_pDisplay->connection();
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_NONE);
        std::free(reply);
        return focus;
    }

    LoadedEffect m_effect;
    xcb_window_t m_host = 0;
};

TEST_F(EditorInputTest, ShapeButtonsSetTheShape)
{
    struct Case
    {
        const char* button;
        float shape;
    };
    // Starting away from the default, so that every click changes something.
    for (const Case& c :
         {Case{"ShapeTriangle", 1.0f}, Case{"ShapeSquare", 0.5f}, Case{"ShapeSine", 0.0f}})
    {
        click(placeOf(c.button));
        EXPECT_FLOAT_EQ(m_effect.getParameter(kParamLfoShape), c.shape) << c.button;
    }
}

TEST_F(EditorInputTest, DraggingTheDelayKnobUpIsOneGestureTheHostHears)
{
    const float before = m_effect.getParameter(kParamDelay);
    dragUp(placeOf("KnobDelay"), 60);
    const float after = m_effect.getParameter(kParamDelay);
    EXPECT_GT(after, before);

    const std::vector<HostCall> calls = m_effect.calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls.front().index, 5);
    EXPECT_EQ(calls.back().opcode, audioMasterEndEdit);
    EXPECT_EQ(calls.back().index, 5);
    for (std::size_t i = 1; i + 1 < calls.size(); ++i)
    {
        EXPECT_EQ(calls[i].opcode, audioMasterAutomate) << i;
        EXPECT_EQ(calls[i].index, 5) << i;
    }
    // The store keeps the value snapped to the delay's 0.1 ms step.
    EXPECT_NEAR(calls[calls.size() - 2].opt, after, delayNormalized(0.05f));
}

TEST_F(EditorInputTest, DragThatLeavesTheWindowKeepsGoing)
{
    const ControlPlace knob = placeOf("KnobDelay");
    m_pDisplay->moveTo(knob.centreX(), knob.centreY() + 100);
    m_pDisplay->moveTo(knob.centreX(), knob.centreY());
    m_pDisplay->button(1, true);
    settle(m_effect);
    const float before = m_effect.getParameter(kParamDelay);
    // Down and out of the window's bottom: the knob still follows.
    m_pDisplay->moveTo(knob.centreX(), m_effect.editorHeight() + 40);
    settle(m_effect);
    const float outside = m_effect.getParameter(kParamDelay);
    m_pDisplay->button(1, false);
    settle(m_effect);
    EXPECT_LT(outside, before);
    EXPECT_EQ(m_effect.calls().back().opcode, audioMasterEndEdit);
}

TEST_F(EditorInputTest, ControlClickReturnsTheKnobToItsDefault)
{
    m_effect.setParameter(kParamDelay, delayNormalized(20.0f));
    m_effect.idle();
    m_pDisplay->key("Control_L", true);
    click(placeOf("KnobDelay"));
    m_pDisplay->key("Control_L", false);
    settle(m_effect);
    EXPECT_NEAR(delayMs(), kDefaultDelay, 1e-4f);
}

TEST_F(EditorInputTest, WheelMovesTheKnob)
{
    const ControlPlace knob = placeOf("KnobDelay");
    const float before = m_effect.getParameter(kParamDelay);
    m_pDisplay->click(knob.centreX(), knob.centreY(), 4); // wheel up
    settle(m_effect);
    const float up = m_effect.getParameter(kParamDelay);
    EXPECT_GT(up, before);
    m_pDisplay->click(knob.centreX(), knob.centreY(), 5); // wheel down
    m_pDisplay->click(knob.centreX(), knob.centreY(), 5);
    settle(m_effect);
    EXPECT_LT(m_effect.getParameter(kParamDelay), up);
}

TEST_F(EditorInputTest, TypingIntoTheDelayBoxSetsTheDelay)
{
    focusHost();
    click(placeOf("EditDelay"));
    EXPECT_NE(focusedWindow(), m_host); // the editor has the keyboard while typing
    type("5");
    m_pDisplay->tap("Return");
    settle(m_effect);
    EXPECT_NEAR(delayMs(), 5.0f, 1e-4f);
    EXPECT_EQ(focusedWindow(), m_host); // and hands it back after
    // The host heard one gesture with the typed value.
    const std::vector<HostCall> calls = m_effect.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls[1].opcode, audioMasterAutomate);
    EXPECT_NEAR(calls[1].opt, delayNormalized(5.0f), 1e-6f);
    EXPECT_EQ(calls[2].opcode, audioMasterEndEdit);
}

TEST_F(EditorInputTest, EscapeLeavesTheDelayAlone)
{
    const float before = m_effect.getParameter(kParamDelay);
    click(placeOf("EditDelay"));
    type("5");
    m_pDisplay->tap("Escape");
    settle(m_effect);
    EXPECT_FLOAT_EQ(m_effect.getParameter(kParamDelay), before);
    EXPECT_TRUE(m_effect.calls().empty());
}

TEST_F(EditorInputTest, ClickingOutsideCommitsTheTypedDelay)
{
    click(placeOf("EditDelay"));
    m_pDisplay->tap("BackSpace");
    type("7");
    click(placeOf("AboutBox"));
    EXPECT_NEAR(delayMs(), 7.0f, 1e-4f);
}

TEST_F(EditorInputTest, FocusGoingToTheHostCommitsTheTypedDelay)
{
    click(placeOf("EditDelay"));
    type("8");
    // The host takes the keyboard back, as when the user clicks into its own window.
    xcb_set_input_focus(m_pDisplay->connection(), XCB_INPUT_FOCUS_PARENT, m_host, XCB_CURRENT_TIME);
    settle(m_effect);
    EXPECT_NEAR(delayMs(), 8.0f, 1e-4f);
}

} // namespace
} // namespace x11test
