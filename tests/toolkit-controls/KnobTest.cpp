#include "ControlsFixture.h"

#include "toolkit/CAnimKnob.h"
#include "toolkit/CKnob.h"

#include <limits>

namespace
{
// A 100 × 100 knob at (20, 20): centre (70, 70).
constexpr CRect kKnobRect(20, 20, 120, 120);
constexpr CCoord kCentreX = 70, kCentreY = 70;

class KnobTest : public ControlsTest
{
protected:
    CKnob* makeKnob(float value)
    {
        CKnob* knob = add(new CKnob(kKnobRect, &listener, 7, nullptr, nullptr));
        knob->setValue(value);
        return knob;
    }
    // Press at one point, move to another, release there.
    void drag(CCoord fromX, CCoord fromY, CCoord toX, CCoord toY, CButtonState modifiers = 0)
    {
        frame()->mouseDown(fromX, fromY, kLButton | modifiers);
        frame()->mouseMoved(toX, toY, kLButton | modifiers);
        frame()->mouseUp(toX, toY, modifiers);
    }
};

struct LinearDrag
{
    CCoord dx, dy;
    CButtonState modifiers;
    float expected;
};

TEST_F(KnobTest, LinearDragCoversTheRangeOver200PixelsOr300WithShift)
{
    const LinearDrag cases[] = {
        {200, 0, 0, 1.f},            // right across the whole range
        {0, -200, 0, 1.f},           // up likewise
        {100, 0, 0, 0.5f},           // half way
        {300, 0, kShift, 1.f},       // fine: 300 pixels for the range
        {200, 0, kShift, 2.f / 3.f}, // the same 200 pixels cover two thirds
        {250, 0, 0, 1.f},            // clamped at the maximum
        {-50, 0, 0, 0.f},            // and at the minimum
    };
    for (const LinearDrag& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "dx " << c.dx << " dy " << c.dy << " mods " << c.modifiers);
        CKnob* knob = makeKnob(0.f);
        drag(kCentreX, kCentreY, kCentreX + c.dx, kCentreY + c.dy, c.modifiers);
        EXPECT_NEAR(knob->getValue(), c.expected, 1e-5f);
        frame()->removeView(knob);
    }
}

TEST_F(KnobTest, DragIsOneGestureReportedToListenerAndEditor)
{
    CKnob* knob = makeKnob(0.2f);
    frame()->mouseDown(kCentreX, kCentreY, kLButton);
    frame()->mouseMoved(kCentreX + 20, kCentreY, kLButton);
    frame()->mouseMoved(kCentreX + 40, kCentreY, kLButton);
    frame()->mouseMoved(kCentreX + 40, kCentreY, kLButton); // no movement, no report
    frame()->mouseUp(kCentreX + 40, kCentreY, 0);

    EXPECT_NEAR(knob->getValue(), 0.4f, 1e-5f);
    ASSERT_EQ(listener.values.size(), 2u);
    EXPECT_NEAR(listener.values[0], 0.3f, 1e-5f);
    EXPECT_EQ(listener.begins, 1);
    EXPECT_EQ(listener.ends, 1);
    EXPECT_EQ(editor.gestures, (std::vector<std::string>{"begin 7", "end 7"}));
}

TEST_F(KnobTest, PressWhoseReleaseWasLostEndsTheOpenGestureFirst)
{
    CKnob* knob = makeKnob(0.f);
    CPoint where(kCentreX, kCentreY);
    knob->onMouseDown(where, kLButton);
    knob->onMouseDown(where, kLButton); // the release of the first press never came
    knob->onMouseUp(where, 0);
    EXPECT_EQ(editor.gestures, (std::vector<std::string>{"begin 7", "end 7", "begin 7", "end 7"}));
    EXPECT_FALSE(knob->isEditing());
}

