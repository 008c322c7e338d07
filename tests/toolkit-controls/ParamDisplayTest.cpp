/*
 * Checks how a parameter display paints itself and where its text comes from, by drawing it in the
 * fixture's frame and reading pixels back. makeDisplay gives the control red text on a blue
 * ground, so inkColumns can find the text by colour alone and return the columns it covers. A test
 * changes one setting and then measures again; inkColumns redraws first, so no separate redraw is
 * needed before it. Text conversion is also checked on its own, without a frame, through
 * valueToText.
 */
#include "ControlsFixture.h"

#include "toolkit/CParamDisplay.h"

#include <cstdio>
#include <cstring>

namespace
{
// Right and bottom are exclusive: the field covers columns 10 to 109 and rows 10 to 29, with its
// middle at column 60.
constexpr CRect kDisplayRect(10, 10, 110, 30);
// These two colours must stay far apart in red and blue, because inkColumns tells text from ground
// by those channels.
constexpr CColor kText{250, 40, 40, 255};
constexpr CColor kBack{0, 0, 200, 255};

class ParamDisplayTest : public ControlsTest
{
protected:
    // Style 0 gives the framed field filled with the back colour that most checks here start from.
    CParamDisplay* makeDisplay(float value, CBitmap* background = nullptr, std::int32_t style = 0)
    {
        CParamDisplay* display = add(new CParamDisplay(kDisplayRect, background, style));
        display->setValue(value);
        display->setFont(kNormalFontVerySmall);
        display->setFontColor(kText);
        display->setBackColor(kBack);
        return display;
    }

