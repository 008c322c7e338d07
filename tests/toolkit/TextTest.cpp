/*
 * Draws short strings on small canvases and checks the resulting pixels, then checks text
 * measuring and the font cache. The drawing tests go through drawText(), which clears the canvas,
 * draws once and returns the bounding box of the ink, so they compare edges and colours instead of
 * stored images. The font cache is one instance for the whole process, so faces opened by one test
 * are still there for the next.
 */
#include "toolkit/CDrawContext.h"
#include "toolkit/CFontCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{
// Opaque black, so blending text over it adds nothing to the channels the text colour leaves at
// zero.
constexpr CColor kBack{0, 0, 0, 255};

// The bounding box of every pixel that differs from the background.
CRect inkBox(const CCanvas& canvas)
{
    // Starts inside out, so the first ink pixel sets all four edges. On a 100 by 30 canvas without
    // ink it stays (100, 30, 0, 0), which is why callers check isEmpty() before they trust the
    // edges.
    CRect box(canvas.getWidth(), canvas.getHeight(), 0, 0);
    for (int y = 0; y < canvas.getHeight(); ++y)
        for (int x = 0; x < canvas.getWidth(); ++x)
            if (!(canvas.getPixel(x, y) == kBack))
            {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                // Right and bottom are exclusive: a single pixel at (5, 7) gives the box (5, 7, 6,
                // 8).
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

CRect drawText(CCanvas& canvas, const char* text, const CRect& rect, CHoriTxtAlign align,
               CColor color = CColor{255, 0, 0, 255})
{
    // Clearing first lets a test reuse one canvas without ink from the previous call widening the
    // box.
    canvas.clear(kBack);
    CDrawContext context(&canvas);
    context.setFont(kNormalFontVerySmall);
    context.setFontColor(color);
    context.drawString(text, rect, false, align);
    return inkBox(canvas);
}
} // namespace

TEST(TextTest, StandardFontsFindRealFaces)
{
    CFontCache& cache = CFontCache::instance();
    for (const char* name : {"Arial", "Tahoma", "NoSuchFontAnywhere"})
    {
        // An unknown family must still yield a usable face, which is what the third name checks.
        // The assertion stops the test here because the index is used in the lookups below.
        const std::int32_t face = cache.findFace(CFontDesc(name, 12));
        ASSERT_GE(face, 0) << name;
#ifndef _WIN32
        // Windows hands out the font's bytes, not its file.
        EXPECT_FALSE(cache.getFacePath(face).empty());
#endif
        const CFontCache::Glyph* glyph = cache.getGlyph(face, 12, U'A');
        ASSERT_NE(glyph, nullptr) << name;
        EXPECT_GT(glyph->advance, 0) << name;
        EXPECT_FALSE(glyph->coverage.empty()) << name;
    }
    // Arial resolves to its metric twin where Arial itself is not installed.
    const std::string family = cache.getFaceFamily(cache.findFace(CFontDesc("Arial", 12)));
    EXPECT_TRUE(family == "Arial" || family == "Liberation Sans") << family;
    EXPECT_EQ(CFontDesc::getStandardFont(kNormalFontVerySmall).getSize(), 12); // 9 pt at 96 dpi
}

TEST(TextTest, InkLiesInsideTheRectangleAndFollowsTheAlignment)
{
    CCanvas canvas(200, 40);
    // The margins of 20 and 5 pixels leave canvas around the rectangle, so ink that strays outside
    // it is seen and not just cut off at the canvas edge.
    const CRect rect(20, 5, 180, 35);
    const CRect left = drawText(canvas, "12.5 ms", rect, kLeftText);
    const CRect centre = drawText(canvas, "12.5 ms", rect, kCenterText);
    const CRect right = drawText(canvas, "12.5 ms", rect, kRightText);
    for (const CRect& ink : {left, centre, right})
    {
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.left, rect.left);
        EXPECT_LE(ink.right, rect.right);
        EXPECT_GE(ink.top, rect.top);
        EXPECT_LE(ink.bottom, rect.bottom);
        // Vertically centred within a couple of pixels (ascent and descent differ).
        const int above = ink.top - rect.top, below = rect.bottom - ink.bottom;
        // Moving the ink by one pixel changes this difference by two, so a limit of 6 allows it to
        // sit 3 pixels off centre.
        EXPECT_LE(std::abs(above - below), 6) << above << " " << below;
    }
    // Glyphs may carry a little blank space at their sides, so the ink need not touch the edge
    // exactly.
    EXPECT_LE(left.left - rect.left, 2);
    EXPECT_LE(rect.right - right.right, 2);
    const int centreSlack = (centre.left - rect.left) - (rect.right - centre.right);
    EXPECT_LE(std::abs(centreSlack), 3);
    // Alignment may only shift the text; the same string must keep the same ink width.
    EXPECT_EQ(left.width(), right.width());
}

