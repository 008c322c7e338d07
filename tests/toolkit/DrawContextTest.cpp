/*
 * Draws into small in-memory canvases and checks the pixels, so no window is needed. Tests start
 * from one flat colour and draw in another: counting exact matches fixes the area of a shape,
 * while single pixels on both sides of an edge fix its position. Rectangles contain their left and
 * top edges but not their right and bottom ones. The context shifts coordinates by its offset,
 * whereas the canvas is read in its own.
 */
#include "toolkit/CDrawContext.h"

#include <gtest/gtest.h>

namespace
{
constexpr CColor kRed{255, 0, 0, 255};
constexpr CColor kBlue{0, 0, 255, 255};
constexpr CColor kWhite{255, 255, 255, 255};

// The comparison is exact and adds 1 or 0 per pixel, so a blended shade counts for neither of the
// colours it came from.
int countPixels(const CCanvas& canvas, CColor color)
{
    int n = 0;
    for (int y = 0; y < canvas.getHeight(); ++y)
        for (int x = 0; x < canvas.getWidth(); ++x)
            n += canvas.getPixel(x, y) == color;
    return n;
}
} // namespace

TEST(CDrawContextTest, FillsAndFramesRectanglesInContextCoordinates)
{
    CCanvas canvas(20, 20, kWhite);
    CDrawContext context(&canvas);
    context.setOffset(CPoint(2, 3));
    context.setFillColor(kRed);
    // With the offset (2, 3) the 4×5 rectangle covers columns 2 to 5 and rows 3 to 7. That makes
    // 20 pixels, with (5, 7) the last of them.
    context.fillRect(CRect(0, 0, 4, 5));
    EXPECT_EQ(countPixels(canvas, kRed), 20);
    EXPECT_EQ(canvas.getPixel(2, 3), kRed);
    EXPECT_EQ(canvas.getPixel(5, 7), kRed);
    EXPECT_EQ(canvas.getPixel(6, 7), kWhite);
    EXPECT_EQ(canvas.getPixel(5, 8), kWhite);

    canvas.clear(kWhite);
    // Without the offset, the rectangle below has the same coordinates in the context and on the
    // canvas.
    context.setOffset(CPoint());
    context.setFrameColor(kBlue);
    context.setLineWidth(2);
    context.drawRect(CRect(5, 5, 15, 15));
    // A frame two pixels wide inside the rectangle: 10×10 minus the 6×6 hole.
    EXPECT_EQ(countPixels(canvas, kBlue), 100 - 36);
    // The left side of the frame takes columns 5 and 6. Column 7 is already the hole, and column
    // 15 is the right edge, which lies outside.
    EXPECT_EQ(canvas.getPixel(6, 10), kBlue);
    EXPECT_EQ(canvas.getPixel(7, 10), kWhite);
    EXPECT_EQ(canvas.getPixel(15, 10), kWhite);
}

TEST(CDrawContextTest, ClipStackLimitsAndRestores)
{
    CCanvas canvas(20, 20, kWhite);
    CDrawContext context(&canvas);
    context.setFillColor(kRed);
    context.pushClipRect(CRect(0, 0, 10, 10));
    // A pushed clip is cut to the one before it, so this one ends at (10, 10) and lets 5×5 pixels
    // through.
    context.pushClipRect(CRect(5, 5, 20, 20));
    EXPECT_EQ(context.getClipRect(), CRect(5, 5, 10, 10));
    context.fillRect(CRect(0, 0, 20, 20));
    EXPECT_EQ(countPixels(canvas, kRed), 25);
    // Brings back the first clip. The blue fill then covers its whole 10×10 area, including the 25
    // red pixels.
    context.popClipRect();
    context.setFillColor(kBlue);
    context.fillRect(CRect(0, 0, 20, 20));
    EXPECT_EQ(countPixels(canvas, kBlue), 100);
    context.popClipRect();
    context.popClipRect(); // more pops than pushes leave the full canvas
    EXPECT_EQ(context.getClipRect(), CRect(0, 0, 20, 20));

    // The clip is given in context coordinates: an offset moves it too.
    canvas.clear(kWhite);
    context.setOffset(CPoint(10, 10));
    context.setClipRect(CRect(0, 0, 5, 5));
    EXPECT_EQ(context.getClipRect(), CRect(0, 0, 5, 5));
    context.setFillColor(kRed);
    // With the offset this reaches over the whole canvas, from (0, 0) to (20, 20), so the clip
    // alone limits the result to 25 pixels.
    context.fillRect(CRect(-10, -10, 10, 10));
    EXPECT_EQ(countPixels(canvas, kRed), 25);
    EXPECT_EQ(canvas.getPixel(10, 10), kRed);
    EXPECT_EQ(canvas.getPixel(15, 15), kWhite);
}

