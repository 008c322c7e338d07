/*
 * Puts ten kinds of control and a native button into the fixture's frame, draws them once and
 * expects the next update to return 0; then one meter changes, and the same pair of calls must
 * show a redraw followed by a clean frame again.
 */
#include "ControlsFixture.h"

#include "toolkit/CAnimKnob.h"
#include "toolkit/CHorizontalSlider.h"
#include "toolkit/CKickButton.h"
#include "toolkit/CKnob.h"
#include "toolkit/CNativeButtonView.h"
#include "toolkit/COnOffButton.h"
#include "toolkit/CParamDisplay.h"
#include "toolkit/CSplashScreen.h"
#include "toolkit/CTextEdit.h"
#include "toolkit/CVerticalSlider.h"
#include "toolkit/CVuMeter.h"

namespace
{
// Every control marks itself clean when drawn, so that an idle pass over an unchanged window
// redraws nothing; a value change makes exactly that control redraw.
TEST_F(ControlsTest, DrawnControlsLeaveTheFrameCleanUntilAValueChanges)
{
    CBitmap* bitmap = solidBitmap(20, 40, kGreenCColor);
    add(new CKnob(CRect(0, 0, 20, 20), &listener, 0, bitmap, nullptr));
    add(new CAnimKnob(CRect(20, 0, 40, 20), &listener, 0, bitmap));
    add(new CHorizontalSlider(CRect(40, 0, 100, 10), &listener, 0, 40, 80, bitmap, nullptr));
    add(new CVerticalSlider(CRect(100, 0, 110, 60), &listener, 0, 0, 20, bitmap, nullptr));
    add(new CParamDisplay(CRect(0, 60, 50, 75)));
    add(new CTextEdit(CRect(0, 80, 50, 95), &listener, 0, "text"));
    add(new COnOffButton(CRect(60, 60, 80, 80), &listener, 0, bitmap));
    add(new CKickButton(CRect(80, 60, 100, 80), &listener, 0, bitmap));
    add(new CSplashScreen(CRect(100, 60, 120, 80), &listener, 0, bitmap, CRect(0, 0, 20, 40)));
    CVuMeter* meter = add(new CVuMeter(CRect(120, 0, 140, 40), bitmap, bitmap, 4));
    platform::NativeButtonProperties properties;
    properties.nLeft = 150;
    properties.nWidth = properties.nHeight = 30;
    // The button spans x 150 to 180, clear of the meter, whose right edge is at 140.
    auto button = CNativeButtonView::createButton(frame(), properties);
    // Gives up the creator's reference, after the last constructor that takes the bitmap.
    bitmap->forget();

    // The first pass draws what adding the views left dirty, so its result goes unchecked.
    frame()->update();
    EXPECT_EQ(frame()->update(), 0);
    EXPECT_FALSE(frame()->isDirty());

    meter->setValue(1.f);
    // Any positive answer will do here; the return to 0 on the next call is the stricter half.
    EXPECT_GT(frame()->update(), 0);
    EXPECT_EQ(frame()->update(), 0);
}
} // namespace
