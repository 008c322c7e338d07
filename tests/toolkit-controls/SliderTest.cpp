/*
 * Checks the mapping between a slider's value and its handle position in both directions: from a
 * set value to the handle's rectangle and pixels, and from mouse, wheel and key input back to a
 * value. Input goes in through the frame, and the results are read from the slider, from the
 * listener that collects reported values, and from the editor's record of gestures. The sliders of
 * a test share one handle bitmap, whose size fixes how far the handle can travel.
 */
#include "ControlsFixture.h"

#include "toolkit/CHorizontalSlider.h"
#include "toolkit/CVerticalSlider.h"

#include <limits>

namespace
{
// A 150 × 12 horizontal track at (20, 40) with a 10 × 12 handle: travel from 20 to 160.
constexpr CRect kTrack(20, 40, 170, 52);
constexpr CColor kHandleColor{0, 200, 0, 255};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class SliderTest : public ControlsTest
{
protected:
    SliderTest() : m_pHandle(solidBitmap(10, 12, kHandleColor)) {}
    // Gives back the one reference from the constructor, however many sliders used the bitmap.
    ~SliderTest() override { m_pHandle->forget(); }

    CHorizontalSlider* horizontal(std::int32_t style = kLeft)
    {
        // The bounds are positions of the handle's left edge, so the upper one is 170 - 10 = 160.
        // That leaves 140 pixels of travel: value v puts the edge at 20 + 140 × v.
        return add(new CHorizontalSlider(kTrack, &listener, 3, kTrack.left, kTrack.right - 10,
                                         m_pHandle, nullptr, CPoint(), style));
    }
    // A 12 × 150 vertical track at (200, 20) with the 12 pixel high handle: travel from 20 to 158.
    CVerticalSlider* vertical(std::int32_t style)
    {
        const CRect track(200, 20, 212, 170);
        // The same rule with the handle's height: 170 - 12 = 158 is the lowest top edge, which
        // leaves 138 pixels of travel.
        return add(new CVerticalSlider(track, &listener, 4, track.top, track.bottom - 12, m_pHandle,
                                       nullptr, CPoint(), style));
    }

    CBitmap* m_pHandle;
};

TEST_F(SliderTest, HandleTravelsBetweenTheBoundsFromTheStylesMinimum)
{
    struct Case
    {
        bool vertical;
        std::int32_t style;
        float value;
        CCoord expectedStart; // the handle's left (or top) edge
    };
    // With kRight and kBottom the minimum lies at the high coordinate, so value 0 expects 160 or
    // 158 and value 1 expects 20. For kTop at 0.25 the sum is 20 + 138 × 0.25 = 54.5, and the
    // whole pixel 54 is expected.
    const Case cases[] = {
        {false, kLeft, 0.f, 20},
        {false, kLeft, 1.f, 160},
        {false, kLeft, 0.5f, 90},
        {false, kRight, 0.f, 160},
        {false, kRight, 1.f, 20},
        {true, kBottom, 0.f, 158},
        {true, kBottom, 1.f, 20},
        {true, kTop, 0.f, 20},
        {true, kTop, 0.25f, 54},
        // A value that is no number stands at the minimum.
        {false, kLeft, kNaN, 20},
        {false, kRight, kNaN, 160},
        {true, kBottom, kNaN, 158},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "vertical " << c.vertical << " style " << c.style << " value " << c.value);
        CSlider* slider = c.vertical ? static_cast<CSlider*>(vertical(c.style))
                                     : static_cast<CSlider*>(horizontal(c.style));
        slider->setValue(c.value);
        const CRect handle = slider->getHandleRect();
        EXPECT_EQ(c.vertical ? handle.top : handle.left, c.expectedStart);
        // The handle keeps the bitmap's size along its travel whatever the value, NaN included.
        EXPECT_EQ(c.vertical ? handle.height() : handle.width(), c.vertical ? 12 : 10);
        // Takes the slider out so that the next case starts without it in the frame; it must not
        // be used after this.
        frame()->removeView(slider);
    }
}

TEST_F(SliderTest, DrawsTheHandleOverTheBackgroundFromItsOffset)
{
    // The window background: column x has red x; the slider shows the part under it.
    CBitmap* window = makeBitmap(kFrameWidth, kFrameHeight,
                                 [](std::int32_t x, std::int32_t)
                                 { return MakeCColor(static_cast<std::uint8_t>(x), 0, 0); });
    // Built here rather than through horizontal(), which passes no background. The offset is the
    // track's own corner, so frame column x shows background column x.
    CHorizontalSlider* slider =
        add(new CHorizontalSlider(kTrack, &listener, 3, kTrack.left, kTrack.right - 10, m_pHandle,
                                  window, kTrack.getTopLeft(), kRight));
    window->forget();
    slider->setValue(0.f); // minimum at the right end
    // At the minimum the handle covers columns 160 to 169, so 165 lies on it and 159 is the last
    // background column beside it.
    EXPECT_EQ(pixelAfterRedraw(165, 45), kHandleColor);
    EXPECT_EQ(pixel(159, 45), MakeCColor(159, 0, 0));
    EXPECT_EQ(pixel(25, 45), MakeCColor(25, 0, 0));
}

