/*
 * Drives a frame without a window: mouse, key and idle calls go in directly, and the results are
 * read from the probes' records and the frame's canvas. Input is routed by position and stacking
 * order unless a captured view or a modal view claims it, while keys follow the focus or the modal
 * view. Drawing happens in idle() or redraw(), so pixels are read after one of them. Ownership
 * runs through reference counts: addView() takes over the creator's reference, while
 * setModalView() adds one of its own.
 */
#include "Probes.h"

#include "platform/SystemColors.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CFrame.h"
#include "toolkit/CViewContainer.h"

#include <gtest/gtest.h>

namespace
{
// Differs from the probes' colours, so an uncovered pixel can be told from a drawn one.
constexpr CColor kBack{10, 20, 30, 255};

// A 100×100 frame on a plain background, with a container at (20, 20)-(80, 80) holding `inner`
// at (10, 10)-(30, 30) of its own coordinates, and `outer` at (60, 60)-(90, 90) above it.
struct FrameFixture : ::testing::Test
{
    // In frame coordinates inner covers (30, 30)-(50, 50), as its container starts at (20, 20).
    // The container has the frame's own background colour, so both look alike wherever no probe
    // covers them.
    FrameFixture()
    {
        frame->setBackgroundColor(kBack);
        container->setBackgroundColor(kBack);
        container->addView(inner);
        frame->addView(container);
        frame->addView(outer); // the creation references are handed over with each addView
    }
    // Releases the views still in the frame as well. A test that takes a view out and keeps its
    // reference has to forget that view itself.
    ~FrameFixture() override { frame->forget(); }

    // No parent and no editor: the frame still draws into its canvas and routes input.
    CFrame* frame = new CFrame(CRect(0, 0, 100, 100), nullptr, nullptr);
    CViewContainer* container = new CViewContainer(CRect(20, 20, 80, 80));
    ProbeView* inner = new ProbeView(CRect(10, 10, 30, 30), kRedCColor);
    ProbeView* outer = new ProbeView(CRect(60, 60, 90, 90), kBlueCColor);
};
} // namespace

TEST_F(FrameFixture, PressGoesToTheViewUnderTheMouseInItsParentsCoordinates)
{
    EXPECT_EQ(frame->mouseDown(35, 36, kLButton | kShift), kMouseEventHandled);
    ASSERT_EQ(inner->of("down").size(), 1u);
    // The position is relative to the container, not to inner itself: 35 - 20 = 15 and 36 - 20 =
    // 16.
    EXPECT_EQ(inner->of("down")[0].where, CPoint(15, 16));
    EXPECT_EQ(inner->of("down")[0].buttons, kLButton | kShift);
    EXPECT_EQ(frame->getMouseDownView(), inner);
    EXPECT_TRUE(outer->of("down").empty());

    // The topmost view wins where two overlap: outer lies above the container.
    frame->mouseUp(35, 36, 0);
    frame->mouseDown(70, 70, kLButton);
    EXPECT_EQ(outer->of("down").size(), 1u);
    EXPECT_EQ(inner->of("down").size(), 1u);

    // Nothing under the mouse: not handled, nobody captures.
    frame->mouseUp(70, 70, 0);
    // At (2, 2) there is only the frame's background.
    EXPECT_EQ(frame->mouseDown(2, 2, kLButton), kMouseEventNotHandled);
    EXPECT_EQ(frame->getMouseDownView(), nullptr);
}

TEST_F(FrameFixture, TheViewThatTookThePressKeepsTheMouseUntilRelease)
{
    frame->mouseDown(35, 35, kLButton);
    // Far outside the view, even over another one: still the captured view's.
    frame->mouseMoved(75, 75, kLButton);
    // This point lies outside the frame altogether, yet it is still converted for the captured
    // view: -40 - 20 = -60 and 500 - 20 = 480.
    frame->mouseMoved(-40, 500, kLButton);
    frame->mouseUp(75, 75, 0);
    ASSERT_EQ(inner->of("moved").size(), 2u);
    EXPECT_EQ(inner->of("moved")[0].where, CPoint(55, 55));
    EXPECT_EQ(inner->of("moved")[1].where, CPoint(-60, 480));
    EXPECT_EQ(inner->of("up").size(), 1u);
    EXPECT_TRUE(outer->of("moved").empty());
    EXPECT_TRUE(outer->of("up").empty());
    // The release ends the capture even though it happened over another view.
    EXPECT_EQ(frame->getMouseDownView(), nullptr);

    // After the release, moves go to whatever lies under the mouse again.
    frame->mouseMoved(75, 75, 0);
    EXPECT_EQ(outer->of("moved").size(), 1u);
    EXPECT_EQ(inner->of("moved").size(), 2u);
}

