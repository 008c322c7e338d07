/*
 * Turns drawing calls in context coordinates into pixel writes on the canvas. Public shapes first
 * add the offset, then pass canvas coordinates to blendCanvasPixel or fillCanvasRect, which apply
 * the clip and blend by alpha. Text takes its own path: drawString decodes UTF-8, fetches glyph
 * coverage from CFontCache and blends into the canvas rows directly, doing its own clipping. The
 * clip is stored in canvas coordinates, so moving the offset later does not shift a clip already
 * set.
 */
#include "toolkit/CDrawContext.h"

#include "toolkit/CFontCache.h"
#include "toolkit/PixelBlend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Decodes one UTF-8 sequence at `p`, advancing it; malformed bytes give U+FFFD.
char32_t nextCodepoint(const unsigned char*& p)
{
    // The caller must make sure that `p` is not at the terminating zero, because one byte is
    // consumed unconditionally.
    const unsigned c = *p++;
    if (c < 0x80)
        return c;
    int extra = 0;
    char32_t value = 0;
    if ((c & 0xe0) == 0xc0)
    {
        extra = 1;
        value = c & 0x1f;
    }
    else if ((c & 0xf0) == 0xe0)
    {
        extra = 2;
        value = c & 0x0f;
    }
    else if ((c & 0xf8) == 0xf0)
    {
        extra = 3;
        value = c & 0x07;
    }
    else
        return 0xfffd;
    for (int i = 0; i < extra; ++i)
    {
        // The terminating zero fails this test too, so a sequence cut short does not read past the
        // string. The byte that fails is not consumed and starts the next decode.
        if ((*p & 0xc0) != 0x80)
            return 0xfffd;
        // Each continuation byte adds six bits: E2 82 AC starts with 0x02, becomes 0x82 and then
        // 0x20AC, the euro sign.
        value = (value << 6) | (*p++ & 0x3f);
    }
    return value > 0x10ffff ? 0xfffd : value;
}
} // namespace

CDrawContext::CDrawContext(CCanvas* canvas) : m_pCanvas(canvas)
{
    resetClipRect();
}

CRect CDrawContext::toCanvas(const CRect& rect) const
{
    CRect r = rect;
    return r.offset(m_offset);
}

void CDrawContext::setClipRect(const CRect& rect)
{
    // The saved clips are left alone, so a later popClipRect still restores the clip from before
    // its push.
    m_clip = toCanvas(rect);
    if (m_pCanvas)
        m_clip.bound(m_pCanvas->getBounds());
    else
        m_clip = CRect();
}

CRect CDrawContext::getClipRect() const
{
    CRect r = m_clip;
    return r.offset(-m_offset.x, -m_offset.y);
}

void CDrawContext::resetClipRect()
{
    m_nClipDepth = 0;
    m_clip = m_pCanvas ? m_pCanvas->getBounds() : CRect();
}

void CDrawContext::pushClipRect(const CRect& rect)
{
    // Pushes beyond the 32 stored levels are still counted so that pops stay paired with them.
    // Popping such a level leaves the clip as it is; the wider one returns with the first stored
    // level.
    if (m_nClipDepth < kMaxClipDepth)
        m_clipStack[m_nClipDepth] = m_clip;
    ++m_nClipDepth;
    m_clip.bound(toCanvas(rect));
}

void CDrawContext::popClipRect()
{
    if (m_nClipDepth <= 0)
        return;
    --m_nClipDepth;
    if (m_nClipDepth < kMaxClipDepth)
        m_clip = m_clipStack[m_nClipDepth];
}

void CDrawContext::setFont(CFont id, std::int32_t size, std::int32_t style)
{
    m_font = CFontDesc::getStandardFont(id);
    if (size)
        m_font.setSize(size);
    if (style)
        m_font.setStyle(style);
}

void CDrawContext::setCanvasPixel(CCoord x, CCoord y, CColor color)
{
    // Overwrites the pixel, alpha included, instead of blending as blendCanvasPixel does.
    if (m_clip.pointInside(CPoint(x, y)) && m_pCanvas)
        m_pCanvas->setPixel(x, y, color);
}

void CDrawContext::blendCanvasPixel(CCoord x, CCoord y, CColor color, std::uint8_t coverage)
{
    // The canvas bounds are tested as well as the clip because the write below goes straight into
    // row memory.
    if (!m_pCanvas || !m_clip.pointInside(CPoint(x, y)) ||
        !m_pCanvas->getBounds().pointInside(CPoint(x, y)))
        return;
    const unsigned a = coverage >= 255 ? color.alpha : toolkit::mul255(color.alpha, coverage);
    toolkit::blendPixel(m_pCanvas->getRow(y) + std::size_t(x) * 4, color.red, color.green,
                        color.blue, a);
}

