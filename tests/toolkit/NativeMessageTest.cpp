/*
 * Posts native commands to a frame and records who sees them. A command is offered to the
 * installed hook first and then to the mouse-enabled children in the order they were added, until
 * one takes it. The probes record every id they are offered, taken or not, so the lists show how
 * far a command travelled.
 */
#include "Probes.h"

#include <gtest/gtest.h>

namespace
{
struct NativeFixture : ::testing::Test
{
    NativeFixture()
    {
        frame->addView(first);
        frame->addView(disabled);
        frame->addView(second);
        disabled->setMouseEnabled(false);
        first->takesCommand = 7;
        disabled->takesCommand = 8;
        // disabled answers to the same id and comes earlier, so it would take command 8 if the
        // frame did not skip it.
        second->takesCommand = 8;
    }
    ~NativeFixture() override { frame->forget(); }

    CFrame* frame = new CFrame(CRect(0, 0, 10, 10), nullptr, nullptr);
    // The views have empty rectangles, as commands are not routed by position.
    ProbeView* first = new ProbeView(CRect());
    ProbeView* disabled = new ProbeView(CRect());
    ProbeView* second = new ProbeView(CRect());
};
} // namespace

TEST_F(NativeFixture, CommandsGoToMouseEnabledChildrenInOrderUntilOneTakesIt)
{
    EXPECT_EQ(frame->postNativeCommand(8, kNativeClickNotification), kNativeMessageTaken);
    EXPECT_EQ(first->nativeIds, std::vector<std::int32_t>{8});
    EXPECT_TRUE(disabled->nativeIds.empty());
    EXPECT_EQ(second->nativeIds, std::vector<std::int32_t>{8});

    EXPECT_EQ(frame->postNativeCommand(7, kNativeClickNotification), kNativeMessageTaken);
    EXPECT_EQ(second->nativeIds.size(), 1u); // the first one took it

    EXPECT_EQ(frame->postNativeCommand(99, 0), kNativeMessagePassed);
    // Nobody takes 99, so it travels past first to second as well.
    EXPECT_EQ(second->nativeIds.size(), 2u);
    // Only command messages are offered to the views.
    EXPECT_EQ(frame->dispatchNativeMessage(0x0200, makeCommandWParam(7, 0), 0),
              kNativeMessagePassed);
    EXPECT_EQ(first->nativeIds.size(), 3u);
}

TEST_F(NativeFixture, TheInstalledHookSeesIdAndNotificationFirstAndMayTakeTheMessage)
{
    struct Seen
    {
        std::int32_t id, notification;
        std::intptr_t sender;
    };
    std::vector<Seen> seen;
    bool take = false;
    // The hook refers to locals of this test, so no command may be posted once they are gone.
    frame->setNativeMessageHook(
        [&](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
        {
            EXPECT_EQ(message, kNativeCommandMessage);
            seen.push_back({commandId(wParam), commandNotification(wParam), lParam});
            return take ? kNativeMessageTaken : kNativeMessagePassed;
        });
    int sender = 0;
    frame->postNativeCommand(7, 5, &sender);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, 7);
    EXPECT_EQ(seen[0].notification, 5);
    // The sender's address travels unchanged in lParam.
    EXPECT_EQ(seen[0].sender, reinterpret_cast<std::intptr_t>(&sender));
    // The hook let the command pass, so it went on to the views.
    EXPECT_EQ(first->nativeIds.size(), 1u);

    take = true;
    EXPECT_EQ(frame->postNativeCommand(8, 0), kNativeMessageTaken);
    EXPECT_EQ(first->nativeIds.size(), 1u); // the hook kept it
}