TEST_F(FrameFixture, DisabledAndHiddenViewsLetThePressThrough)
{
    ProbeView* cover = new ProbeView(CRect(0, 0, 100, 100));
    frame->addView(cover);
    // cover was added last and spans the whole frame, so it would take the press if its mouse were
    // not disabled.
    cover->setMouseEnabled(false);
    frame->mouseDown(35, 35, kLButton);
    EXPECT_EQ(inner->of("down").size(), 1u);
    EXPECT_TRUE(cover->events.empty());
    frame->mouseUp(35, 35, 0);

    inner->setVisible(false);
    frame->mouseDown(35, 35, kLButton);
    // Still the one press from before inner was hidden.
    EXPECT_EQ(inner->of("down").size(), 1u);
}

TEST_F(FrameFixture, ADeclinedPressCapturesNothing)
{
    // The last argument is the probe's answer to a press, here a refusal.
    ProbeView* shy = new ProbeView(CRect(0, 0, 10, 10), kRedCColor, kMouseEventNotHandled);
    frame->addView(shy);
    frame->mouseDown(5, 5, kLButton);
    EXPECT_EQ(frame->getMouseDownView(), nullptr);
    frame->mouseUp(5, 5, 0);
    // The release goes to a captured view, and declining the press left none, although the mouse
    // is still over shy.
    EXPECT_TRUE(shy->of("up").empty());
}

TEST_F(FrameFixture, HoverEntersAndExitsTheDeepestView)
{
    frame->mouseMoved(35, 35, 0);
    // Moving within inner must not enter it a second time. The next move leaves inner and enters
    // outer in one step.
    frame->mouseMoved(36, 35, 0);
    frame->mouseMoved(75, 75, 0);
    EXPECT_EQ(inner->of("entered").size(), 1u);
    EXPECT_EQ(inner->of("exited").size(), 1u);
    EXPECT_EQ(outer->of("entered").size(), 1u);
    EXPECT_EQ(frame->getMouseOverView(), outer);
    // No further move arrives once the mouse is outside the window, so the frame has to be told in
    // order to end the hover.
    frame->onMouseLeftWindow();
    EXPECT_EQ(outer->of("exited").size(), 1u);
    EXPECT_EQ(frame->getMouseOverView(), nullptr);
}

TEST_F(FrameFixture, ACleanFrameDrawsNothingAndADirtyViewRedrawsOnlyItsArea)
{
    frame->idle(); // first picture: everything
    EXPECT_EQ(inner->draws, 1);
    EXPECT_EQ(outer->draws, 1);
    EXPECT_EQ(frame->getCanvas().getPixel(35, 35), kRedCColor);
    EXPECT_EQ(frame->getCanvas().getPixel(75, 75), kBlueCColor);
    EXPECT_EQ(frame->getCanvas().getPixel(5, 5), kBack);
    // The count so far is the baseline: the two idle calls on a clean frame must not add a pass.
    const std::int32_t passes = frame->getDrawPassCount();

    frame->idle();
    frame->idle();
    EXPECT_FALSE(frame->isDirty());
    EXPECT_EQ(frame->getDrawPassCount(), passes);
    EXPECT_EQ(frame->getLastUpdateAreaCount(), 0);
    EXPECT_EQ(inner->draws, 1);

    // Changing the colour is enough to make the view dirty, and the frame reports it without a
    // separate call.
    inner->setColor(kGreenCColor);
    EXPECT_TRUE(frame->isDirty());
    frame->idle();
    EXPECT_EQ(frame->getLastUpdateAreaCount(), 1);
    EXPECT_EQ(inner->draws, 2);
    EXPECT_EQ(outer->draws, 1); // does not meet the redrawn area
    EXPECT_EQ(frame->getCanvas().getPixel(35, 35), kGreenCColor);
    EXPECT_EQ(frame->getCanvas().getPixel(75, 75), kBlueCColor);
}

TEST_F(FrameFixture, RemovedAndHiddenViewsUncoverWhatLiesBeneath)
{
    frame->idle();
    // Hiding must mark the view's old area for redrawing, although the view itself no longer
    // draws. (85, 85) uncovers the frame and (75, 75) the container, and both show the same
    // background.
    outer->setVisible(false);
    frame->idle();
    EXPECT_EQ(frame->getCanvas().getPixel(85, 85), kBack);
    EXPECT_EQ(frame->getCanvas().getPixel(75, 75), kBack);

    // Removing the view this way also releases it, so inner is not used afterwards.
    container->removeView(inner);
    frame->idle();
    EXPECT_EQ(frame->getCanvas().getPixel(35, 35), kBack);
}