void CDrawContext::fillCanvasRect(const CRect& canvasRect, CColor color)
{
    if (!m_pCanvas || color.alpha == 0)
        return;
    CRect area = canvasRect.intersect(m_clip);
    area.bound(m_pCanvas->getBounds());
    if (area.isEmpty())
        return;
    // Four bytes per pixel: an area from x = 2 to 5 covers 3 pixels, so 12 bytes per row.
    const std::size_t rowBytes = std::size_t(area.right - area.left) * 4;
    if (color.alpha == 255)
    {
        // An opaque colour replaces what is there: the first row is filled, the others copy it.
        std::uint8_t* first = m_pCanvas->getRow(area.top) + std::size_t(area.left) * 4;
        const std::uint8_t pixel[4] = {color.red, color.green, color.blue, 255};
        for (std::size_t i = 0; i < rowBytes; i += 4)
            std::memcpy(first + i, pixel, 4);
        for (CCoord y = area.top + 1; y < area.bottom; ++y)
            std::memcpy(m_pCanvas->getRow(y) + std::size_t(area.left) * 4, first, rowBytes);
        return;
    }
    for (CCoord y = area.top; y < area.bottom; ++y)
    {
        std::uint8_t* d = m_pCanvas->getRow(y) + std::size_t(area.left) * 4;
        for (CCoord x = area.left; x < area.right; ++x, d += 4)
            toolkit::blendPixel(d, color.red, color.green, color.blue, color.alpha);
    }
}

void CDrawContext::plotThick(CCoord x, CCoord y, CColor color)
{
    if (m_nLineWidth <= 1)
    {
        blendCanvasPixel(x, y, color);
        return;
    }
    // An odd width is centred on the point, an even one reaches one pixel further right and down:
    // width 3 covers x-1 to x+1, width 4 covers x-1 to x+2.
    const CCoord before = (m_nLineWidth - 1) / 2;
    fillCanvasRect(
        CRect(x - before, y - before, x - before + m_nLineWidth, y - before + m_nLineWidth), color);
}

void CDrawContext::drawLine(const CPoint& from, const CPoint& to)
{
    CCoord x0 = from.x + m_offset.x, y0 = from.y + m_offset.y;
    const CCoord x1 = to.x + m_offset.x, y1 = to.y + m_offset.y;
    // Integer Bresenham for all directions. dy is kept negative, so `error` holds the balance of
    // both axes in one number.
    const CCoord dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const CCoord sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    CCoord error = dx + dy;
    for (;;)
    {
        plotThick(x0, y0, m_frameColor);
        if (x0 == x1 && y0 == y1)
            break;
        // Both tests must use the same doubled error from before either update. From (0,0) to
        // (3,1), dx = 3, dy = -1 and error starts at 2; the points drawn are (0,0), (1,0), (2,1)
        // and (3,1).
        const CCoord e2 = 2 * error;
        if (e2 >= dy)
        {
            error += dy;
            x0 += sx;
        }
        if (e2 <= dx)
        {
            error += dx;
            y0 += sy;
        }
    }
    // The pen is kept in context coordinates, without the offset, so lineTo can continue from
    // here.
    m_penPosition = to;
}

void CDrawContext::lineTo(const CPoint& point)
{
    drawLine(m_penPosition, point);
}

void CDrawContext::drawPoint(const CPoint& point, CColor color)
{
    blendCanvasPixel(point.x + m_offset.x, point.y + m_offset.y, color);
}

void CDrawContext::drawRect(const CRect& rect, CDrawStyle style)
{
    CRect r = toCanvas(rect);
    r.normalize();
    if (style == kDrawFilled || style == kDrawFilledAndStroked)
        fillCanvasRect(r, m_fillColor);
    if (style == kDrawStroked || style == kDrawFilledAndStroked)
    {
        // The frame is no thicker than the shorter side, but at least one pixel.
        const CCoord w =
            std::min(m_nLineWidth, std::max<CCoord>(1, std::min(r.width(), r.height())));
        fillCanvasRect(CRect(r.left, r.top, r.right, r.top + w), m_frameColor);
        // The bottom band starts no higher than the end of the top one, so a translucent colour is
        // not blended twice. With height 5 and w = 3, the top takes rows 0 to 2 and the bottom
        // rows 3 and 4.
        fillCanvasRect(CRect(r.left, std::max(r.top + w, r.bottom - w), r.right, r.bottom),
                       m_frameColor);
        fillCanvasRect(CRect(r.left, r.top + w, r.left + w, r.bottom - w), m_frameColor);
        fillCanvasRect(CRect(std::max(r.left + w, r.right - w), r.top + w, r.right, r.bottom - w),
                       m_frameColor);
    }
}