    // The columns holding text ink (reddish pixels) inside the display: first and last, or -1.
    std::pair<CCoord, CCoord> inkColumns()
    {
        frame()->redraw();
        CCoord first = -1, last = -1;
        for (CCoord x = kDisplayRect.left; x < kDisplayRect.right; ++x)
            for (CCoord y = kDisplayRect.top; y < kDisplayRect.bottom; ++y)
            {
                const CColor c = pixel(x, y);
                // A pixel mixed half and half from kText and kBack has red 125 and blue 120 and
                // still counts as ink; weaker mixtures, the plain ground and the black frame do
                // not.
                if (c.red > 120 && c.red > c.blue)
                {
                    // Columns are scanned from left to right, so the first hit fixes first for
                    // good, while last moves on to the rightmost column with ink.
                    if (first < 0)
                        first = x;
                    last = x;
                }
            }
        return {first, last};
    }
};

TEST_F(ParamDisplayTest, DrawsTheValueTextInTheFontColourOverTheBackColour)
{
    CParamDisplay* display = makeDisplay(0.5f);
    const auto [first, last] = inkColumns();
    // Stops the test here if there is no ink, since the loop below would otherwise start at column
    // -1.
    ASSERT_GE(first, 0) << "no text drawn";
    // One pixel in from the corner lies inside the frame and well away from the centred text.
    EXPECT_EQ(pixel(kDisplayRect.left + 1, kDisplayRect.top + 1), kBack);
    EXPECT_EQ(pixel(kDisplayRect.left, kDisplayRect.top), kBlackCColor); // the frame
    EXPECT_EQ(pixel(kDisplayRect.right, kDisplayRect.top), kBackdrop);   // nothing outside
    // The ink holds pure text-colour pixels, centred in the field.
    bool pure = false;
    // The ink columns may also hold mixed pixels, so one exact match is enough to show that the
    // font colour is used unaltered.
    for (CCoord x = first; x <= last; ++x)
        for (CCoord y = kDisplayRect.top; y < kDisplayRect.bottom; ++y)
            pure = pure || pixel(x, y) == kText;
    EXPECT_TRUE(pure);
    // The middle of the field is (10 + 110) / 2 = 60; the tolerance of 3 allows for uneven space
    // around the glyphs.
    EXPECT_NEAR((first + last) / 2, 60, 3);

    display->setStyle(kNoFrame);
    frame()->redraw();
    EXPECT_EQ(pixel(kDisplayRect.left, kDisplayRect.top), kBack);
}

TEST_F(ParamDisplayTest, AlignmentPlacesTheText)
{
    CParamDisplay* display = makeDisplay(0.5f);
    display->setHoriAlign(kLeftText);
    const CCoord left = inkColumns().first;
    display->setHoriAlign(kRightText);
    const CCoord right = inkColumns().second;
    // Left-aligned ink must begin by column 13 and right-aligned ink must reach at least column
    // 106 of the last column, 109.
    EXPECT_LE(left, kDisplayRect.left + 3);
    EXPECT_GE(right, kDisplayRect.right - 4);
}

TEST_F(ParamDisplayTest, TextComesFromTheCallbackOrDefaultsToTwoDecimals)
{
    struct Seen
    {
        float value = -1.f;
        void* userData = nullptr;
    };
    // Static, because the converter below captures nothing and can still name a static local.
    static Seen seen;
    CParamDisplay* display = makeDisplay(0.5f);
    // Measured before a converter is set, so this is the width of the built-in text.
    const CCoord defaultWidth = inkColumns().second - inkColumns().first;

    display->setStringConvert(
        [](float value, char* text, void* userData)
        {
            seen = {value, userData};
            std::strcpy(text, "0.50000000");
        },
        display);
    const auto [first, last] = inkColumns();
    EXPECT_FLOAT_EQ(seen.value, 0.5f);
    EXPECT_EQ(seen.userData, display);
    // Ten characters against four is about 2.5 times the width, so a factor of 2 leaves room for
    // glyphs of different widths.
    EXPECT_GT(last - first, defaultWidth * 2); // ten characters against the default "0.50"

    char text[CParamDisplay::kTextSize];
    // This display is never added to a frame and has no converter, so valueToText must manage with
    // its default format alone.
    CParamDisplay plain(kDisplayRect);
    plain.valueToText(0.126f, text);
    // 0.126 is rounded to the nearest hundredth; cutting it off would give "0.12".
    EXPECT_STREQ(text, "0.13");
}

TEST_F(ParamDisplayTest, BackgroundFromTheBackOffsetShowsTheWindowBackgroundBehindTheText)
{
    // A window background whose pixel (x, y) is (x, y, 0): the display must show its own part.
    CBitmap* window = makeBitmap(kFrameWidth, kFrameHeight,
                                 [](std::int32_t x, std::int32_t y)
                                 { return MakeCColor(std::uint8_t(x), std::uint8_t(y), 0); });
    CParamDisplay* display = makeDisplay(0.5f, window);
    // Gives up the test's own reference. The bitmap is still drawn below, so the display has to
    // hold one of its own.
    window->forget();
    // With the offset equal to the display's top left, frame pixel (60, 20) shows background pixel
    // (60, 20); with an offset of zero it would show (50, 10).
    display->setBackOffset(kDisplayRect.getTopLeft());
    // An empty text keeps ink off the pixels compared below. This form of the converter takes no
    // user data.
    display->setStringConvert([](float, char* text) { text[0] = 0; });
    frame()->redraw();
    // The first pixel, one in the middle and the last one. The corner also shows that no black
    // frame is drawn over the background.
    for (const CPoint p : {CPoint(10, 10), CPoint(60, 20), CPoint(109, 29)})
        EXPECT_EQ(pixel(p.x, p.y), MakeCColor(std::uint8_t(p.x), std::uint8_t(p.y), 0));
}

TEST_F(ParamDisplayTest, NoDrawAndTransparentStyles)
{
    CParamDisplay* display = makeDisplay(0.5f, nullptr, kNoDrawStyle);
    EXPECT_EQ(inkColumns().first, -1);
    EXPECT_EQ(pixel(kDisplayRect.left + 1, kDisplayRect.top + 1), kBackdrop);
    // The redraw inside inkColumns has to clear the dirty flag even though this style paints
    // nothing.
    EXPECT_FALSE(display->isDirty());

    display->setStyle(0);
    display->setTransparency(true); // text only
    EXPECT_GE(inkColumns().first, 0);
    EXPECT_EQ(pixel(kDisplayRect.left + 1, kDisplayRect.top + 1), kBackdrop);
}
} // namespace
