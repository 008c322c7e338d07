/*
 * Checks how CBitmap gets its pixels, from PNG bytes, a file, a numbered resource or setPixel, and
 * how it puts them on a canvas through CDrawContext. The PNG data is encoded by CCanvas from one
 * small picture. Helpers then patch header fields and recompute the header checksum, so that a
 * refusal comes from the patched value and not from a stale checksum. The drawing tests compare
 * canvas pixels with values worked out in the test. Bitmaps are reference counted: each is made
 * with one reference and ends with forget().
 */
#include "toolkit/CBitmap.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/PixelBlend.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A 6×4 picture whose every pixel is distinct, with alpha varying per column.
CCanvas makeSource()
{
    // Red is 40x, green 60y and alpha 51x, so (0, 0) is fully transparent and (5, 3) is (200, 180,
    // 200, 255). No product exceeds 255, so the casts lose nothing.
    CCanvas source(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            source.setPixel(x, y,
                            CColor{std::uint8_t(40 * x), std::uint8_t(60 * y), 200,
                                   std::uint8_t(x == 0 ? 0 : 51 * x)});
    return source;
}

std::vector<std::uint8_t> pngOf(const CCanvas& canvas)
{
    std::vector<std::uint8_t> bytes;
    // A failed encoding is recorded but does not stop the test. The ASSERT macros cannot be used
    // in a function that returns a value.
    EXPECT_TRUE(canvas.encodePng(bytes));
    return bytes;
}

// The header's checksum made to match its fields again.
std::vector<std::uint8_t> withHeaderChecksum(std::vector<std::uint8_t> png)
{
    // The checksum covers the chunk type (4 bytes) and the 13 header bytes, 17 in all from offset
    // 12. It is stored right behind them at 12 + 17 = 29, high byte first. The input must
    // therefore hold at least 33 bytes.
    const uLong crc = crc32(0, png.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        png[29 + i] = std::uint8_t(crc >> (24 - 8 * i));
    return png;
}

// The same PNG with its header claiming another size (and a matching checksum).
std::vector<std::uint8_t> withClaimedSize(std::vector<std::uint8_t> png, std::uint32_t width,
                                          std::uint32_t height)
{
    // Signature (8), chunk length (4), "IHDR" (4), then width and height, big-endian.
    for (int i = 0; i < 4; ++i)
    {
        // The highest byte goes first: 60000 is 0xEA60 and becomes 0, 0, 234, 96.
        png[16 + i] = std::uint8_t(width >> (24 - 8 * i));
        png[20 + i] = std::uint8_t(height >> (24 - 8 * i));
    }
    return withHeaderChecksum(png);
}

// The same PNG with one byte of the header's fields (from the width on) changed.
std::vector<std::uint8_t> withHeaderByte(std::vector<std::uint8_t> png, int field,
                                         std::uint8_t value)
{
    // Fields 0 to 7 are the width and height, 8 the bit depth, 9 the colour type, 10 compression,
    // 11 filter and 12 interlacing. Field 12 lands on offset 28, the last byte under the checksum.
    png[16 + static_cast<std::size_t>(field)] = value;
    return withHeaderChecksum(png);
}
} // namespace

TEST(CBitmapTest, DecodesAPngWrittenByTheCanvas)
{
    const CCanvas source = makeSource();
    const std::vector<std::uint8_t> png = pngOf(source);
    CBitmap* bitmap = new CBitmap(png.data(), png.size());
    ASSERT_TRUE(bitmap->isLoaded());
    EXPECT_EQ(bitmap->getWidth(), 6);
    EXPECT_EQ(bitmap->getHeight(), 4);
    // Column 0 has alpha 0 and is compared as well, so the colour of fully transparent pixels has
    // to survive encoding and decoding.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(bitmap->getPixel(x, y), source.getPixel(x, y)) << x << "," << y;
    bitmap->forget();

    // The same through a file.
    const std::string path = "/tmp/toolkit_test_" + std::to_string(getpid()) + ".png";
    // The process id in the name keeps test runs going on at the same time from sharing a file.
    ASSERT_TRUE(source.savePng(path));
    CBitmap* fromFile = CBitmap::fromFile(path);
    EXPECT_EQ(fromFile->getPixel(5, 3), source.getPixel(5, 3));
    fromFile->forget();
    std::remove(path.c_str());
}

TEST(CBitmapTest, DamagedOrMissingDataGivesAnEmptyBitmap)
{
    std::vector<std::uint8_t> png = pngOf(makeSource());
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {},
        {1, 2, 3},
        std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2),
        withClaimedSize(png, 60000, 60000), // refused before anything is allocated
        withClaimedSize(png, 6, 400)};      // more rows claimed than the data holds
    for (const auto& input : inputs)
    {
        CBitmap* bitmap = new CBitmap(input.data(), input.size());
        EXPECT_FALSE(bitmap->isLoaded());
        // The size is 0 even where the header was readable, as with the half file, so a failed
        // decode leaves no partly filled bitmap.
        EXPECT_EQ(bitmap->getWidth(), 0);
        // Drawing an empty bitmap draws nothing.
        CCanvas canvas(4, 4, kWhiteCColor);
        CDrawContext context(&canvas);
        bitmap->draw(&context, CRect(0, 0, 4, 4));
        EXPECT_EQ(canvas.getPixel(0, 0), kWhiteCColor);
        bitmap->forget();
    }
    // The patch itself keeps a PNG readable: the same size through it still decodes.
    const std::vector<std::uint8_t> same = withClaimedSize(png, 6, 4);
    CBitmap* control = new CBitmap(same.data(), same.size());
    EXPECT_TRUE(control->isLoaded());
    control->forget();

    CBitmap* unknown = new CBitmap(-12345);
    EXPECT_FALSE(unknown->isLoaded());
    // The requested id is kept although no such resource exists.
    EXPECT_EQ(unknown->getResourceId(), -12345);
    unknown->forget();
    CBitmap* missingFile = CBitmap::fromFile("/nonexistent/none.png");
    // A missing file still gives an object, not a null pointer, and it has to be released like a
    // loaded one.
    EXPECT_FALSE(missingFile->isLoaded());
    missingFile->forget();
}