TEST(CDrawContextTest, DrawingOutsideTheCanvasIsClipped)
{
    CCanvas canvas(8, 8, kWhite);
    CDrawContext context(&canvas);
    context.setFillColor(kRed);
    context.fillRect(CRect(-100, -100, 100, 100));
    context.setFrameColor(kBlue);
    // Only the eight pixels of row 4 lie on the canvas. They turn blue and leave 64 - 8 = 56 red
    // ones.
    context.drawLine(CPoint(-50, 4), CPoint(50, 4));
    EXPECT_EQ(countPixels(canvas, kBlue), 8);
    EXPECT_EQ(countPixels(canvas, kRed), 56);
    context.drawPoint(CPoint(1000, 1000), kBlue); // no crash, no effect
    EXPECT_EQ(countPixels(canvas, kBlue), 8);
}

TEST(CDrawContextTest, LinesIncludeBothEndsAndMoveThePen)
{
    CCanvas canvas(12, 12, kWhite);
    CDrawContext context(&canvas);
    context.setFrameColor(kRed);
    context.moveTo(CPoint(1, 1));
    context.lineTo(CPoint(10, 1));
    context.lineTo(CPoint(10, 10));
    // The first line covers x = 1 to 10 and the second adds nine pixels, because the corner (10,
    // 1) belongs to both.
    EXPECT_EQ(countPixels(canvas, kRed), 10 + 9);
    EXPECT_EQ(context.getPenPosition(), CPoint(10, 10));
    context.drawLine(CPoint(0, 11), CPoint(11, 0)); // diagonal: one pixel per column
    EXPECT_EQ(canvas.getPixel(0, 11), kRed);
    // On this diagonal x + y is 11 at every pixel, so (5, 6) must be part of it.
    EXPECT_EQ(canvas.getPixel(5, 6), kRed);
    EXPECT_EQ(canvas.getPixel(11, 0), kRed);
}

TEST(CDrawContextTest, TranslucentFillBlendsStraightAlpha)
{
    CCanvas canvas(4, 4, CColor{0, 0, 200, 255});
    CDrawContext context(&canvas);
    context.setFillColor(CColor{255, 100, 0, 128});
    context.fillRect(CRect(0, 0, 2, 2));
    // out = (src × a + dst × (255 − a) + 127) / 255 with a = 128
    const CColor expected{(255 * 128 + 0 * 127 + 127) / 255, (100 * 128 + 127) / 255,
                          (0 * 128 + 200 * 127 + 127) / 255, 255};
    // Works out as (128, 50, 100, 255). Adding 127 before the integer division rounds to the
    // nearest value, and the opaque destination stays opaque.
    EXPECT_EQ(canvas.getPixel(1, 1), expected);
    EXPECT_EQ(canvas.getPixel(2, 2), (CColor{0, 0, 200, 255}));
}

TEST(CDrawContextTest, EllipseFillsItsCentreAndLeavesCorners)
{
    CCanvas canvas(21, 11, kWhite);
    CDrawContext context(&canvas);
    context.setFillColor(kRed);
    // Both sides are odd, so one pixel, (10, 5), is the exact centre. The ellipse reaches the left
    // edge at that height but none of the corners.
    context.drawEllipse(CRect(0, 0, 21, 11), kDrawFilled);
    EXPECT_EQ(canvas.getPixel(10, 5), kRed);
    EXPECT_EQ(canvas.getPixel(0, 5), kRed);
    EXPECT_EQ(canvas.getPixel(0, 0), kWhite);
    EXPECT_EQ(canvas.getPixel(20, 10), kWhite);
}
