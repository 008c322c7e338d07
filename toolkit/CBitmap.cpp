/*
 * Turns PNG data into rows of straight RGBA bytes and paints them into a context's canvas. The
 * resource and memory constructors go through decode(), which leaves an empty bitmap on failure;
 * drawing such a bitmap does nothing, so callers need no check of their own. The three draw
 * methods only choose a mode and a strength, and blit() does the clipping and the pixel work for
 * them. The cached answer of isOpaque() lets blit() replace blending by copying, so code that
 * changes pixels has to reset that cache.
 */
#include "toolkit/CBitmap.h"

#include "platform/Module.h"
#include "platform/Png.h"
#include "platform/Resources.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/PixelBlend.h"
#include "toolkit/PngHeader.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace
{
// Raised in the constructors even when decoding fails, so empty bitmaps count too. Atomic, so that
// bitmaps may come and go on several threads.
std::atomic<std::int32_t> g_nLiveBitmaps{0};

// Bitmaps larger than this are refused: a damaged header must not ask for gigabytes.
constexpr png_uint_32 kMaxSide = 16384;
// 16,777,216 pixels, or 64 MiB at four bytes each: 16384 × 1024 just passes, 16384 × 1025 does
// not, although both sides are within kMaxSide.
constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 24;

// Takes 64-bit values so that the product cannot wrap around and slip under the limit.
bool acceptableSize(std::uint64_t width, std::uint64_t height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           width * height <= kMaxPixels;
}

// draw() uses Copy or Blend and drawTransparent() KeyColor or KeyColorBlend, the first of each
// pair when no-alpha is set; drawAlphaBlend() uses Blend.
enum class BlitMode
{
    Copy,
    KeyColor,
    // Leaves out the key colour and blends the other pixels by their alpha.
    KeyColorBlend,
    Blend,
};
} // namespace

// The id is kept even when the resource is missing or damaged, so getResourceId() does not tell
// whether loading worked; isLoaded() does.
CBitmap::CBitmap(std::int32_t resourceId) : m_nResourceId(resourceId)
{
    ++g_nLiveBitmaps;
    platform::ResourceData data;
    if (platform::findResource(platform::getModuleHandle(), "PNG", resourceId, data))
        decode(data.bytes, data.size);
}

CBitmap::CBitmap(const void* pngData, std::size_t size)
{
    ++g_nLiveBitmaps;
    decode(pngData, size);
}

CBitmap::CBitmap(std::int32_t width, std::int32_t height)
{
    ++g_nLiveBitmaps;
    // A zero, negative or overlong side leaves the bitmap at its initial 0 × 0. The sign is tested
    // before the casts, which would turn a negative side into a huge one.
    if (width > 0 && height > 0 && png_uint_32(width) <= kMaxSide &&
        png_uint_32(height) <= kMaxSide)
    {
        m_nWidth = width;
        m_nHeight = height;
        m_pixels.assign(std::size_t(width) * height * 4, 0);
    }
}

CBitmap::~CBitmap()
{
    --g_nLiveBitmaps;
}

std::int32_t CBitmap::getLiveCount()
{
    return g_nLiveBitmaps.load();
}

// The result is never null: a file that cannot be opened leaves no bytes, which decode() refuses,
// and the caller gets an empty bitmap.
CBitmap* CBitmap::fromFile(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb"))
    {
        std::uint8_t chunk[65536];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(file);
    }
    return new CBitmap(bytes.data(), bytes.size());
}

namespace
{
// Reads the signature and the chunks before the first image data into `image`; false (with
// nothing left to free) for no PNG, a damaged header, a size beyond the limits or no libpng.
bool beginRead(const platform::PngFunctions& png, png_image& image, const void* pngData,
               std::size_t size)
{
    // libpng's simplified API expects a zeroed structure with the version filled in before the
    // first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!pngData || size == 0 || !png.png_image_begin_read_from_memory(&image, pngData, size))
        return false;
    if (!acceptableSize(image.width, image.height))
    {
        // A successful begin has allocated reading state inside `image`, so a refusal after it
        // must release that state.
        png.png_image_free(&image);
        return false;
    }
    return true;
}
} // namespace