TEST(CBitmapTest, ReadSizeTakesTheSizeFromTheHeaderAloneAndRefusesWhatTheDecoderRefuses)
{
    const std::vector<std::uint8_t> png = pngOf(makeSource());
    std::vector<std::uint8_t> badChecksum = png;
    // Offset 29 is the first checksum byte. Flipping its bits is sure to cause a mismatch while
    // the header fields stay as they were.
    badChecksum[29] ^= 0xff;
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // The expected return value. Where it is false, the expected width and height are 0.
        bool read;
        std::int32_t width, height;
    };
    const Case cases[] = {
        {"whole", png, true, 6, 4},
        {"empty", {}, false, 0, 0},
        {"no PNG", {1, 2, 3}, false, 0, 0},
        {"cut inside the header", {png.begin(), png.begin() + 20}, false, 0, 0},
        {"header checksum damaged", badChecksum, false, 0, 0},
        {"beyond the decoder's limits", withClaimedSize(png, 60000, 60000), false, 0, 0},
        {"width 0", withClaimedSize(png, 0, 4), false, 0, 0},
        // The canvas writes 8-bit RGBA (colour type 6), which has no 4-bit depth.
        {"a bit depth that the colour type lacks", withHeaderByte(png, 8, 4), false, 0, 0},
        {"an unknown colour type", withHeaderByte(png, 9, 5), false, 0, 0},
        {"an unknown compression method", withHeaderByte(png, 10, 1), false, 0, 0},
        {"an unknown filter method", withHeaderByte(png, 11, 1), false, 0, 0},
        {"an unknown interlace method", withHeaderByte(png, 12, 2), false, 0, 0},
        {"Adam7 interlacing, which decoders take", withHeaderByte(png, 12, 1), true, 6, 4},
        {"16 bits per channel", withHeaderByte(png, 8, 16), true, 6, 4},
        // Nothing after the header is read, so rows that the data lacks go unnoticed.
        {"more rows claimed than the data holds", withClaimedSize(png, 6, 400), true, 6, 400},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starting at -1 shows that a refused read sets both values to 0 and does not merely leave
        // them alone.
        std::int32_t width = -1, height = -1;
        EXPECT_EQ(CBitmap::readSize(c.bytes.data(), c.bytes.size(), width, height), c.read);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        // What the header alone refuses, decoding refuses too.
        if (!c.read)
        {
            // This holds in one direction only. The 6 by 400 header is read without complaint, yet
            // decoding the same bytes fails, as the damaged data test shows.
            CBitmap* bitmap = new CBitmap(c.bytes.data(), c.bytes.size());
            EXPECT_FALSE(bitmap->isLoaded());
            bitmap->forget();
        }
    }
    std::int32_t width = -1, height = -1;
    // The overload taking a resource id also clears both values when it fails.
    EXPECT_FALSE(CBitmap::readSize(-12345, width, height));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

