#include "platform/x11/X11Picture.h"

#include "platform/x11/X11Libraries.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace platform::x11
{

namespace
{
// The position of a channel in the pixel: mask 0x00FF0000 gives 16. An empty mask would count 32
// zeros, too far to shift a 32-bit value, so it gives 0.
std::uint8_t lowestBit(std::uint32_t mask)
{
    return mask ? static_cast<std::uint8_t>(std::countr_zero(mask)) : 0;
}

std::uint8_t bitCount(std::uint32_t mask)
{
    return static_cast<std::uint8_t>(std::popcount(mask));
}

// The area limited to the picture and to a drawable of width × height.
WindowArea clipped(const WindowArea& area, const WindowImage& picture, std::int32_t width,
                   std::int32_t height)
{
    // The result may be empty or inverted, and the caller has to test for that. With a picture 100
    // wide and a drawable 16 wide, left -5 and right 20 become 0 and 16.
    WindowArea out;
    out.left = std::max(area.left, 0);
    out.top = std::max(area.top, 0);
    out.right = std::min({area.right, picture.nWidth, width});
    out.bottom = std::min({area.bottom, picture.nHeight, height});
    return out;
}
} // namespace

std::uint32_t PixelFormat::pack(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const
{
    // A channel narrower than 8 bits keeps its top bits: 255 in 5 bits is 31. With 8-bit channels
    // at shifts 16, 8 and 0, the bytes 0x12, 0x34, 0x56 pack to 0x123456, or 0x56341200 when
    // swapped.
    const std::uint32_t pixel = (std::uint32_t(red) >> (8 - nRedBits) << nRedShift) |
                                (std::uint32_t(green) >> (8 - nGreenBits) << nGreenShift) |
                                (std::uint32_t(blue) >> (8 - nBlueBits) << nBlueShift);
    return bSwapBytes ? __builtin_bswap32(pixel) : pixel;
}

bool PixelFormat::ofScreen(const xcb_setup_t* setup, const xcb_screen_t* screen, PixelFormat& out)
{
    const Libraries* lib = libraries();
    if (!lib)
        return false;
    bool thirtyTwoBits = false;
    for (auto formats = lib->xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         lib->xcb_format_next(&formats))
        if (formats.data->depth == screen->root_depth)
            thirtyTwoBits = formats.data->bits_per_pixel == 32;
    if (!thirtyTwoBits)
        return false;
    for (auto depths = lib->xcb_screen_allowed_depths_iterator(screen); depths.rem;
         lib->xcb_depth_next(&depths))
    {
        for (auto visuals = lib->xcb_depth_visuals_iterator(depths.data); visuals.rem;
             lib->xcb_visualtype_next(&visuals))
        {
            const xcb_visualtype_t* visual = visuals.data;
            if (visual->visual_id != screen->root_visual)
                continue;
            if (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR &&
                visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR)
                return false;
            out.nDepth = screen->root_depth;
            out.nRedShift = lowestBit(visual->red_mask);
            out.nGreenShift = lowestBit(visual->green_mask);
            out.nBlueShift = lowestBit(visual->blue_mask);
            out.nRedBits = std::min<std::uint8_t>(bitCount(visual->red_mask), 8);
            out.nGreenBits = std::min<std::uint8_t>(bitCount(visual->green_mask), 8);
            out.nBlueBits = std::min<std::uint8_t>(bitCount(visual->blue_mask), 8);
            const bool littleEndian = std::endian::native == std::endian::little;
            out.bSwapBytes = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != littleEndian;
            return true;
        }
    }
    return false;
}

CPicturePresenter::~CPicturePresenter()
{
    release();
}

void CPicturePresenter::setUp(xcb_connection_t* connection, const PixelFormat& format,
                              std::int32_t width, std::int32_t height, bool tryShm)
{
    release();
    m_pX11 = libraries();
    m_pConnection = m_pX11 ? connection : nullptr;
    if (!m_pConnection)
        return;
    m_format = format;
    m_nWidth = std::max(width, 0);
    m_nHeight = std::max(height, 0);
    m_nMaxRequestBytes = m_pX11->xcb_get_maximum_request_length(connection) * 4u;
    if (tryShm && m_nWidth > 0 && m_nHeight > 0)
        attachSharedMemory();
}

void CPicturePresenter::attachSharedMemory()
{
    const xcb_query_extension_reply_t* extension =
        m_pX11->xcb_get_extension_data(m_pConnection, m_pX11->xcb_shm_id);
    if (!extension || !extension->present)
        return;
    const std::size_t bytes = std::size_t(m_nWidth) * std::size_t(m_nHeight) * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return;
    void* memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1))
    {
        shmctl(id, IPC_RMID, nullptr);
        return;
    }
    const xcb_shm_seg_t segment = m_pX11->xcb_generate_id(m_pConnection);
    xcb_generic_error_t* error = m_pX11->xcb_request_check(
        m_pConnection,
        m_pX11->xcb_shm_attach_checked(m_pConnection, segment, std::uint32_t(id), 1));
    // Marked for removal at once: the segment goes when both sides have detached, however the
    // process or the server ends.
    shmctl(id, IPC_RMID, nullptr);
    if (error || m_pX11->xcb_connection_has_error(m_pConnection))
    {
        // A display on another machine cannot see this machine's memory.
        std::free(error);
        shmdt(memory);
        return;
    }
    m_segment = segment;
    m_pShared = static_cast<std::uint32_t*>(memory);
}