TEST_F(SliderTest, FreeClickPutsTheHandleCentreUnderThePointerAndDrags)
{
    CHorizontalSlider* slider = horizontal();
    frame()->mouseDown(95, 45, kLButton); // centre at 95: left edge 90, the middle
    EXPECT_NEAR(slider->getValue(), 0.5f, 1e-6f);
    frame()->mouseMoved(130, 45, kLButton);
    // The centre at 130 puts the left edge at 125, and (125 - 20) / 140 = 0.75.
    EXPECT_NEAR(slider->getValue(), 0.75f, 1e-6f);
    // 140 pixels are the whole travel and would add 1.0; with Shift they add 0.1 to the 0.75
    // reached so far.
    frame()->mouseMoved(130 + 140, 45, kLButton | kShift); // fine: a tenth of the way
    EXPECT_NEAR(slider->getValue(), 0.85f, 1e-5f);
    frame()->mouseMoved(400, 45, kLButton); // beyond the end
    EXPECT_FLOAT_EQ(slider->getValue(), 1.f);
    frame()->mouseUp(400, 45, 0);

    // The press and the three moves each changed the value and were reported once; the release
    // adds no report. The whole drag makes a single gesture.
    EXPECT_EQ(listener.values.size(), 4u);
    EXPECT_EQ(editor.gestures, (std::vector<std::string>{"begin 3", "end 3"}));
}

TEST_F(SliderTest, WithoutFreeClickOnlyTheHandleDragsAndKeepsItsGrip)
{
    CHorizontalSlider* slider = horizontal();
    slider->setFreeClick(false);
    slider->setValue(0.5f); // handle 90..100
    // Column 40 is on the track but outside the handle, so neither the press nor the move after it
    // may change the value.
    frame()->mouseDown(40, 45, kLButton);
    frame()->mouseMoved(60, 45, kLButton);
    frame()->mouseUp(60, 45, 0);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
    // The setValue call above has not reached the listener either: only changes made by the user
    // are reported.
    EXPECT_TRUE(listener.values.empty());

    frame()->mouseDown(92, 45, kLButton); // grabbed 2 pixels into the handle
    // 35 of 140 pixels add 0.25 to 0.5. If the handle jumped to centre itself under the pointer,
    // its edge would be at 122 and the value about 0.729.
    frame()->mouseMoved(92 + 35, 45, kLButton);
    frame()->mouseUp(92 + 35, 45, 0);
    EXPECT_NEAR(slider->getValue(), 0.75f, 1e-6f);
}

TEST_F(SliderTest, VerticalDragFromTheBottomMinimum)
{
    CVerticalSlider* slider = vertical(kBottom);
    // Half the handle's height is 6, so pointer row 164 puts the top edge at 158.
    frame()->mouseDown(205, 164, kLButton); // handle centre at the bottom: the minimum
    EXPECT_FLOAT_EQ(slider->getValue(), 0.f);
    frame()->mouseMoved(205, 95, kLButton); // 69 of the 138 pixels up: half
    frame()->mouseUp(205, 95, 0);
    EXPECT_NEAR(slider->getValue(), 0.5f, 1e-6f);
}

TEST_F(SliderTest, ControlClickDefaultWheelAndKeys)
{
    CHorizontalSlider* slider = horizontal();
    slider->setDefaultValue(0.25f);
    slider->setValue(0.9f);
    // A plain click here would put the left edge at 145, a value of about 0.89, so 0.25 can only
    // come from the default.
    click(150, 45, kLButton | kControl);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.25f);
    // Two wheel steps of 0.1 each; with Shift, below, one step is 0.01.
    frame()->mouseWheel(100, 45, 2.f);
    EXPECT_NEAR(slider->getValue(), 0.45f, 1e-6f);
    frame()->mouseWheel(100, 45, 1.f, kShift);
    EXPECT_NEAR(slider->getValue(), 0.46f, 1e-6f);
    // The key is meant for the view with the focus, so the slider is given it first. Left then
    // takes off 0.1.
    frame()->setFocusView(slider);
    frame()->keyDown(0, VKEY_LEFT);
    EXPECT_NEAR(slider->getValue(), 0.36f, 1e-6f);
    // The control click, the two wheel turns and the key each report once; the setValue call at
    // the start does not count.
    EXPECT_EQ(listener.values.size(), 4u);
}
} // namespace