// The suite links the library's resources: each of its bitmaps must be there and decode.
TEST(CBitmapTest, ResourceBitmapsDecodeById)
{
    // These sizes belong to the linked pictures, so replacing a resource with one of another size
    // means changing its row here.
    const struct
    {
        std::int32_t id;
        std::int32_t width;
        std::int32_t height;
    } bitmaps[] = {{1001, 189, 250}, {1002, 49, 4459}, {1003, 42, 12}};
    for (const auto& expected : bitmaps)
    {
        CBitmap* bitmap = new CBitmap(expected.id);
        EXPECT_TRUE(bitmap->isLoaded()) << "PNG " << expected.id;
        EXPECT_EQ(bitmap->getWidth(), expected.width) << "PNG " << expected.id;
        EXPECT_EQ(bitmap->getHeight(), expected.height) << "PNG " << expected.id;
        bitmap->forget();
    }
}

TEST(CBitmapTest, PlainBlitEqualsASliceOfTheSource)
{
    const CCanvas source = makeSource();
    const std::vector<std::uint8_t> png = pngOf(source);
    CBitmap* bitmap = new CBitmap(png.data(), png.size());
    CCanvas canvas(10, 10, kWhiteCColor);
    CDrawContext context(&canvas);
    // 3×2 from source offset (2, 1) to canvas (4, 5); the rectangle reaches past the bitmap.
    bitmap->draw(&context, CRect(4, 5, 10, 10), CPoint(2, 1));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
        {
            // Subtracts the rectangle's corner and adds the source offset: canvas (4, 5) takes
            // source (2, 1) and (7, 7) takes (5, 3). At x = 8 or y = 8 the source has run out and
            // the canvas stays white.
            const int sx = x - 4 + 2, sy = y - 5 + 1;
            const bool covered = x >= 4 && y >= 5 && sx < 6 && sy < 4;
            // The copy includes alpha without blending: canvas (4, 5) becomes (80, 60, 200, 102).
            EXPECT_EQ(canvas.getPixel(x, y), covered ? source.getPixel(sx, sy) : kWhiteCColor)
                << x << "," << y;
        }
    bitmap->forget();
}

