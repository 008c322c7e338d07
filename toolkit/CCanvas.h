// A software RGBA picture (8 bits per channel, straight alpha, rows top to bottom) that draw
// contexts paint into; it can be saved as PNG and its pixels read back.
#pragma once

#include "toolkit/CColor.h"
#include "toolkit/CRect.h"

#include <cstdint>
#include <string>
#include <vector>

class CCanvas
{
public:
    CCanvas() = default;
    CCanvas(std::int32_t width, std::int32_t height, CColor fill = kTransparentCColor);

    // Resizes; every pixel becomes `fill`. Negative sizes count as 0.
    void resize(std::int32_t width, std::int32_t height, CColor fill = kTransparentCColor);
    void clear(CColor fill);

    std::int32_t getWidth() const { return m_nWidth; }
    std::int32_t getHeight() const { return m_nHeight; }
    CRect getBounds() const { return {0, 0, m_nWidth, m_nHeight}; }

    // The pixel at (x, y); transparent black outside the canvas.
    CColor getPixel(std::int32_t x, std::int32_t y) const;
    // Writes one pixel; nothing happens outside the canvas.
    void setPixel(std::int32_t x, std::int32_t y, CColor color);

    // Rows of width × 4 bytes (R, G, B, A), top row first.
    std::uint8_t* getPixels() { return m_pixels.data(); }
    const std::uint8_t* getPixels() const { return m_pixels.data(); }
    std::uint8_t* getRow(std::int32_t y) { return m_pixels.data() + std::size_t(y) * m_nWidth * 4; }
    const std::uint8_t* getRow(std::int32_t y) const
    {
        return m_pixels.data() + std::size_t(y) * m_nWidth * 4;
    }

    // Writes the canvas as an 8-bit RGBA PNG; answers false when the file cannot be written.
    bool savePng(const std::string& path) const;
    // Encodes the canvas as PNG into `out`; answers false on failure.
    bool encodePng(std::vector<std::uint8_t>& out) const;

private:
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    std::vector<std::uint8_t> m_pixels;
};
