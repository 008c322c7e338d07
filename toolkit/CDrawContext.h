// Drawing onto a CCanvas: rectangles, lines, points, ellipses, bitmap blits and text, in the
// current frame (line) colour, fill colour, font colour, line width and font, limited to a clip
// rectangle stack. Coordinates are the context's own: `offset` is added to every coordinate
// before it reaches the canvas (containers move it so that their children draw in their own
// coordinates); clip rectangles are given in context coordinates too.
#pragma once

#include "toolkit/CCanvas.h"
#include "toolkit/CColor.h"
#include "toolkit/CFontDesc.h"
#include "toolkit/CPoint.h"
#include "toolkit/CRect.h"
#include "toolkit/ToolkitTypes.h"

#include <cstdint>

class CDrawContext
{
public:
    // Draws on `canvas`, which must outlive the context.
    explicit CDrawContext(CCanvas* canvas);

    CCanvas* getCanvas() const { return m_pCanvas; }

    // Translation from context to canvas coordinates.
    void setOffset(const CPoint& offset) { m_offset = offset; }
    const CPoint& getOffset() const { return m_offset; }
    void moveOffset(CCoord dx, CCoord dy) { m_offset.offset(dx, dy); }

    // Clipping. setClipRect replaces the current clip (limited to the canvas); pushClipRect
    // intersects the current one with `rect` and saves the old one for popClipRect; resetClipRect
    // clips to the whole canvas and empties the stack.
    void setClipRect(const CRect& rect);
    CRect getClipRect() const;
    void resetClipRect();
    void pushClipRect(const CRect& rect);
    void popClipRect();

    void setFrameColor(CColor color) { m_frameColor = color; }
    CColor getFrameColor() const { return m_frameColor; }
    void setFillColor(CColor color) { m_fillColor = color; }
    CColor getFillColor() const { return m_fillColor; }
    void setFontColor(CColor color) { m_fontColor = color; }
    CColor getFontColor() const { return m_fontColor; }
    void setLineWidth(CCoord width) { m_nLineWidth = width < 1 ? 1 : width; }
    CCoord getLineWidth() const { return m_nLineWidth; }

    void setFont(const CFontDesc& font) { m_font = font; }
    // A standard font; `size` (pixels) and `style` replace its own when not 0.
    void setFont(CFont id, std::int32_t size = 0, std::int32_t style = 0);
    const CFontDesc& getFont() const { return m_font; }

    // Lines in the frame colour and line width, from the pen position (moveTo) or between two
    // points; both end points are drawn.
    void moveTo(const CPoint& point) { m_penPosition = point; }
    void lineTo(const CPoint& point);
    void drawLine(const CPoint& from, const CPoint& to);
    const CPoint& getPenPosition() const { return m_penPosition; }
    // One pixel in `color`.
    void drawPoint(const CPoint& point, CColor color);

    // Rectangles: stroked draws a frame of line width inside `rect` in the frame colour; filled
    // fills `rect` in the fill colour. Colours with alpha below 255 are blended.
    void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked);
    void fillRect(const CRect& rect) { drawRect(rect, kDrawFilled); }
    // The ellipse inscribed in `rect`, stroked and/or filled as for rectangles.
    void drawEllipse(const CRect& rect, CDrawStyle style = kDrawStroked);

    // Text (UTF-8) in the current font and font colour, centred vertically in `rect` and
    // aligned horizontally; clipped to `rect`. Anti-aliased coverage is blended in the colour.
    // With `opaque` the rectangle is filled in the fill colour first.
    void drawString(const char* text, const CRect& rect, bool opaque = false,
                    CHoriTxtAlign align = kCenterText);
    // Width in pixels of `text` in the current font.
    CCoord getStringWidth(const char* text);

    // Canvas-level primitives used by bitmaps and text, in canvas coordinates, clipped.
    // Blends `color` into one pixel with the extra coverage `coverage` (0 to 255).
    void blendCanvasPixel(CCoord x, CCoord y, CColor color, std::uint8_t coverage = 255);
    void setCanvasPixel(CCoord x, CCoord y, CColor color);
    // The clip in canvas coordinates.
    const CRect& getCanvasClip() const { return m_clip; }
    // Context to canvas coordinates.
    CRect toCanvas(const CRect& rect) const;

private:
    void fillCanvasRect(const CRect& canvasRect, CColor color);
    void plotThick(CCoord x, CCoord y, CColor color);

    static constexpr int kMaxClipDepth = 32;

    CCanvas* m_pCanvas;
    CPoint m_offset;
    CRect m_clip;
    CRect m_clipStack[kMaxClipDepth];
    int m_nClipDepth = 0;
    CColor m_frameColor = kBlackCColor;
    CColor m_fillColor = kWhiteCColor;
    CColor m_fontColor = kBlackCColor;
    CCoord m_nLineWidth = 1;
    CFontDesc m_font;
    CPoint m_penPosition;
};