TEST_F(KnobTest, CircularModeFollowsThePointersAngle)
{
    editor.knobMode = kCircularMode;
    CKnob* knob = makeKnob(0.f);
    frame()->mouseDown(kCentreX - 30, kCentreY + 30, kLButton); // lower left: the start
    struct
    {
        CCoord x, y;
        float expected;
    } const path[] = {
        {kCentreX - 40, kCentreY, 1.f / 6.f}, // left: 45° into the 270° travel
        {kCentreX, kCentreY - 40, 0.5f},      // top
        {kCentreX + 40, kCentreY, 5.f / 6.f}, // right
        {kCentreX + 30, kCentreY + 30, 1.f},  // lower right: the end
        {kCentreX + 5, kCentreY + 40, 1.f},   // into the dead zone: stays at the end
        {kCentreX - 5, kCentreY + 40, 1.f},   // across the bottom: no jump to the start
    };
    for (const auto& step : path)
    {
        frame()->mouseMoved(step.x, step.y, kLButton);
        EXPECT_NEAR(knob->getValue(), step.expected, 1e-4f) << step.x << "," << step.y;
    }
    frame()->mouseUp(kCentreX - 5, kCentreY + 40, 0);
}

TEST_F(KnobTest, AltSwapsLinearAndCircularForOneGesture)
{
    editor.knobMode = kLinearMode;
    CKnob* knob = makeKnob(0.f);
    // Circular with Alt: moving to the top sets the middle, whatever the distance.
    drag(kCentreX - 40, kCentreY, kCentreX, kCentreY - 40, kAlt);
    EXPECT_NEAR(knob->getValue(), 0.5f, 1e-4f);

    editor.knobMode = kCircularMode;
    knob->setValue(0.f);
    drag(kCentreX, kCentreY - 40, kCentreX + 100, kCentreY - 40, kAlt); // linear with Alt
    EXPECT_NEAR(knob->getValue(), 0.5f, 1e-5f);
}

TEST_F(KnobTest, RelativeCircularModeAddsTheAngleTurned)
{
    editor.knobMode = kRelativCircularMode;
    CKnob* knob = makeKnob(0.25f);
    // From the top to the right is a third of the travel, wherever the knob stood.
    drag(kCentreX, kCentreY - 40, kCentreX + 40, kCentreY);
    EXPECT_NEAR(knob->getValue(), 0.25f + 1.f / 3.f, 1e-4f);
}

TEST_F(KnobTest, ControlClickReturnsToDefaultAndIgnoresTheRestOfTheGesture)
{
    CKnob* knob = makeKnob(0.9f);
    knob->setDefaultValue(0.3f);
    frame()->mouseDown(kCentreX, kCentreY, kLButton | kControl);
    frame()->mouseMoved(kCentreX + 100, kCentreY, kLButton | kControl);
    frame()->mouseUp(kCentreX + 100, kCentreY, kControl);

    EXPECT_FLOAT_EQ(knob->getValue(), 0.3f);
    EXPECT_EQ(listener.values, std::vector<float>{0.3f});
    EXPECT_EQ(listener.begins, 1);
    EXPECT_EQ(listener.ends, 1);
    EXPECT_FALSE(knob->isEditing());

    // Already at the default: nothing to report.
    click(kCentreX, kCentreY, kLButton | kControl);
    EXPECT_EQ(listener.values.size(), 1u);
}

TEST_F(KnobTest, WheelAndArrowKeysStepByTheIncrementAndATenthWithShift)
{
    CKnob* knob = makeKnob(0.5f);
    frame()->mouseWheel(kCentreX, kCentreY, 1.f);
    EXPECT_NEAR(knob->getValue(), 0.6f, 1e-5f);
    frame()->mouseWheel(kCentreX, kCentreY, -1.f, kShift);
    EXPECT_NEAR(knob->getValue(), 0.59f, 1e-5f);
    frame()->mouseWheel(kCentreX, kCentreY, 10.f);
    EXPECT_FLOAT_EQ(knob->getValue(), 1.f);
    frame()->mouseWheel(kCentreX, kCentreY, 1.f); // at the end: no further report
    EXPECT_EQ(listener.values.size(), 3u);
    EXPECT_EQ(listener.begins, 3);

    frame()->setFocusView(knob);
    frame()->keyDown(0, VKEY_DOWN);
    EXPECT_NEAR(knob->getValue(), 0.9f, 1e-5f);
    frame()->keyDown(0, VKEY_RIGHT, kKeyModifierShift);
    EXPECT_NEAR(knob->getValue(), 0.91f, 1e-5f);
    EXPECT_EQ(frame()->keyDown('a'), kKeyNotHandled);
    EXPECT_EQ(listener.values.size(), 5u);
}

TEST_F(KnobTest, DisabledMouseLeavesTheKnobAlone)
{
    CKnob* knob = makeKnob(0.5f);
    knob->setMouseEnabled(false);
    drag(kCentreX, kCentreY, kCentreX + 100, kCentreY);
    frame()->mouseWheel(kCentreX, kCentreY, 1.f);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
    EXPECT_TRUE(listener.values.empty());
}

