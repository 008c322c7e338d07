/*
 * Drives on/off, kick and splash controls with mouse events sent through the fixture's frame. Each
 * test then compares the control's value, the reports the listener received and the pixels drawn.
 * The two button classes share one two-image bitmap, whose colours tell the states apart.
 */
#include "ControlsFixture.h"

#include "toolkit/CKickButton.h"
#include "toolkit/COnOffButton.h"
#include "toolkit/CSplashScreen.h"

namespace
{
constexpr CColor kUpColor{200, 0, 0, 255};
constexpr CColor kDownColor{0, 0, 200, 255};

class ButtonTest : public ControlsTest
{
protected:
    // Two stacked 20 × 10 images: up (red) above, down (blue) below.
    ButtonTest()
        : m_pStates(makeBitmap(
              20, 20, [](std::int32_t, std::int32_t y) { return y < 10 ? kUpColor : kDownColor; }))
    {
    }
    // Runs before the base destructor releases the frame, so buttons still on the frame outlive
    // this reference to the bitmap.
    ~ButtonTest() override { m_pStates->forget(); }

    CBitmap* m_pStates;
};

TEST_F(ButtonTest, OnOffButtonTogglesAndShowsTheLowerImageWhenOn)
{
    COnOffButton* button = add(new COnOffButton(CRect(30, 30, 50, 40), &listener, 2, m_pStates));
    // The point lies 5 rows below the button's top: row 5 of the bitmap (red) when off, row 5 + 10
    // = 15 (blue) when on.
    EXPECT_EQ(pixelAfterRedraw(40, 35), kUpColor);
    click(40, 35);
    EXPECT_FLOAT_EQ(button->getValue(), 1.f);
    EXPECT_EQ(pixelAfterRedraw(40, 35), kDownColor);
    click(40, 35);
    EXPECT_FLOAT_EQ(button->getValue(), 0.f);
    EXPECT_EQ(pixelAfterRedraw(40, 35), kUpColor);
    EXPECT_EQ(listener.values, (std::vector<float>{1.f, 0.f}));
    EXPECT_EQ(listener.begins, 2);
    EXPECT_EQ(listener.ends, 2);
}

TEST_F(ButtonTest, KickButtonReportsOneWhilePressedAndZeroOnRelease)
{
    CKickButton* button = add(new CKickButton(CRect(30, 30, 50, 40), &listener, 9, m_pStates));
    frame()->mouseDown(40, 35, kLButton);
    EXPECT_FLOAT_EQ(button->getValue(), 1.f);
    EXPECT_EQ(pixelAfterRedraw(40, 35), kDownColor);
    frame()->mouseMoved(41, 36, kLButton); // still inside: no new report
    frame()->mouseUp(41, 36, 0);
    EXPECT_FLOAT_EQ(button->getValue(), 0.f);
    EXPECT_EQ(pixelAfterRedraw(40, 35), kUpColor);
    EXPECT_EQ(listener.values, (std::vector<float>{1.f, 0.f}));
    EXPECT_EQ(editor.gestures, (std::vector<std::string>{"begin 9", "end 9"}));

    // Leaving while held lets go; coming back presses again.
    listener.values.clear();
    // Four reports are expected from one press: 1 on the press, 0 on leaving, 1 on coming back, 0
    // on the release.
    frame()->mouseDown(40, 35, kLButton);
    frame()->mouseMoved(100, 100, kLButton);
    frame()->mouseMoved(40, 35, kLButton);
    frame()->mouseUp(40, 35, 0);
    EXPECT_EQ(listener.values, (std::vector<float>{1.f, 0.f, 1.f, 0.f}));
}

TEST_F(ButtonTest, SplashOpensAsModalViewOverTheFrameAndClosesOnItsClick)
{
    CBitmap* picture = solidBitmap(100, 80, kDownColor);
    const CRect area(20, 20, 120, 100);
    CSplashScreen* splash =
        add(new CSplashScreen(CRect(0, 200, 20, 220), &listener, 4, picture, area));
    picture->forget();
    // (60, 60) lies inside the picture's area but outside the small control at the bottom left, so
    // it shows the backdrop until the splash opens.
    EXPECT_EQ(pixelAfterRedraw(60, 60), kBackdrop);

    click(10, 210);
    EXPECT_FLOAT_EQ(splash->getValue(), 1.f);
    ASSERT_TRUE(splash->isSplashShown());
    EXPECT_EQ(frame()->getModalView(), splash->getSplashView());
    EXPECT_EQ(pixelAfterRedraw(60, 60), kDownColor);

    click(60, 60); // on the shown picture
    EXPECT_FLOAT_EQ(splash->getValue(), 0.f);
    EXPECT_EQ(frame()->getModalView(), nullptr);
    EXPECT_EQ(pixelAfterRedraw(60, 60), kBackdrop);
    EXPECT_EQ(listener.values, (std::vector<float>{1.f, 0.f}));

    // Closed and clickable again.
    click(10, 210);
    EXPECT_TRUE(splash->isSplashShown());
}

TEST_F(ButtonTest, SplashScreenDestroyedWhileShownTakesItsViewOffTheFrame)
{
    CBitmap* picture = solidBitmap(10, 10, kDownColor);
    // Counted before the splash exists, so the final comparison covers both the control and the
    // view it opens.
    const std::int32_t viewsBefore = CView::getLiveCount();
    auto* splash =
        new CSplashScreen(CRect(0, 0, 10, 10), &listener, 0, picture, CRect(50, 50, 60, 60));
    picture->forget();
    frame()->addView(splash);
    click(5, 5);
    ASSERT_NE(frame()->getModalView(), nullptr);
    // This test kept the creator's reference, which add() would have given up, so the control is
    // still there for the forget() that ends it.
    frame()->removeView(splash, false);
    splash->forget();
    EXPECT_EQ(frame()->getModalView(), nullptr);
    EXPECT_EQ(CView::getLiveCount(), viewsBefore);
}
} // namespace