void CPicturePresenter::release()
{
    if (m_pShared)
    {
        if (!m_pX11->xcb_connection_has_error(m_pConnection))
            m_pX11->xcb_shm_detach(m_pConnection, m_segment);
        shmdt(m_pShared);
        m_pShared = nullptr;
        m_segment = 0;
    }
    m_scratch.clear();
    m_scratch.shrink_to_fit();
}

// `out` is where the area's top left pixel goes, not the picture's. The shared path therefore
// passes an offset pointer and the full drawable width, the plain path a tight buffer and the
// area's width. The fourth source byte is ignored.
void CPicturePresenter::convertRows(const WindowImage& picture, const WindowArea& area,
                                    std::uint32_t* out, std::int32_t outPixelsPerRow) const
{
    for (std::int32_t y = area.top; y < area.bottom; ++y)
    {
        const std::uint8_t* source =
            picture.pPixels + std::size_t(y) * std::size_t(picture.nStride) + area.left * 4;
        std::uint32_t* target = out + std::size_t(y - area.top) * std::size_t(outPixelsPerRow);
        for (std::int32_t x = area.left; x < area.right; ++x, source += 4)
            *target++ = m_format.pack(source[0], source[1], source[2]);
    }
}

void CPicturePresenter::put(xcb_drawable_t drawable, xcb_gcontext_t gc, const WindowImage& picture,
                            const WindowArea& wanted)
{
    if (!m_pConnection || !picture.pPixels || m_pX11->xcb_connection_has_error(m_pConnection))
        return;
    const WindowArea area = clipped(wanted, picture, m_nWidth, m_nHeight);
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    const std::int32_t width = area.right - area.left;
    if (m_pShared)
    {
        // The segment mirrors the whole picture, so the server reads the area from its place.
        convertRows(picture, area, m_pShared + std::size_t(area.top) * m_nWidth + area.left,
                    m_nWidth);
        m_pX11->xcb_shm_put_image(
            m_pConnection, drawable, gc, std::uint16_t(m_nWidth), std::uint16_t(m_nHeight),
            std::uint16_t(area.left), std::uint16_t(area.top), std::uint16_t(width),
            std::uint16_t(area.bottom - area.top), std::int16_t(area.left), std::int16_t(area.top),
            m_format.nDepth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_segment, 0);
        return;
    }
    // Plain requests: as many whole rows as one request holds (its header takes 24 bytes).
    const std::uint32_t rowBytes = std::uint32_t(width) * 4;
    const std::uint32_t room = m_nMaxRequestBytes > 64 ? m_nMaxRequestBytes - 64 : 0;
    const std::int32_t rowsPerPiece = std::max<std::int32_t>(std::int32_t(room / rowBytes), 1);
    for (std::int32_t top = area.top; top < area.bottom; top += rowsPerPiece)
    {
        WindowArea piece = area;
        piece.top = top;
        piece.bottom = std::min(top + rowsPerPiece, area.bottom);
        const std::int32_t rows = piece.bottom - piece.top;
        m_scratch.resize(std::size_t(width) * std::size_t(rows));
        convertRows(picture, piece, m_scratch.data(), width);
        m_pX11->xcb_put_image(m_pConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc,
                              std::uint16_t(width), std::uint16_t(rows), std::int16_t(piece.left),
                              std::int16_t(piece.top), 0, m_format.nDepth,
                              std::uint32_t(m_scratch.size() * 4),
                              reinterpret_cast<const std::uint8_t*>(m_scratch.data()));
    }
}

} // namespace platform::x11
