/*
 * Checks the buttons made by CNativeButtonView, which are views inside a frame, through clicks,
 * visibility, drawn pixels, tooltips and lifetime. The fixture hooks the frame's native messages
 * and records each command while passing it on, so a test drives the mouse through the frame and
 * then compares the records. ButtonOwner adds a control that holds such a button and takes the
 * commands carrying its own tag. Buttons built through buttonProperties share one rectangle, so a
 * click at (50, 30) hits them.
 */
#include "ControlsFixture.h"

#include "toolkit/CNativeButtonView.h"

#include <cstring>
#include <memory>

namespace
{
// 80 wide and 24 high. The mouse points and sampled pixels in the tests depend on it: (50, 30) is
// inside, (150, 150) outside.
constexpr CRect kButtonRect(20, 20, 100, 44);

// A button of this kind, caption and id over kButtonRect.
platform::NativeButtonProperties buttonProperties(std::int32_t style, const char* caption,
                                                  std::int32_t id)
{
    return CNativeButtonView::propertiesFor(style, caption, id, kButtonRect);
}

// One message as the hook saw it, with wParam already split into id and notification.
struct Command
{
    std::uint32_t message;
    std::int32_t id;
    std::int32_t notification;
};

// A control that owns a native button the way the editor's button control does: it makes the
// button over its own rectangle, shows it when attached, hides it when removed and takes the
// command messages that carry its tag.
class ButtonOwner : public CControl
{
public:
    ButtonOwner(CFrame* frame, std::int32_t tag) : CControl(kButtonRect, nullptr, tag)
    {
        // The tag doubles as the button's id, which is what lets nativeMessage recognise its own
        // commands.
        button = CNativeButtonView::createButton(
            frame, buttonProperties(platform::kNativeCheckBox, "Owned", tag));
    }
    bool attached(CView* parent) override
    {
        // The button is a child of the frame and not of this control, so its visibility has to be
        // switched here and in removed().
        button->setVisible(true);
        return CControl::attached(parent);
    }
    bool removed(CView* parent) override
    {
        button->setVisible(false);
        return CControl::removed(parent);
    }
    std::int32_t nativeMessage(CDrawContext*, void*, std::uint32_t, std::uintptr_t wParam,
                               std::intptr_t) override
    {
        // With tag 33, a command for id 12 is passed on and not counted.
        if (commandId(wParam) != m_nTag)
            return kNativeMessagePassed;
        ++commands;
        return kNativeMessageTaken;
    }

    // As a member it is destroyed before the CControl base, and destroying it takes the button's
    // view off the frame.
    std::unique_ptr<platform::INativeButton> button;
    int commands = 0;
};

class NativeButtonTest : public ControlsTest
{
protected:
    NativeButtonTest()
    {
        frame()->setNativeMessageHook(
            [this](std::uint32_t message, std::uintptr_t wParam, std::intptr_t)
            {
                commands.push_back({message, commandId(wParam), commandNotification(wParam)});
                // Passed, not taken, so that the control owning the button still gets the command.
                // The owner test sees one click in both places.
                return kNativeMessagePassed;
            });
    }

    // The returned handle owns the button. A test must keep it in a variable, since dropping it
    // removes the button from the frame.
    std::unique_ptr<platform::INativeButton> makeButton(std::int32_t style, std::int32_t id = 12)
    {
        return CNativeButtonView::createButton(frame(), buttonProperties(style, "Reset", id));
    }

    std::vector<Command> commands;
};

TEST_F(NativeButtonTest, ClickDeliversTheCommandWithTheIdToTheFramesHook)
{
    auto button = makeButton(platform::kNativePushButton);
    CNativeButtonView* view = CNativeButtonView::viewOf(button.get());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(frame()->isChild(view));
    EXPECT_EQ(button->getFontName(), "Tahoma");

    click(50, 30);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].message, kNativeCommandMessage);
    EXPECT_EQ(commands[0].id, 12);
    EXPECT_EQ(commands[0].notification, kNativeClickNotification);

    // Released elsewhere: no click. Pressed look only while held over the button.
    frame()->mouseDown(50, 30, kLButton);
    EXPECT_TRUE(view->isPressed());
    frame()->mouseMoved(150, 150, kLButton);
    EXPECT_FALSE(view->isPressed());
    frame()->mouseUp(150, 150, 0);
    // Disabled: swallowed, nothing sent.
    button->setEnabled(false);
    click(50, 30);
    // Still the one command of the first click: neither the release outside nor the disabled click
    // added another.
    EXPECT_EQ(commands.size(), 1u);
}

TEST_F(NativeButtonTest, ButtonLiesAboveItsOwnerAndHidesAndShowsWithIt)
{
    auto* owner = new ButtonOwner(frame(), 33);
    frame()->addView(owner); // added after its button, yet the button stays on top
    click(50, 30);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].id, 33);
    EXPECT_EQ(owner->commands, 1);

    // Passing false leaves the creator's reference in place, so the owner stays valid while
    // detached and can be added again below.
    frame()->removeView(owner, false); // hidden with its owner
    EXPECT_FALSE(owner->button->isVisible());
    click(50, 30);
    EXPECT_EQ(commands.size(), 1u);
    EXPECT_EQ(pixelAfterRedraw(kButtonRect.left + 30, kButtonRect.top + 2), kBackdrop);

    frame()->addView(owner); // shown again, and clickable
    EXPECT_TRUE(owner->button->isVisible());
    click(50, 30);
    EXPECT_EQ(commands.size(), 2u);
    EXPECT_EQ(owner->commands, 2);
    // Gives up the creator's reference. The frame's own keeps the owner alive until the frame lets
    // go of it.
    owner->forget();
}

