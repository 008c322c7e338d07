// Shows RGBA pictures on one X drawable: converts pixels to the screen's format and sends
// them through a shared-memory segment when the server offers MIT-SHM on this machine, else as
// plain put-image requests cut into pieces that fit the server's request limit.
#pragma once

#include "platform/ChildWindow.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

namespace platform::x11
{

struct Libraries;

// Where the red, green and blue bits of a 32-bit screen pixel sit.
struct PixelFormat
{
    std::uint8_t nDepth = 24;
    std::uint8_t nRedShift = 16;
    std::uint8_t nGreenShift = 8;
    std::uint8_t nBlueShift = 0;
    std::uint8_t nRedBits = 8;
    std::uint8_t nGreenBits = 8;
    std::uint8_t nBlueBits = 8;
    // The server wants the bytes of each pixel in the other order than this machine's.
    bool bSwapBytes = false;

    std::uint32_t pack(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const;
    // The format of the screen's default visual; answers false for screens that do not keep
    // true colour in 32 bits per pixel.
    static bool ofScreen(const xcb_setup_t* setup, const xcb_screen_t* screen, PixelFormat& out);
};

class CPicturePresenter
{
public:
    CPicturePresenter() = default;
    ~CPicturePresenter();
    CPicturePresenter(const CPicturePresenter&) = delete;
    CPicturePresenter& operator=(const CPicturePresenter&) = delete;

    // Prepares for a drawable of this size; tries shared memory when `tryShm`.
    void setUp(xcb_connection_t* connection, const PixelFormat& format, std::int32_t width,
               std::int32_t height, bool tryShm);
    // Frees the shared-memory segment (detached from the server while the connection works).
    void release();
    bool usesSharedMemory() const { return m_pShared != nullptr; }

    // Sends `area` of `picture` to the same place of `drawable`.
    void put(xcb_drawable_t drawable, xcb_gcontext_t gc, const WindowImage& picture,
             const WindowArea& area);

private:
    void attachSharedMemory();
    void convertRows(const WindowImage& picture, const WindowArea& area, std::uint32_t* out,
                     std::int32_t outPixelsPerRow) const;

    // The X11 libraries' functions, set with the connection.
    const Libraries* m_pX11 = nullptr;
    xcb_connection_t* m_pConnection = nullptr;
    PixelFormat m_format;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    std::uint32_t m_nMaxRequestBytes = 0;
    xcb_shm_seg_t m_segment = 0;
    std::uint32_t* m_pShared = nullptr;
    std::vector<std::uint32_t> m_scratch;
};

} // namespace platform::x11
