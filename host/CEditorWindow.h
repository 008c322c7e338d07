// The top-level window that undulo-host gives a plug-in's editor, titled and of the editor's
// size (the user cannot resize it; the editor can): it tells when the window manager asks to
// close it or the display was lost, and its picture can be saved as PNG.
// host/posix makes it on X11, on an XCB connection of its own (the display from DISPLAY);
// host/win32 makes a Win32 window.
#pragma once

#include <cstdint>
#include <string>

struct xcb_connection_t;

class CEditorWindow
{
public:
    // Opens the display and shows the window; throws CHostError when there is no display.
    CEditorWindow(const std::string& title, int width, int height);
    ~CEditorWindow();
    CEditorWindow(const CEditorWindow&) = delete;
    CEditorWindow& operator=(const CEditorWindow&) = delete;

    // The window id as effEditOpen takes it.
    void* getHandle() const;
    // Reads the window's events without waiting; answers false once the window manager asked
    // to close it, the window is gone or the display connection broke.
    bool pollEvents();
    // Whether pollEvents stopped because the connection to the display broke.
    bool hasLostDisplay() const { return m_bLostDisplay; }
    // Gives the window's inside a new size (the editor asked for it); false when it cannot.
    bool resize(int width, int height);
    int getWidth() const { return m_nWidth; }
    int getHeight() const { return m_nHeight; }
    // Saves what the window shows (with the editor inside it) as an RGB PNG; throws CHostError.
    void savePng(const std::string& path) const;

private:
    xcb_connection_t* m_pConnection = nullptr;
    std::uint32_t m_window = 0;
    std::uint32_t m_deleteAtom = 0;
    int m_nWidth;
    int m_nHeight;
    bool m_bOpen = true;
    bool m_bLostDisplay = false;
    void* m_pNativeWindow = nullptr; // the HWND on Windows
};
