/*
 * Keeps a picture as one tightly packed block of RGBA bytes and encodes it as PNG through libpng.
 * Resizing replaces the block and fills it anew, single-pixel access is checked against the
 * bounds, and savePng() writes to disk what encodePng() has built in memory.
 */
#include "toolkit/CCanvas.h"

#include "platform/Png.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CCanvas::CCanvas(std::int32_t width, std::int32_t height, CColor fill)
{
    resize(width, height, fill);
}

void CCanvas::resize(std::int32_t width, std::int32_t height, CColor fill)
{
    m_nWidth = std::max(width, 0);
    m_nHeight = std::max(height, 0);
    // Nothing of the old picture survives, and pointers taken earlier from getPixels() or getRow()
    // may no longer be valid.
    m_pixels.assign(std::size_t(m_nWidth) * m_nHeight * 4, 0);
    clear(fill);
}

void CCanvas::clear(CColor fill)
{
    std::uint8_t* p = m_pixels.data();
    for (std::size_t i = 0, n = m_pixels.size() / 4; i < n; ++i, p += 4)
    {
        p[0] = fill.red;
        p[1] = fill.green;
        p[2] = fill.blue;
        p[3] = fill.alpha;
    }
}

CColor CCanvas::getPixel(std::int32_t x, std::int32_t y) const
{
    // Checked here because getRow() does plain pointer arithmetic without looking at its argument.
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return CColor{0, 0, 0, 0};
    const std::uint8_t* p = getRow(y) + std::size_t(x) * 4;
    return CColor{p[0], p[1], p[2], p[3]};
}

void CCanvas::setPixel(std::int32_t x, std::int32_t y, CColor color)
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return;
    std::uint8_t* p = getRow(y) + std::size_t(x) * 4;
    p[0] = color.red;
    p[1] = color.green;
    p[2] = color.blue;
    p[3] = color.alpha;
}

namespace
{
// Describes the canvas's memory layout to libpng; zeroing the rest leaves its optional fields and
// flags unset.
png_image describe(std::int32_t width, std::int32_t height)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    return image;
}
} // namespace

// `out` is emptied first and again after a failed write, so a false answer never comes with
// partial data.
bool CCanvas::encodePng(std::vector<std::uint8_t>& out) const
{
    out.clear();
    if (m_nWidth <= 0 || m_nHeight <= 0)
        return false;
    const platform::PngFunctions* png = platform::png();
    if (!png)
        return false;
    png_image image = describe(m_nWidth, m_nHeight);
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call does the writing.
    // The row stride of 0 stands for rows without padding.
    if (!png->png_image_write_to_memory(&image, nullptr, &size, 0, m_pixels.data(), 0, nullptr))
        return false;
    out.resize(size);
    if (!png->png_image_write_to_memory(&image, out.data(), &size, 0, m_pixels.data(), 0, nullptr))
    {
        out.clear();
        return false;
    }
    // Trims the buffer to the byte count that the second call reports.
    out.resize(size);
    return true;
}

bool CCanvas::savePng(const std::string& path) const
{
    // Encoded before the file is opened, so a failed encoding does not truncate an existing file.
    std::vector<std::uint8_t> bytes;
    if (!encodePng(bytes))
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first in the expression so that it also happens after a short write. Its
    // result counts because buffered data may fail to reach the disk only then.
    return (std::fclose(file) == 0) && written;
}