TEST(CBitmapTest, AlphaBlendingFollowsTheDocumentedFormula)
{
    CBitmap* bitmap = new CBitmap(1, 1);
    bitmap->setPixel(0, 0, CColor{200, 100, 0, 64});
    const CColor under{0, 50, 250, 255};
    auto blendOnce = [&](auto drawCall)
    {
        // A fresh canvas for each call keeps one blend from becoming the background of the next.
        CCanvas canvas(1, 1, under);
        CDrawContext context(&canvas);
        drawCall(context);
        return canvas.getPixel(0, 0);
    };
    auto expected = [&](unsigned a)
    {
        // The 127 rounds the division, and a must lie in 0 to 255 or 255 - a would wrap. For a =
        // 64, red gives (200 × 64 + 0 × 191 + 127) / 255 = 50, green 63 and blue 187.
        auto mix = [a](unsigned s, unsigned d)
        { return std::uint8_t((s * a + d * (255 - a) + 127) / 255); };
        return CColor{mix(200, under.red), mix(100, under.green), mix(0, under.blue), 255};
    };
    EXPECT_EQ(blendOnce([&](CDrawContext& c) { bitmap->drawAlphaBlend(&c, CRect(0, 0, 1, 1)); }),
              expected(64));
    // A global alpha of 128 halves the pixel's own: a = (64 × 128 + 127) / 255 = 32.
    EXPECT_EQ(blendOnce([&](CDrawContext& c)
                        { bitmap->drawAlphaBlend(&c, CRect(0, 0, 1, 1), CPoint(), 128); }),
              expected(32));
    // draw() copies by default and blends once no-alpha is cleared.
    EXPECT_EQ(blendOnce([&](CDrawContext& c) { bitmap->draw(&c, CRect(0, 0, 1, 1)); }),
              (CColor{200, 100, 0, 64}));
    // The setting stays with the bitmap, so the copying draw() had to be checked before this.
    bitmap->setNoAlpha(false);
    EXPECT_EQ(blendOnce([&](CDrawContext& c) { bitmap->draw(&c, CRect(0, 0, 1, 1)); }),
              expected(64));
    bitmap->forget();
}

TEST(CBitmapTest, FullStrengthBlendCopiesOpaqueRunsAndGivesThePixelsOfBlendingEachOne)
{
    // Rows of opaque runs of several lengths between transparent and translucent pixels, and
    // an opaque bitmap that one translucent pixel written later must make blend again.
    auto mixed = [](int x, int y)
    {
        // Phases 0 to 3 are opaque, 4 is transparent and 5 to 8 have alpha 125 to 200. Row 0 thus
        // has opaque runs at x = 0 to 3 and 9 to 10, and each further row moves the pattern by
        // three columns, so runs get cut at the row ends.
        const int phase = (x + 3 * y) % 9;
        const std::uint8_t alpha = phase < 4 ? 255 : phase == 4 ? 0 : std::uint8_t(25 * phase);
        return CColor{std::uint8_t(20 * x), std::uint8_t(30 * y), 90, alpha};
    };
    auto opaque = [](int x, int y) {
        return CColor{std::uint8_t(20 * x), 7, std::uint8_t(y), 255};
    };
    struct Case
    {
        const char* name;
        CColor (*pixel)(int, int);
        bool madeTranslucent;
    };
    // The unary plus turns each captureless lambda into a plain function pointer, so that two
    // different lambda types fit the same member.
    const Case cases[] = {{"mixed alpha", +mixed, false},
                          {"opaque", +opaque, false},
                          {"opaque, then one pixel translucent", +opaque, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBitmap* bitmap = new CBitmap(11, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 11; ++x)
                bitmap->setPixel(x, y, c.pixel(x, y));
        auto under = [](int x, int y) {
            return CColor{std::uint8_t(9 * x), 200, std::uint8_t(11 * y), 255};
        };
        CCanvas canvas(14, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 14; ++x)
                canvas.setPixel(x, y, under(x, y));
        CDrawContext context(&canvas);
        bitmap->drawAlphaBlend(&context, CRect(0, 0, 14, 8)); // first draw learns "opaque"
        // Has to come after the first draw. A bitmap still treated as opaque would have this pixel
        // copied as it is instead of blended.
        if (c.madeTranslucent)
            bitmap->setPixel(5, 2, CColor{250, 0, 0, 100});
        // Wipes out the first draw, so that only the second one is compared.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 14; ++x)
                canvas.setPixel(x, y, under(x, y));
        // From offset (1, 1) into (2, 1)..(13, 7), clipped at both ends of every row.
        context.pushClipRect(CRect(3, 2, 12, 6));
        // Canvas (2, 1) takes bitmap pixel (1, 1), and the clip leaves canvas columns 3 to 11,
        // which are bitmap columns 2 to 10. The pixel changed at (5, 2) shows at canvas (6, 2),
        // inside the clip.
        bitmap->drawAlphaBlend(&context, CRect(2, 1, 13, 7), CPoint(1, 1));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 14; ++x)
            {
                // Outside the clip the expected pixel remains the opaque background.
                std::uint8_t expected[4] = {under(x, y).red, under(x, y).green, under(x, y).blue,
                                            255};
                if (x >= 3 && x < 12 && y >= 2 && y < 6)
                {
                    const CColor s = bitmap->getPixel(x - 2 + 1, y - 1 + 1);
                    // The expectation uses the library's own blend for a single pixel, so this
                    // test shows that the bitmap drawing agrees with it. The formula itself is
                    // checked in the test before.
                    toolkit::blendPixel(expected, s.red, s.green, s.blue, s.alpha);
                }
                EXPECT_EQ(canvas.getPixel(x, y),
                          (CColor{expected[0], expected[1], expected[2], expected[3]}))
                    << x << "," << y;
            }
        bitmap->forget();
    }
}