TEST_F(FrameFixture, ContainersDrawTheirChildrenInTheirOwnCoordinatesAndClipThem)
{
    // A child reaching past its container is cut at the container's edge.
    ProbeView* wide = new ProbeView(CRect(50, 0, 200, 5), kYellowCColor);
    // In frame coordinates the child spans (70, 20)-(220, 25). The container ends at x = 80, so
    // (79, 24) is the last pixel that shows.
    container->addView(wide);
    frame->redraw();
    EXPECT_EQ(frame->getCanvas().getPixel(70, 20), kYellowCColor);
    EXPECT_EQ(frame->getCanvas().getPixel(79, 24), kYellowCColor);
    EXPECT_EQ(frame->getCanvas().getPixel(80, 20), kBack);
    EXPECT_EQ(frame->getCanvas().getPixel(70, 25), kBack);
}

TEST(CFrameTest, TransparentFrameBlendsItsBackgroundOverTheButtonFace)
{
    CFrame* frame = new CFrame(CRect(0, 0, 3, 1), nullptr, nullptr);
    CBitmap* background = new CBitmap(3, 1);
    // The three pixels cover the cases of the blend: fully transparent, opaque, and a partial
    // alpha of 51.
    background->setPixel(0, 0, CColor{0, 0, 0, 0});
    background->setPixel(1, 0, CColor{0, 0, 0, 255});
    background->setPixel(2, 0, CColor{0, 0, 0, 51});
    frame->setBackground(background);
    // The frame holds its own reference to the bitmap, so the creator's can go right away.
    background->forget();
    frame->setTransparency(true);
    frame->idle();
    // The system's button face (a fixed grey on Linux, the desktop's colour on Windows).
    const platform::SystemColor face = platform::getButtonFaceColor();
    EXPECT_EQ(frame->getCanvas().getPixel(0, 0), (CColor{face.red, face.green, face.blue, 255}));
    EXPECT_EQ(frame->getCanvas().getPixel(1, 0), (CColor{0, 0, 0, 255}));
    // Alpha 51 leaves 255 - 51 = 204 parts of the face colour, and the black source adds nothing.
    // A channel of 100 becomes (20400 + 127) / 255 = 80.
    auto mix = [](std::uint8_t channel) { return std::uint8_t((channel * 204 + 127) / 255); };
    EXPECT_EQ(frame->getCanvas().getPixel(2, 0),
              (CColor{mix(face.red), mix(face.green), mix(face.blue), 255}));
    frame->forget();
}