TEST(TextTest, InkIsInTheFontColourWithAntiAliasedEdges)
{
    CCanvas canvas(100, 30);
    const CColor green{0, 255, 0, 255};
    const CRect ink = drawText(canvas, "Wet 40", CRect(0, 0, 100, 30), kCenterText, green);
    ASSERT_FALSE(ink.isEmpty());
    int full = 0, partial = 0;
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x)
        {
            const CColor c = canvas.getPixel(x, y);
            EXPECT_EQ(c.red, 0);
            EXPECT_EQ(c.blue, 0);
            // Each comparison adds 0 or 1. Fully covered pixels have green at 255, blended edge
            // pixels lie between, and background pixels count in neither total.
            full += c.green == 255;
            partial += c.green > 0 && c.green < 255;
        }
    EXPECT_GT(full, 10);
    EXPECT_GT(partial, 10);
}

TEST(TextTest, TextIsClippedToItsRectangle)
{
    CCanvas canvas(100, 30);
    // Only 20 pixels wide for 18 characters, with free canvas to the right where an overflow would
    // show.
    const CRect rect(10, 0, 30, 30);
    const CRect ink = drawText(canvas, "a rather long text", rect, kLeftText);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left, rect.left);
    EXPECT_LE(ink.right, rect.right);
}

TEST(TextTest, WidthGrowsWithTextAndSize)
{
    // Measuring works without a canvas, so none is given.
    CDrawContext context(nullptr);
    context.setFont(CFontDesc("Arial", 12));
    const CCoord one = context.getStringWidth("m");
    EXPECT_GT(one, 0);
    // The width must be a plain sum of advances: if "m" measures 10, "mm" measures 20, with no
    // spacing adjustment in between.
    EXPECT_EQ(context.getStringWidth("mm"), 2 * one);
    EXPECT_EQ(context.getStringWidth(""), 0);
    context.setFont(CFontDesc("Arial", 24));
    EXPECT_GT(context.getStringWidth("m"), one);
}

TEST(TextTest, FacesAndGlyphsAreLoadedOnce)
{
    CCanvas canvas(100, 30);
    drawText(canvas, "cache me", CRect(0, 0, 100, 30), kLeftText);
    // Taken after the first drawing and before the Arial lookup, so the later comparison also
    // requires that neither that lookup nor the second drawing opens another face.
    const std::int32_t faces = CFontCache::instance().getOpenedFaceCount();
    const CFontCache::Glyph* first = CFontCache::instance().getGlyph(
        CFontCache::instance().findFace(CFontDesc("Arial", 12)), 12, 'c');
    drawText(canvas, "cache me", CRect(0, 0, 100, 30), kLeftText);
    EXPECT_EQ(CFontCache::instance().getOpenedFaceCount(), faces);
    // Compares addresses, not contents: the cached glyph must be the same object after more
    // drawing.
    EXPECT_EQ(CFontCache::instance().getGlyph(
                  CFontCache::instance().findFace(CFontDesc("Arial", 12)), 12, 'c'),
              first);
}