TEST_F(KnobTest, DrawnHandlePointsAtTheValuesAngle)
{
    CKnob* knob = makeKnob(0.5f);
    knob->setColorHandle(kRedCColor);
    // Middle: straight up from the centre.
    EXPECT_EQ(pixelAfterRedraw(kCentreX, kCentreY - 30), kRedCColor);
    EXPECT_EQ(pixel(kCentreX, kCentreY + 30), kBackdrop);
    // Start: towards the lower left; end: towards the lower right.
    knob->setValue(0.f);
    EXPECT_EQ(pixelAfterRedraw(kCentreX - 20, kCentreY + 20 - 1), kRedCColor);
    knob->setValue(1.f);
    EXPECT_EQ(pixelAfterRedraw(kCentreX + 20, kCentreY + 20 - 1), kRedCColor);
    EXPECT_NE(pixel(kCentreX - 20, kCentreY + 20 - 1), kRedCColor);
    // A value that is no number points at the minimum.
    knob->setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(pixelAfterRedraw(kCentreX - 20, kCentreY + 20 - 1), kRedCColor);
}

TEST_F(KnobTest, HandleBitmapIsCentredOnTheValuesPoint)
{
    CBitmap* handle = solidBitmap(6, 6, kGreenCColor);
    CKnob* knob = add(new CKnob(kKnobRect, &listener, 0, nullptr, handle));
    handle->forget();
    knob->setValue(0.5f);
    // Radius 50, inset 3: the point lies 47 pixels above the centre.
    EXPECT_EQ(pixelAfterRedraw(kCentreX, kCentreY - 47), kGreenCColor);
    EXPECT_EQ(pixel(kCentreX - 3, kCentreY - 50), kGreenCColor);
    EXPECT_EQ(pixel(kCentreX + 3, kCentreY - 47), kBackdrop);
    EXPECT_EQ(pixel(kCentreX, kCentreY), kBackdrop);
}

// Film strip of 91 images, 4 pixels high; image k is filled with red k.
class AnimKnobTest : public ControlsTest
{
protected:
    AnimKnobTest()
    {
        m_pStrip = makeBitmap(10, 91 * 4,
                              [](std::int32_t, std::int32_t y)
                              { return MakeCColor(static_cast<std::uint8_t>(y / 4), 0, 0); });
    }
    ~AnimKnobTest() override { m_pStrip->forget(); }

    CBitmap* m_pStrip;
};

TEST_F(AnimKnobTest, ShowsTheTruncatedImageOfTheValue)
{
    CAnimKnob* knob = add(new CAnimKnob(CRect(0, 0, 10, 4), &listener, 0, m_pStrip));
    ASSERT_EQ(knob->getNumSubPixmaps(), 91);
    ASSERT_EQ(knob->getHeightOfOneImage(), 4);
    const struct
    {
        float value;
        std::uint8_t image;
    } cases[] = {{0.f, 0}, {0.5f, 45}, {0.999f, 89}, {1.f, 90}, {-0.5f, 0}, {0.25f, 22}};
    for (const auto& c : cases)
    {
        knob->setValue(c.value);
        EXPECT_EQ(pixelAfterRedraw(5, 2).red, c.image) << c.value;
        EXPECT_EQ(knob->getImageIndex(), c.image) << c.value;
    }
}

TEST_F(AnimKnobTest, ImageCountAndHeightAreSettableAndTheStripCanBeInverse)
{
    // 49-pixel images of a 49 × 4459 strip: 91 of them.
    CBitmap* tall = new CBitmap(49, 4459);
    CAnimKnob* counted = add(new CAnimKnob(CRect(0, 0, 49, 49), &listener, 0, tall));
    tall->forget();
    EXPECT_EQ(counted->getNumSubPixmaps(), 91);

    CAnimKnob* knob = add(new CAnimKnob(CRect(20, 0, 30, 8), &listener, 0, 10, 8, m_pStrip));
    knob->setValue(1.f);
    EXPECT_EQ(pixelAfterRedraw(25, 0).red, 18); // image 9 of 8 pixels starts at row 72
    knob->setInverseBitmap(true);
    EXPECT_EQ(pixelAfterRedraw(25, 0).red, 0);
}
} // namespace