TEST(CFrameTest, AnOpaqueBackgroundSmallerThanTheFrameLeavesTheButtonFaceBeyondIt)
{
    // The fill beneath is left out only where the opaque background covers it.
    CFrame* frame = new CFrame(CRect(0, 0, 4, 3), nullptr, nullptr);
    CBitmap* background = new CBitmap(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            background->setPixel(x, y, kRedCColor);
    frame->setBackground(background);
    background->forget();
    frame->setTransparency(true);
    // Blue is neither the background nor the expected fill, so a pixel that the redraw leaves out
    // would show up.
    frame->getCanvas().clear(kBlueCColor);
    frame->redraw();
    const platform::SystemColor system = platform::getButtonFaceColor();
    const CColor face{system.red, system.green, system.blue, 255};
    // The 2×2 bitmap sits at the top left, so 4 of the 12 pixels are red and the other 8 show the
    // button face.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(frame->getCanvas().getPixel(x, y), x < 2 && y < 2 ? kRedCColor : face)
                << x << "," << y;
    frame->forget();
}

TEST(CFrameTest, SetSizeResizesTheCanvasAndRedrawsEverything)
{
    CFrame* frame = new CFrame(CRect(0, 0, 10, 10), nullptr, nullptr);
    frame->idle();
    // The frame was clean after the idle above, so it is the new size that makes it dirty again.
    ASSERT_TRUE(frame->setSize(189, 250));
    EXPECT_EQ(frame->getCanvas().getWidth(), 189);
    EXPECT_EQ(frame->getCanvas().getHeight(), 250);
    EXPECT_EQ(frame->getViewSize(), CRect(0, 0, 189, 250));
    EXPECT_TRUE(frame->isDirty());
    frame->idle();
    EXPECT_FALSE(frame->isDirty());
    frame->forget();
}

TEST_F(FrameFixture, TheModalViewTakesAllInputUntilRemoved)
{
    ProbeView* modal = new ProbeView(CRect(0, 0, 50, 50), kYellowCColor);
    ASSERT_TRUE(frame->setModalView(modal));
    // One reference is the creator's and one the frame's, which is why the test forgets the view
    // at the end.
    EXPECT_EQ(modal->getNbReference(), 2);
    EXPECT_EQ(frame->getModalView(), modal);
    ProbeView* other = new ProbeView(CRect(0, 0, 5, 5));
    EXPECT_FALSE(frame->setModalView(other)); // one at a time
    // The refused view was not taken by the frame, so the creator's reference is still the test's
    // to release.
    other->forget();

    frame->mouseDown(35, 35, kLButton); // inside the modal view, above inner
    frame->mouseUp(35, 35, 0);
    frame->mouseDown(75, 75, kLButton); // outside it: nobody
    frame->mouseUp(75, 75, 0);
    EXPECT_EQ(modal->of("down").size(), 1u);
    EXPECT_TRUE(inner->of("down").empty());
    EXPECT_TRUE(outer->of("down").empty());
    // No view has the focus here: being modal is enough to receive keys.
    EXPECT_EQ(frame->keyDown('k'), kKeyHandled);
    EXPECT_EQ(modal->keys, std::vector<std::int32_t>{'k'});

    frame->idle();
    EXPECT_EQ(frame->getCanvas().getPixel(35, 35), kYellowCColor);
    // Null ends the modal state. The frame gives up its own reference and leaves the creator's
    // alone.
    ASSERT_TRUE(frame->setModalView(nullptr));
    EXPECT_FALSE(frame->isChild(modal));
    EXPECT_EQ(modal->getNbReference(), 1); // back to its owner
    frame->idle();
    // inner lies beneath the removed view and has to be drawn again for its colour to return.
    EXPECT_EQ(frame->getCanvas().getPixel(35, 35), kRedCColor);
    frame->mouseDown(35, 35, kLButton);
    EXPECT_EQ(inner->of("down").size(), 1u);
    modal->forget();
}

TEST(CFrameTest, RemovingAllViewsWhileAModalViewIsShownLeavesItToItsOwner)
{
    // Taken before the first view is made, so an equal count at the end shows that none of this
    // test's views was left over.
    const std::int32_t views = CView::getLiveCount();
    CFrame* frame = new CFrame(CRect(0, 0, 10, 10), nullptr, nullptr);
    ProbeView* modal = new ProbeView(CRect(0, 0, 10, 10));
    frame->setModalView(modal);
    // Ordinary children are released here, but the modal view loses just the frame's reference and
    // stays alive with its owner's.
    frame->removeAll(true);
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_EQ(modal->getNbReference(), 1);
    // Accepted because removeAll() also ended the modal state; otherwise a second modal view would
    // be refused.
    frame->setModalView(modal);
    frame->forget(); // destroying the frame hands it back too
    EXPECT_EQ(modal->getNbReference(), 1);
    modal->forget();
    EXPECT_EQ(CView::getLiveCount(), views);
}

TEST_F(FrameFixture, KeysGoToTheFocusViewThatAClickGave)
{
    EXPECT_EQ(frame->keyDown('a'), kKeyNotHandled);
    // Without this wish a click does not give a view the focus.
    inner->setWantsFocus(true);
    frame->mouseDown(35, 35, kLButton);
    frame->mouseUp(35, 35, 0);
    EXPECT_EQ(frame->getFocusView(), inner);
    EXPECT_EQ(frame->keyDown('b'), kKeyHandled);
    EXPECT_EQ(inner->keys, std::vector<std::int32_t>{'b'});

    // A click on a view that does not want the focus takes it away.
    frame->mouseDown(75, 75, kLButton);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    // Each change is reported once: taken with the first click, lost with the second.
    EXPECT_EQ(inner->focusEvents, (std::vector<std::string>{"take", "loose"}));
    EXPECT_EQ(frame->keyDown('c'), kKeyNotHandled);
    EXPECT_TRUE(outer->keys.empty());

    // The focus view is forgotten when it leaves the frame.
    frame->setFocusView(inner);
    // inner is a child of the container, so the frame has to notice a removal made one level down.
    // Passing false keeps the reference alive for the check, and forget() then releases it.
    container->removeView(inner, false);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    inner->forget();
    ProbeView* stranger = new ProbeView(CRect());
    EXPECT_FALSE(frame->setFocusView(stranger)); // not a child of the frame
    stranger->forget();
}
