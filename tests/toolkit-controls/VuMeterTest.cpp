/*
 * Checks how a meter turns a value into a whole number of lit LEDs and how a falling value sinks
 * over several drawings. The lit and unlit bitmaps are solid colours, so litLength can measure the
 * lit part by counting exact matches along one line of pixels. Each redraw may also move a falling
 * meter one step, so the number of redraws is part of what the tests check.
 */
#include "ControlsFixture.h"

#include "toolkit/CVuMeter.h"

namespace
{
constexpr CColor kLit{0, 255, 0, 255};
constexpr CColor kUnlit{40, 40, 40, 255};

class VuMeterTest : public ControlsTest
{
protected:
    // 100 by 100 pixels cover both meter shapes used here, 10 × 100 and 100 × 10.
    VuMeterTest() : m_pOn(solidBitmap(100, 100, kLit)), m_pOff(solidBitmap(100, 100, kUnlit)) {}
    ~VuMeterTest() override
    {
        m_pOn->forget();
        m_pOff->forget();
    }
    // Lit pixels along the meter's axis after one redraw.
    CCoord litLength(const CRect& rect, bool horizontal)
    {
        // This one redraw lets a falling meter drop a step, so calling litLength twice can give
        // two different lengths.
        frame()->redraw();
        CCoord lit = 0;
        const CCoord length = horizontal ? rect.width() : rect.height();
        for (CCoord i = 0; i < length; ++i)
        {
            const CColor c = horizontal ? pixel(rect.left + i, rect.top + 2)
                                        : pixel(rect.left + 2, rect.top + i);
            lit += c == kLit ? 1 : 0;
        }
        return lit;
    }

    CBitmap* m_pOn;
    CBitmap* m_pOff;
};

TEST_F(VuMeterTest, LightsRoundedLedCountsFromTheBottomOrTheLeft)
{
    const CRect vertical(10, 10, 20, 110), horizontal(50, 10, 150, 20);
    CVuMeter* up = add(new CVuMeter(vertical, m_pOn, m_pOff, 10, kVertical));
    CVuMeter* across = add(new CVuMeter(horizontal, m_pOn, m_pOff, 4, kHorizontal));
    // Counts are rounded to the nearest LED: 0.34 × 10 = 3.4 gives 3 and 0.36 × 10 = 3.6 gives 4,
    // while the same values times 4 are 1.36 and 1.44 and both give 1.
    const struct
    {
        float value;
        std::int32_t upLeds, acrossLeds;
    } cases[] = {{0.f, 0, 0}, {0.34f, 3, 1}, {0.36f, 4, 1}, {0.5f, 5, 2}, {1.f, 10, 4}};
    for (const auto& c : cases)
    {
        // A step of 1 spans the whole range, so the drop from 1 to 0.5 after the loop also shows
        // in a single redraw.
        up->setDecreaseStepValue(1.f); // no fall-back: show each value at once
        across->setDecreaseStepValue(1.f);
        up->setValue(c.value);
        across->setValue(c.value);
        // 100 pixels shared by 10 LEDs make 10 pixels each; the 4 LEDs of the other meter get 25
        // each.
        EXPECT_EQ(litLength(vertical, false), c.upLeds * 10) << c.value;
        EXPECT_EQ(up->getLitLeds(), c.upLeds);
        EXPECT_EQ(litLength(horizontal, true), c.acrossLeds * 25) << c.value;
    }
    // Lit from the bottom: the top pixel stays unlit at half.
    up->setValue(0.5f);
    frame()->redraw();
    EXPECT_EQ(pixel(12, 10), kUnlit);
    EXPECT_EQ(pixel(12, 109), kLit);
}

TEST_F(VuMeterTest, FallingValueDecreasesOneStepPerDrawing)
{
    const CRect rect(10, 10, 20, 110);
    CVuMeter* meter = add(new CVuMeter(rect, m_pOn, m_pOff, 10, kVertical));
    meter->setValue(1.f);
    EXPECT_EQ(litLength(rect, false), 100);
    meter->setValue(0.f);
    // A rise shows at once, but a fall with the default step takes one LED, or 10 pixels, per
    // drawing.
    EXPECT_EQ(litLength(rect, false), 90);
    EXPECT_TRUE(meter->isDirty()); // still falling: the next idle redraws
    EXPECT_EQ(litLength(rect, false), 80);
    // Two drawings have brought the meter down to 8 LEDs, so eight more reach zero, and only then
    // may the dirty flag clear.
    for (int i = 0; i < 8; ++i)
        frame()->redraw();
    EXPECT_EQ(meter->getLitLeds(), 0);
    EXPECT_FALSE(meter->isDirty());
}
} // namespace