TEST_F(NativeButtonTest, HiddenButtonIsNotDrawnAndShownOneIs)
{
    auto button = makeButton(platform::kNativePushButton);
    // The face colour is taken from the first drawing, so the last check asks for the same look
    // again and not for a fixed colour.
    const CColor face = pixelAfterRedraw(kButtonRect.left + 10, kButtonRect.top + 3);
    EXPECT_NE(face, kBackdrop);
    button->setVisible(false);
    EXPECT_EQ(pixelAfterRedraw(kButtonRect.left + 10, kButtonRect.top + 3), kBackdrop);
    button->setVisible(true);
    EXPECT_EQ(pixelAfterRedraw(kButtonRect.left + 10, kButtonRect.top + 3), face);
}

TEST_F(NativeButtonTest, CheckBoxAndRadioButtonDrawTheirMarks)
{
    // The mark box sits at the left, centred vertically: rows 25 to 37 of the button.
    const CCoord boxLeft = kButtonRect.left, boxTop = kButtonRect.top + (24 - 13) / 2;
    auto box = makeButton(platform::kNativeCheckBox);
    EXPECT_EQ(pixelAfterRedraw(boxLeft + 5, boxTop + 9), kWhiteCColor);
    box->setCheck(true);
    EXPECT_EQ(pixelAfterRedraw(boxLeft + 5, boxTop + 9), kBlackCColor);
    // Both buttons use kButtonRect, so the check box has to go before the radio button is drawn
    // there.
    box.reset();

    auto radio = makeButton(platform::kNativeRadioButton);
    // Offset 6 is the middle of the 13 pixel mark (0 to 12), where the radio button's dot lies.
    EXPECT_EQ(pixelAfterRedraw(boxLeft + 6, boxTop + 6), kWhiteCColor);
    radio->setCheck(true);
    EXPECT_EQ(pixelAfterRedraw(boxLeft + 6, boxTop + 6), kBlackCColor);
    // The caption is drawn to the right of the mark.
    bool ink = false;
    // Scans columns 37 to 99, clear of the mark in columns 20 to 32, so that the mark's own black
    // cannot count as caption.
    for (CCoord x = boxLeft + 17; x < kButtonRect.right; ++x)
        for (CCoord y = kButtonRect.top; y < kButtonRect.bottom; ++y)
            ink = ink || pixel(x, y).red < 100;
    EXPECT_TRUE(ink);
}

TEST_F(NativeButtonTest, TooltipIsTheViewsTooltipAttribute)
{
    auto button = makeButton(platform::kNativePushButton);
    CNativeButtonView* view = CNativeButtonView::viewOf(button.get());
    EXPECT_TRUE(button->setTooltip("Back to the defaults"));
    std::int32_t size = 0;
    const auto* text =
        static_cast<const char*>(view->getAttributePointer(kCViewTooltipAttribute, &size));
    ASSERT_NE(text, nullptr);
    // 20 characters and the terminating zero.
    EXPECT_EQ(size, 21);
    EXPECT_STREQ(text, "Back to the defaults");
    // An empty text succeeds too, but removes the attribute instead of storing an empty string.
    EXPECT_TRUE(button->setTooltip(""));
    EXPECT_EQ(view->getAttributePointer(kCViewTooltipAttribute), nullptr);
}

TEST_F(NativeButtonTest, CommandSinkReceivesTheClickInsteadOfTheFrame)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> received;
    platform::NativeButtonProperties properties =
        buttonProperties(platform::kNativePushButton, "", 4);
    // The sink holds a reference to the vector, which is therefore declared before the button and
    // outlives it.
    properties.commandSink = [&received](std::int32_t id, std::int32_t notification)
    { received.emplace_back(id, notification); };
    auto button = CNativeButtonView::createButton(frame(), properties);
    click(50, 30);
    EXPECT_EQ(received, (std::vector<std::pair<std::int32_t, std::int32_t>>{{4, 0}}));
    EXPECT_TRUE(commands.empty());
}

TEST_F(NativeButtonTest, ButtonMayOutliveOrPrecedeItsFrame)
{
    const std::int32_t viewsBefore = CView::getLiveCount();
    auto button = makeButton(platform::kNativePushButton);
    CNativeButtonView* view = CNativeButtonView::viewOf(button.get());
    button.reset(); // destroyed first: taken off the frame
    EXPECT_EQ(frame()->getNbViews(), 0);
    EXPECT_EQ(CView::getLiveCount(), viewsBefore);

    auto* otherFrame = new CFrame(CRect(0, 0, 50, 50), nullptr, nullptr);
    button = CNativeButtonView::createButton(otherFrame, platform::NativeButtonProperties{});
    view = CNativeButtonView::viewOf(button.get());
    otherFrame->forget(); // the frame goes first; the handle still works on its own
    button->setVisible(false);
    button->setCheck(true);
    // Reading the view after its frame is gone shows that the handle alone keeps it alive.
    EXPECT_TRUE(view->getCheck());
    button.reset();
    EXPECT_EQ(CView::getLiveCount(), viewsBefore);
    // Without a frame the result is a null handle, which callers have to check.
    EXPECT_EQ(CNativeButtonView::createButton(nullptr, platform::NativeButtonProperties{}),
              nullptr);
}
} // namespace
