// The logarithmic knobs on their own: the curve, the base and the film-strip image.
#include "editor/controls/CAnimLogKnob.h"
#include "editor/controls/CLogKnob.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CCanvas.h"
#include "toolkit/CDrawContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Exposes the position for tests that must set it exactly.
class PositionedAnimLogKnob : public CAnimLogKnob
{
public:
    using CAnimLogKnob::CAnimLogKnob;
    // Writes the stored position directly, past the limiting and the value-to-position conversion
    // of setValue(). That is how a position below the minimum, such as -0.5, can be set at all.
    void setPosition(float position) { m_fValue = position; }
};

// The caller owns the returned knob's reference and gives it up with forget().
CLogKnob* makeKnob(float base)
{
    return new CLogKnob(CRect(0, 0, 40, 40), nullptr, 0, nullptr, nullptr, CPoint(), base);
}

struct CurvePoint
{
    float base;
    float position;
    float value;
};

class LogCurve : public ::testing::TestWithParam<CurvePoint>
{
};

// Checks the conversion from position to value on its own, then the way back through setValue().
// The table holds values rounded to four decimals, hence the tolerance of 1e-4.
TEST_P(LogCurve, PositionAndValueConvertBothWays)
{
    const CurvePoint point = GetParam();
    CLogKnob* knob = makeKnob(point.base);
    EXPECT_NEAR(knob->positionToValue(point.position), point.value, 1e-4f);
    knob->setValue(point.value);
    EXPECT_NEAR(knob->getPosition(), point.position, 1e-4f);
    EXPECT_NEAR(knob->getValue(), point.value, 1e-5f);
    knob->forget();
}

INSTANTIATE_TEST_SUITE_P(
    , LogCurve,
    ::testing::Values(CurvePoint{2.f, 0.f, 0.f}, CurvePoint{2.f, 0.25f, 0.1892f},
                      CurvePoint{2.f, 0.5f, 0.4142f}, CurvePoint{2.f, 0.75f, 0.6818f},
                      CurvePoint{2.f, 1.f, 1.f}, CurvePoint{10.f, 0.25f, 0.0865f},
                      CurvePoint{10.f, 0.5f, 0.2403f}, CurvePoint{10.f, 0.75f, 0.5137f},
                      // Bases of 1 or less fall back to 2.
                      CurvePoint{1.f, 0.5f, 0.4142f}, CurvePoint{0.5f, 0.5f, 0.4142f},
                      CurvePoint{0.f, 0.25f, 0.1892f}, CurvePoint{-3.f, 0.75f, 0.6818f}));

TEST(LogKnob, ValuesOutsideTheRangeAreLimitedBeforeConversion)
{
    CLogKnob* knob = makeKnob(10.f);
    knob->setValue(-0.2f);
    EXPECT_FLOAT_EQ(knob->getPosition(), 0.f);
    knob->setValue(1.5f);
    EXPECT_NEAR(knob->getPosition(), 1.f, 1e-6f);
    // The default goes through the same limit as the value: 2 becomes 1.
    knob->setDefaultValue(2.f);
    EXPECT_NEAR(knob->getDefaultValue(), 1.f, 1e-6f);
    // No number at all gives the minimum.
    knob->setValue(std::nanf(""));
    // NaN compares false with everything, so a limit made of two plain comparisons would let it
    // through.
    EXPECT_FLOAT_EQ(knob->getPosition(), 0.f);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.f);
    knob->forget();
}

// The knob's position depends on its base, so a new base has to move it for the value to stay. The
// value 0.4142 lies at 0.5 for base 2 and at log10(1 + 9 * 0.4142), about 0.675, for base 10.
TEST(LogKnob, NewBaseKeepsValueAndDefaultAndMovesThePosition)
{
    CLogKnob* knob = makeKnob(2.f);
    knob->setValue(0.4142f);
    knob->setDefaultValue(0.1892f);
    const float before = knob->getPosition();
    knob->setBase(10.f);
    EXPECT_FLOAT_EQ(knob->getBase(), 10.f);
    EXPECT_NEAR(knob->getValue(), 0.4142f, 1e-5f);
    EXPECT_NEAR(knob->getDefaultValue(), 0.1892f, 1e-5f);
    EXPECT_GT(knob->getPosition(), before + 0.1f);
    // A base of 1 or less falls back to 2 here as in the constructor, which brings the first
    // position back.
    knob->setBase(0.5f);
    EXPECT_FLOAT_EQ(knob->getBase(), 2.f);
    EXPECT_NEAR(knob->getPosition(), before, 1e-5f);
    knob->forget();
}

// Positions are counted in the control's own range, not from 0 to 1: with a range of 2 to 5,
// position 2 gives value 2 and position 5 gives value 5.
TEST(LogKnob, OtherRangesMapTheirEndsOntoThemselves)
{
    CLogKnob* knob = makeKnob(10.f);
    knob->setMin(2.f);
    knob->setMax(5.f);
    EXPECT_NEAR(knob->positionToValue(2.f), 2.f, 1e-5f);
    EXPECT_NEAR(knob->positionToValue(5.f), 5.f, 1e-4f);
    EXPECT_NEAR(knob->valueToPosition(5.f), 5.f, 1e-5f);
    EXPECT_TRUE(knob->isTypeOf("CLogKnob"));
    EXPECT_TRUE(knob->isTypeOf("CKnob"));
    knob->forget();
}

TEST(AnimLogKnob, ShowsTheImageOfItsPosition)
{
    // A strip of 91 opaque images of 49 pixels, each in its own colour.
    constexpr int32_t kImages = 91;
    constexpr int32_t kHeight = 49;
    CBitmap* strip = new CBitmap(2, kImages * kHeight);
    for (int32_t y = 0; y < kImages * kHeight; ++y)
    {
        // The image's number, 0 to 90, becomes the red part of its colour, so one pixel tells
        // which image was drawn.
        const auto image = static_cast<uint8_t>(y / kHeight);
        strip->setPixel(0, y, MakeCColor(image, 200, 100));
        strip->setPixel(1, y, MakeCColor(image, 200, 100));
    }
    auto* knob = new PositionedAnimLogKnob(CRect(0, 0, 2, kHeight), nullptr, 0, kImages, kHeight,
                                           strip, CPoint(), 2.f);
    CCanvas canvas(2, kHeight);
    CDrawContext context(&canvas);
    // The image is the position times 90, cut to a whole number: 0.999 gives 89.91 and so image
    // 89. Image 90 appears at the very end of the range, and positions below 0 show image 0.
    const struct
    {
        float position;
        int image;
    } cases[] = {{-0.5f, 0}, {0.f, 0}, {0.5f, 45}, {0.999f, 89}, {1.f, 90}};
    for (const auto& c : cases)
    {
        knob->setPosition(c.position);
        knob->draw(&context);
        EXPECT_FALSE(knob->isDirty());
        // The two opposite corners together catch an offset that is wrong by even one row, since a
        // neighbouring image would then show at the top or the bottom.
        EXPECT_EQ(canvas.getPixel(0, 0).red, c.image) << c.position;
        EXPECT_EQ(canvas.getPixel(1, kHeight - 1).red, c.image) << c.position;
    }
    knob->forget();
    // Gives up the test's own reference to the strip, after the knob that draws from it.
    strip->forget();
}

} // namespace