bool CBitmap::readSize(const void* pngData, std::size_t size, std::int32_t& width,
                       std::int32_t& height)
{
    // Zeroed first, so that each refusal below reports 0 × 0.
    width = height = 0;
    std::uint32_t headerWidth = 0, headerHeight = 0;
    if (!readPngHeaderSize(pngData, size, headerWidth, headerHeight) ||
        !acceptableSize(headerWidth, headerHeight))
        return false;
    width = static_cast<std::int32_t>(headerWidth);
    height = static_cast<std::int32_t>(headerHeight);
    return true;
}

bool CBitmap::readSize(std::int32_t resourceId, std::int32_t& width, std::int32_t& height)
{
    platform::ResourceData data;
    if (!platform::findResource(platform::getModuleHandle(), "PNG", resourceId, data))
    {
        width = height = 0;
        return false;
    }
    return readSize(data.bytes, data.size, width, height);
}

// Resets the bitmap first and fills the members only after a complete read, so a failure at any
// step leaves it empty rather than half decoded.
bool CBitmap::decode(const void* pngData, std::size_t size)
{
    m_nWidth = m_nHeight = 0;
    m_pixels.clear();
    m_nOpaque = -1;
    const platform::PngFunctions* png = platform::png();
    png_image image;
    if (!png || !beginRead(*png, image, pngData, size))
        return false;
    // Makes libpng convert whatever the file stores to 8-bit RGBA. It must be set before
    // PNG_IMAGE_SIZE, which works out the buffer size from the format.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png->png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    {
        png->png_image_free(&image);
        return false;
    }
    // The casts lose nothing, as beginRead() has limited both sides to 16384. A successful finish
    // has already released libpng's state.
    m_nWidth = static_cast<std::int32_t>(image.width);
    m_nHeight = static_cast<std::int32_t>(image.height);
    m_pixels = std::move(pixels);
    return true;
}

CColor CBitmap::getPixel(std::int32_t x, std::int32_t y) const
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return CColor{0, 0, 0, 0};
    // Pixel (3, 2) of a bitmap 10 wide starts at byte (2 × 10 + 3) × 4 = 92.
    const std::uint8_t* p = m_pixels.data() + (std::size_t(y) * m_nWidth + x) * 4;
    return CColor{p[0], p[1], p[2], p[3]};
}

void CBitmap::setPixel(std::int32_t x, std::int32_t y, CColor color)
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return;
    std::uint8_t* p = m_pixels.data() + (std::size_t(y) * m_nWidth + x) * 4;
    // The new alpha may change the answer of isOpaque(), so the cached one is dropped.
    m_nOpaque = -1;
    p[0] = color.red;
    p[1] = color.green;
    p[2] = color.blue;
    p[3] = color.alpha;
}

bool CBitmap::isOpaque() const
{
    // Scans the alpha bytes (3, 7, 11 and so on) on the first call after a change and stops at the
    // first that is not 255. An empty bitmap counts as not opaque.
    if (m_nOpaque < 0)
    {
        bool opaque = isLoaded();
        for (std::size_t i = 3; opaque && i < m_pixels.size(); i += 4)
            opaque = m_pixels[i] == 255;
        m_nOpaque = opaque ? 1 : 0;
    }
    return m_nOpaque == 1;
}

