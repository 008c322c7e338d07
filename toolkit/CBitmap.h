// A reference-counted RGBA bitmap decoded from PNG (the library's "PNG" resources by id, or
// bytes and files for tests), drawn into a context plainly, with a key colour or alpha-blended.
//
// Blending is "source over destination" with straight alpha, per channel in integers:
//   a   = source alpha × global alpha / 255
//   out = (source × a + destination × (255 − a) + 127) / 255
//   outAlpha = a + destinationAlpha × (255 − a) / 255 (rounded the same way)
#pragma once

#include "toolkit/CColor.h"
#include "toolkit/CPoint.h"
#include "toolkit/CRect.h"
#include "toolkit/CReferenceCounter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CDrawContext;

class CBitmap : public CReferenceCounter
{
public:
    // Decodes the library's PNG resource `resourceId`; an unknown id or bad data gives an
    // empty bitmap (width and height 0, isLoaded false).
    explicit CBitmap(std::int32_t resourceId);
    // Decodes PNG bytes.
    CBitmap(const void* pngData, std::size_t size);
    // A blank bitmap of the given size, every pixel transparent black.
    CBitmap(std::int32_t width, std::int32_t height);
    ~CBitmap() override;

    // Reads a PNG file; an empty bitmap when it cannot be read.
    static CBitmap* fromFile(const std::string& path);

    // The size of a PNG from its header alone, without decoding the pixels: answers false, with
    // width and height 0, for data that the decoder would refuse before reading the pixels (no
    // PNG, a damaged header, a size beyond the decoder's limits) or an unknown resource id.
    static bool readSize(const void* pngData, std::size_t size, std::int32_t& width,
                         std::int32_t& height);
    static bool readSize(std::int32_t resourceId, std::int32_t& width, std::int32_t& height);

    bool isLoaded() const { return m_nWidth > 0 && m_nHeight > 0; }
    std::int32_t getWidth() const { return m_nWidth; }
    std::int32_t getHeight() const { return m_nHeight; }
    // The resource id it was loaded from, or -1.
    std::int32_t getResourceId() const { return m_nResourceId; }

    // With no-alpha set, draw() copies pixels as they are; otherwise it blends by their alpha.
    void setNoAlpha(bool noAlpha) { m_bNoAlpha = noAlpha; }
    bool getNoAlpha() const { return m_bNoAlpha; }
    // The key colour that drawTransparent leaves out (magenta by default).
    void setTransparentColor(CColor color) { m_transparentColor = color; }
    CColor getTransparentColor() const { return m_transparentColor; }

    // Each draws the bitmap's pixels from `offset` (in the bitmap) into `rect` (in the context's
    // coordinates), clipped to the rectangle, the bitmap and the context's clip.
    void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint());
    // As draw (so blending by alpha unless no-alpha is set), leaving out pixels of the key colour.
    void drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint());
    // Always blends by the pixels' alpha, scaled by `alpha` (255 = as they are).
    void drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(),
                        std::uint8_t alpha = 255);

    // True when every pixel has alpha 255, so that blending it equals copying it.
    bool isOpaque() const;

    CColor getPixel(std::int32_t x, std::int32_t y) const;
    void setPixel(std::int32_t x, std::int32_t y, CColor color);
    // Rows of width × 4 bytes (R, G, B, A), top row first.
    const std::uint8_t* getPixels() const { return m_pixels.data(); }

    // Test hook: how many bitmaps exist right now in the process.
    static std::int32_t getLiveCount();

private:
    bool decode(const void* pngData, std::size_t size);

    std::int32_t m_nResourceId = -1;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    bool m_bNoAlpha = true;
    CColor m_transparentColor = kTransparentKeyCColor;
    std::vector<std::uint8_t> m_pixels;
    // isOpaque's answer once known: -1 unknown, 0 no, 1 yes. Pixels written make it unknown.
    mutable std::int8_t m_nOpaque = -1;
};
