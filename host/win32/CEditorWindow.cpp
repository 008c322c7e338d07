/*
 * Opens a top-level window whose client area belongs to the editor, and can save that area as a
 * PNG. The window procedure knows the object only through a pointer to m_bOpen kept in the
 * window's user data, so the object must not move while the window exists. A close request clears
 * the flag, pollEvents returns it, and the destructor destroys the window. Windows ties a window
 * to the thread that created it, so polling and destruction belong on that thread.
 */
#include "host/CEditorWindow.h"

#include "host/CHostError.h"
#include "host/PngFile.h"
#include "host/win32/WideText.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr wchar_t kClassName[] = L"UnduloHostEditorWindow";
// A caption and a close box, no sizing border: only the editor changes the size; the client
// area is the editor's.
constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
// The largest side a window takes here.
constexpr int kMaxSide = 32767;

// A close request only marks the window; pollEvents reports it and the destructor destroys it.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE)
    {
        // Null until the constructor has stored the pointer; a close before that is swallowed.
        if (auto* open = reinterpret_cast<bool*>(::GetWindowLongPtrW(window, GWLP_USERDATA)))
            *open = false;
        // Passing WM_CLOSE on would make DefWindowProcW destroy the window while the object still
        // uses its handle.
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}
} // namespace

CEditorWindow::CEditorWindow(const std::string& title, int width, int height)
    : m_nWidth(width > 0 ? width : 1), m_nHeight(height > 0 ? height : 1)
{
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    ::RegisterClassExW(&windowClass); // fails harmlessly when already registered
    // The rectangle starts as the client area and grows outwards, so left and top turn negative.
    // With borders of 8 and a top of 31, 400 x 300 becomes {-8, -31, 408, 308}: an outer size of
    // 416 x 339.
    RECT frame{0, 0, m_nWidth, m_nHeight};
    ::AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
    HWND window = ::CreateWindowExW(0, kClassName, toWide(title).c_str(), kWindowStyle,
                                    CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                                    frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    if (!window)
        throw CHostError("cannot open a window for the editor");
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_bOpen));
    ::ShowWindow(window, SW_SHOWNORMAL);
    ::UpdateWindow(window);
    m_pNativeWindow = window;
}

CEditorWindow::~CEditorWindow()
{
    if (m_pNativeWindow)
        ::DestroyWindow(static_cast<HWND>(m_pNativeWindow));
}

void* CEditorWindow::getHandle() const
{
    return m_pNativeWindow;
}

// Every message of this thread, the editor's child window included.
bool CEditorWindow::pollEvents()
{
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // Dispatching can destroy the window without a WM_CLOSE, which would leave the flag set.
    if (!::IsWindow(static_cast<HWND>(m_pNativeWindow)))
        m_bOpen = false;
    return m_bOpen;
}

bool CEditorWindow::resize(int width, int height)
{
    // Refused sizes leave the window and the stored size as they were.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    RECT frame{0, 0, width, height};
    ::AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
    if (!::SetWindowPos(static_cast<HWND>(m_pNativeWindow), nullptr, 0, 0, frame.right - frame.left,
                        frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE))
        return false;
    // Stored only once the system has accepted the change, because savePng sizes its bitmap from
    // these.
    m_nWidth = width;
    m_nHeight = height;
    return true;
}

void CEditorWindow::savePng(const std::string& path) const
{
    HWND window = static_cast<HWND>(m_pNativeWindow);
    HDC screen = ::GetDC(window);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = m_nWidth;
    info.bmiHeader.biHeight = -m_nHeight; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool copied = false;
    if (bitmap)
    {
        HGDIOBJ previous = ::SelectObject(memory, bitmap);
        // What the client area shows, child windows included.
        copied = ::BitBlt(memory, 0, 0, m_nWidth, m_nHeight, screen, 0, 0, SRCCOPY) != 0;
        ::GdiFlush();
        ::SelectObject(memory, previous);
    }
    // Widened before multiplying, so the byte count is not computed in int.
    std::vector<std::uint8_t> rgb(std::size_t(m_nWidth) * m_nHeight * 3);
    if (copied)
    {
        // Blue, green, red, unused: one 32-bit pixel each.
        const auto* pixels = static_cast<const std::uint8_t*>(bits);
        // One running index is enough: rows of 32-bit pixels have no padding between them.
        for (int i = 0; i < m_nWidth * m_nHeight; ++i)
        {
            // Swaps blue and red: pixel 2 takes bytes 10, 9, 8 of the bitmap into bytes 6, 7, 8 of
            // rgb.
            rgb[std::size_t(i) * 3] = pixels[std::size_t(i) * 4 + 2];
            rgb[std::size_t(i) * 3 + 1] = pixels[std::size_t(i) * 4 + 1];
            rgb[std::size_t(i) * 3 + 2] = pixels[std::size_t(i) * 4];
        }
    }
    if (bitmap)
        ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, screen);
    // Checked after the GDI objects are released, since throwing earlier would skip that.
    if (!copied)
        throw CHostError("cannot read the editor window's picture");

    writeRgbPng(path, rgb, m_nWidth, m_nHeight);
}