namespace
{
// Blends `count` pixels by their own alpha. Blending an opaque pixel writes it as it is and a
// fully transparent one leaves the destination alone, so opaque runs are copied whole and
// transparent pixels skipped: the same pixels as blending each one, at the cost of a copy.
void blendRow(std::uint8_t* d, const std::uint8_t* s, std::size_t count)
{
    // With alphas 255, 255, 0, 128 the first two pixels go out in one copy, the third is skipped
    // and the fourth is blended.
    std::size_t i = 0;
    while (i < count)
    {
        const std::uint8_t* p = s + i * 4;
        if (p[3] == 255)
        {
            std::size_t end = i + 1;
            while (end < count && s[end * 4 + 3] == 255)
                ++end;
            std::memcpy(d + i * 4, p, (end - i) * 4);
            i = end;
            continue;
        }
        if (p[3] != 0)
            toolkit::blendPixel(d + i * 4, p[0], p[1], p[2], p[3]);
        ++i;
    }
}

// Copies or blends the bitmap's pixels from `offset` into `rect` of the context.
void blit(const CBitmap& bitmap, CDrawContext* context, const CRect& rect, const CPoint& offset,
          BlitMode mode, unsigned globalAlpha, CColor key)
{
    if (!context || !context->getCanvas() || !bitmap.isLoaded() || globalAlpha == 0)
        return;
    CCanvas& canvas = *context->getCanvas();
    const CRect target = context->toCanvas(rect);
    // The part of the bitmap that the offset makes available, placed at the target's corner.
    CRect source(target.left - offset.x, target.top - offset.y,
                 target.left - offset.x + bitmap.getWidth(),
                 target.top - offset.y + bitmap.getHeight());
    // The row pointers below are not checked again, so `area` must lie within both the clip and
    // the bitmap. Example: a 40 × 120 bitmap drawn at canvas (10, 0, 50, 40) with offset (0, 80)
    // gives a source of (10, −80, 50, 40), and canvas row 0 reads bitmap row 0 − (−80) = 80.
    CRect area = target.intersect(context->getCanvasClip());
    area.bound(source);
    if (area.isEmpty())
        return;
    const std::int32_t bw = bitmap.getWidth();
    const std::uint8_t* pixels = bitmap.getPixels();
    // Blending an opaque bitmap at full strength is copying it.
    if (mode == BlitMode::Blend && globalAlpha >= 255 && bitmap.isOpaque())
        mode = BlitMode::Copy;
    for (CCoord y = area.top; y < area.bottom; ++y)
    {
        const std::int32_t sy = y - source.top;
        const std::uint8_t* s = pixels + (std::size_t(sy) * bw + (area.left - source.left)) * 4;
        std::uint8_t* d = canvas.getRow(y) + std::size_t(area.left) * 4;
        const std::size_t count = std::size_t(area.right - area.left);
        switch (mode)
        {
        case BlitMode::Copy:
            std::memcpy(d, s, count * 4);
            break;
        case BlitMode::KeyColor:
            for (std::size_t i = 0; i < count; ++i, s += 4, d += 4)
            {
                // Only red, green and blue are compared; the key's alpha plays no part.
                if (s[0] == key.red && s[1] == key.green && s[2] == key.blue)
                    continue;
                std::memcpy(d, s, 4);
            }
            break;
        case BlitMode::KeyColorBlend:
            for (std::size_t i = 0; i < count; ++i, s += 4, d += 4)
            {
                if (s[0] == key.red && s[1] == key.green && s[2] == key.blue)
                    continue;
                toolkit::blendPixel(d, s[0], s[1], s[2], s[3]);
            }
            break;
        case BlitMode::Blend:
            // blendRow() copies opaque pixels unchanged, which is right only at full strength;
            // below that even they must be blended.
            if (globalAlpha >= 255)
            {
                blendRow(d, s, count);
                break;
            }
            for (std::size_t i = 0; i < count; ++i, s += 4, d += 4)
            {
                // A pixel alpha of 128 at a global alpha of 128 blends with about 64.
                toolkit::blendPixel(d, s[0], s[1], s[2], toolkit::mul255(s[3], globalAlpha));
            }
            break;
        }
    }
}
} // namespace

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset)
{
    // The key colour is passed along but neither of these modes reads it.
    blit(*this, context, rect, offset, m_bNoAlpha ? BlitMode::Copy : BlitMode::Blend, 255,
         m_transparentColor);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset)
{
    blit(*this, context, rect, offset, m_bNoAlpha ? BlitMode::KeyColor : BlitMode::KeyColorBlend,
         255, m_transparentColor);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset,
                             std::uint8_t alpha)
{
    // Ignores the no-alpha setting; an alpha of 0 makes blit() return without drawing.
    blit(*this, context, rect, offset, BlitMode::Blend, alpha, m_transparentColor);
}