TEST(CBitmapTest, TransparentDrawLeavesOutTheKeyColourAndBlendsUnlessNoAlpha)
{
    // Key colour, opaque red, and red at alpha 51 (a fifth) over white.
    CBitmap* bitmap = new CBitmap(3, 1);
    bitmap->setPixel(0, 0, kTransparentKeyCColor);
    bitmap->setPixel(1, 0, kRedCColor);
    bitmap->setPixel(2, 0, CColor{255, 0, 0, 51});
    struct Case
    {
        bool noAlpha;
        // Blended at alpha 51, green and blue are (0 × 51 + 255 × 204 + 127) / 255 = 204, while
        // red stays 255.
        CColor translucent;
    };
    const Case cases[] = {
        {true, CColor{255, 0, 0, 51}},       // copied as it is
        {false, CColor{255, 204, 204, 255}}, // blended over the white beneath
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.noAlpha ? "no alpha" : "alpha");
        // Both cases use the same bitmap, so the setting is made anew each time and does not
        // depend on their order.
        bitmap->setNoAlpha(c.noAlpha);
        CCanvas canvas(3, 1, kWhiteCColor);
        CDrawContext context(&canvas);
        bitmap->drawTransparent(&context, CRect(0, 0, 3, 1));
        // The key pixel is skipped in both modes, so the white beneath remains.
        EXPECT_EQ(canvas.getPixel(0, 0), kWhiteCColor);
        EXPECT_EQ(canvas.getPixel(1, 0), kRedCColor);
        EXPECT_EQ(canvas.getPixel(2, 0), c.translucent);
    }
    bitmap->forget();
}

TEST(CBitmapTest, ReferenceCountsAndLiveCount)
{
    // Later counts are compared with this one, so bitmaps alive elsewhere in the process do not
    // matter.
    const std::int32_t before = CBitmap::getLiveCount();
    CBitmap* bitmap = new CBitmap(2, 2);
    EXPECT_EQ(CBitmap::getLiveCount(), before + 1);
    EXPECT_EQ(bitmap->getNbReference(), 1);
    bitmap->remember();
    EXPECT_EQ(bitmap->getNbReference(), 2);
    // Only balances remember(), so the bitmap lives on. The next forget() drops the last reference
    // and destroys it, and the pointer must not be used after that.
    bitmap->forget();
    EXPECT_EQ(CBitmap::getLiveCount(), before + 1);
    bitmap->forget();
    EXPECT_EQ(CBitmap::getLiveCount(), before);
}