void CDrawContext::drawEllipse(const CRect& rect, CDrawStyle style)
{
    CRect r = toCanvas(rect);
    r.normalize();
    if (r.isEmpty())
        return;
    const double cx = (r.left + r.right) * 0.5, cy = (r.top + r.bottom) * 0.5;
    const double rx = r.width() * 0.5, ry = r.height() * 0.5;
    const double irx = rx - m_nLineWidth, iry = ry - m_nLineWidth;
    const bool fill = style == kDrawFilled || style == kDrawFilledAndStroked;
    const bool stroke = style == kDrawStroked || style == kDrawFilledAndStroked;
    for (CCoord y = r.top; y < r.bottom; ++y)
    {
        for (CCoord x = r.left; x < r.right; ++x)
        {
            // Pixels are judged at their centres, hence the 0.5. In a 10 by 10 rectangle at the
            // origin, pixel (0,5) gives px = -4.5 and py = 0.5, a sum of 0.82, so it is inside.
            const double px = x + 0.5 - cx, py = y + 0.5 - cy;
            if ((px * px) / (rx * rx) + (py * py) / (ry * ry) > 1.0)
                continue;
            // When the line width reaches either radius there is no inner ellipse, and the stroke
            // covers the whole shape. Each pixel takes either stroke or fill, so the fill does not
            // show through a translucent frame colour.
            const bool inner =
                irx > 0 && iry > 0 && (px * px) / (irx * irx) + (py * py) / (iry * iry) <= 1.0;
            if (stroke && !inner)
                blendCanvasPixel(x, y, m_frameColor);
            else if (fill)
                blendCanvasPixel(x, y, m_fillColor);
        }
    }
}

CCoord CDrawContext::getStringWidth(const char* text)
{
    if (!text)
        return 0;
    CFontCache& cache = CFontCache::instance();
    const std::int32_t face = cache.findFace(m_font);
    CCoord width = 0;
    for (auto p = reinterpret_cast<const unsigned char*>(text); *p;)
    {
        const char32_t c = nextCodepoint(p);
        // The width is the plain sum of the advances, without kerning; drawString moves its pen
        // the same way, so alignment matches what is drawn.
        if (const CFontCache::Glyph* glyph = cache.getGlyph(face, m_font.getSize(), c))
            width += glyph->advance;
    }
    return width;
}

void CDrawContext::drawString(const char* text, const CRect& rect, bool opaque, CHoriTxtAlign align)
{
    // Filled before the text is checked, so an empty or null string still clears the rectangle.
    if (opaque)
        fillRect(rect);
    if (!text || !*text || !m_pCanvas)
        return;
    CFontCache& cache = CFontCache::instance();
    const std::int32_t face = cache.findFace(m_font);
    CFontCache::Metrics metrics;
    if (!cache.getMetrics(face, m_font.getSize(), metrics))
        return;
    const CRect box = toCanvas(rect);
    CRect clip = box.intersect(m_clip);
    clip.bound(m_pCanvas->getBounds());
    if (clip.isEmpty())
        return;

    const CCoord width = getStringWidth(text);
    CCoord penX = box.left;
    // Text wider than the box gives a negative shift: width 80 in a box of 50 starts 15 pixels
    // left of it, and the clip trims both ends.
    if (align == kCenterText)
        penX = box.left + (box.width() - width) / 2;
    else if (align == kRightText)
        penX = box.right - width;
    // Centres the line height, then goes down by the ascent: height 20 with ascent 12 and descent
    // 4 puts the baseline 14 below the top.
    const CCoord baseline =
        box.top + (box.height() - (metrics.ascent + metrics.descent)) / 2 + metrics.ascent;

    for (auto p = reinterpret_cast<const unsigned char*>(text); *p;)
    {
        const char32_t c = nextCodepoint(p);
        const CFontCache::Glyph* glyph = cache.getGlyph(face, m_font.getSize(), c);
        if (!glyph)
            continue;
        // `left` runs rightwards from the pen and `top` upwards from the baseline, hence the
        // subtraction.
        const CCoord gx = penX + glyph->left, gy = baseline - glyph->top;
        for (std::int32_t row = 0; row < glyph->rows; ++row)
        {
            const CCoord y = gy + row;
            // These row and column tests are what keeps the direct writes inside the canvas, since
            // `clip` was limited to its bounds.
            if (y < clip.top || y >= clip.bottom)
                continue;
            const std::uint8_t* coverage = glyph->coverage.data() + std::size_t(row) * glyph->width;
            std::uint8_t* line = m_pCanvas->getRow(y);
            for (std::int32_t col = 0; col < glyph->width; ++col)
            {
                const CCoord x = gx + col;
                if (x < clip.left || x >= clip.right || coverage[col] == 0)
                    continue;
                const unsigned a = toolkit::mul255(m_fontColor.alpha, coverage[col]);
                toolkit::blendPixel(line + std::size_t(x) * 4, m_fontColor.red, m_fontColor.green,
                                    m_fontColor.blue, a);
            }
        }
        penX += glyph->advance;
    }
}
