/*
 * Opens a top-level X11 window through libxcb functions looked up at run time, for a plug-in
 * editor to put its child window in. The constructor connects, creates and maps the window and
 * waits for the server, so the handle can be used at once. After that the owner calls pollEvents()
 * regularly; it drains the queue and turns false for good once the window is closed or the display
 * is lost. Each object has its own connection, which the destructor closes, and the stored width
 * and height serve both resizing and the picture.
 */
#include "host/CEditorWindow.h"

#include "host/CHostError.h"
#include "host/PngFile.h"
#include "host/posix/XcbFunctions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// The functions, once a window has opened (its constructor checked them).
const XcbFunctions& xcb()
{
    // Dereferences without a check, so nothing may call this before the constructor has found the
    // functions.
    return *findXcbFunctions();
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    const XcbFunctions& x = xcb();
    // The 0 asks the server to create the atom if it does not exist yet. Waiting for the reply
    // costs a round trip for each name.
    xcb_intern_atom_reply_t* reply = x.xcb_intern_atom_reply(
        connection, x.xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // Replies from xcb are allocated with malloc and belong to the caller; free accepts the null
    // of a failed request too.
    std::free(reply);
    return atom;
}

// WM_NORMAL_HINTS with the minimum and the maximum size: the user does not resize the editor.
struct SizeHints
{
    // The property is sent as raw 32-bit items, so the order and width of these fields are fixed:
    // 18 fields of 4 bytes make the 72 bytes, sent as 18 items.
    std::uint32_t flags;
    std::int32_t x, y, width, height, minWidth, minHeight, maxWidth, maxHeight;
    std::int32_t widthStep, heightStep, minAspectX, minAspectY, maxAspectX, maxAspectY;
    std::int32_t baseWidth, baseHeight, gravity;
};
// Window managers heed only the fields whose bit is set in flags, so the others may stay zero.
constexpr std::uint32_t kMinSizeHint = 1 << 4;
constexpr std::uint32_t kMaxSizeHint = 1 << 5;

void setFixedSize(xcb_connection_t* connection, xcb_window_t window, int width, int height)
{
    SizeHints hints{};
    hints.flags = kMinSizeHint | kMaxSizeHint;
    // Equal minimum and maximum leave a single permitted size.
    hints.minWidth = hints.maxWidth = width;
    hints.minHeight = hints.maxHeight = height;
    xcb().xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                              XCB_ATOM_WM_SIZE_HINTS, 32, sizeof(hints) / 4, &hints);
}

// Waits until the server has dealt with every request sent so far.
void sync(xcb_connection_t* connection)
{
    const XcbFunctions& x = xcb();
    // The server handles a connection's requests in order, so a reply to this small one means the
    // earlier ones are done. Waiting for it also sends out whatever is still buffered. The reply
    // itself is of no interest.
    std::free(x.xcb_get_input_focus_reply(connection, x.xcb_get_input_focus(connection), nullptr));
}

// The largest window side X takes.
constexpr int kMaxSide = 32767;
} // namespace

CEditorWindow::CEditorWindow(const std::string& title, int width, int height)
    : m_nWidth(width > 0 ? width : 1), m_nHeight(height > 0 ? height : 1)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        throw CHostError("no display to open the editor on (DISPLAY is not set)");
    // Must come before the first xcb() call, which relies on the functions being there.
    if (!findXcbFunctions())
        throw CHostError("cannot open the display: libxcb.so.1 is not available");
    const XcbFunctions& x = xcb();
    m_pConnection = x.xcb_connect(display, nullptr);
    // xcb_connect returns an object even when it fails, and that object must be released as well.
    // The destructor does not run for a constructor that throws, so it is done here.
    if (x.xcb_connection_has_error(m_pConnection))
    {
        x.xcb_disconnect(m_pConnection);
        throw CHostError(std::string("cannot open the display ") + display);
    }
    xcb_screen_t* screen = x.xcb_setup_roots_iterator(x.xcb_get_setup(m_pConnection)).data;
    m_window = x.xcb_generate_id(m_pConnection);
    // The values must stand in the order of their mask bits, lowest first: background, then
    // events. The structure events bring the destroy notice that pollEvents() looks for.
    const std::uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    x.xcb_create_window(m_pConnection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0,
                        std::uint16_t(m_nWidth), std::uint16_t(m_nHeight), 0,
                        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                        XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);

    const xcb_atom_t utf8 = internAtom(m_pConnection, "UTF8_STRING");
    const xcb_atom_t netName = internAtom(m_pConnection, "_NET_WM_NAME");
    x.xcb_change_property(m_pConnection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME,
                          XCB_ATOM_STRING, 8, std::uint32_t(title.size()), title.data());
    // An atom is zero when its request failed; the title then stays in WM_NAME alone.
    if (utf8 && netName)
        x.xcb_change_property(m_pConnection, XCB_PROP_MODE_REPLACE, m_window, netName, utf8, 8,
                              std::uint32_t(title.size()), title.data());
    // WM_CLASS holds two strings, instance and class, each ended by a zero. sizeof counts the
    // literal's final zero, so 24 bytes are sent.
    const char className[] = "undulo-host\0undulo-host";
    x.xcb_change_property(m_pConnection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS,
                          XCB_ATOM_STRING, 8, sizeof(className), className);

    setFixedSize(m_pConnection, m_window, m_nWidth, m_nHeight);

    // The window manager's close button becomes a message instead of a killed connection.
    const xcb_atom_t protocols = internAtom(m_pConnection, "WM_PROTOCOLS");
    // Kept in a member because pollEvents() recognises the close message by it.
    m_deleteAtom = internAtom(m_pConnection, "WM_DELETE_WINDOW");
    if (protocols && m_deleteAtom)
        x.xcb_change_property(m_pConnection, XCB_PROP_MODE_REPLACE, m_window, protocols,
                              XCB_ATOM_ATOM, 32, 1, &m_deleteAtom);

    x.xcb_map_window(m_pConnection, m_window);
    // The window exists on the server before the editor makes its child in it.
    sync(m_pConnection);
}

CEditorWindow::~CEditorWindow()
{
    const XcbFunctions& x = xcb();
    // On a broken connection there is no window left to destroy, but the connection object still
    // has to be released.
    if (!x.xcb_connection_has_error(m_pConnection))
    {
        x.xcb_destroy_window(m_pConnection, m_window);
        x.xcb_flush(m_pConnection);
    }
    x.xcb_disconnect(m_pConnection);
}

void* CEditorWindow::getHandle() const
{
    // An X window is a number, not an address; the handle only carries it and must not be
    // dereferenced.
    return reinterpret_cast<void*>(std::uintptr_t(m_window));
}

// Handles what has already arrived and returns without waiting. Once false, the loop is not
// entered again, so the window stays closed.
bool CEditorWindow::pollEvents()
{
    const XcbFunctions& x = xcb();
    while (m_bOpen)
    {
        // A lost connection yields no more events, which would look like an empty queue; it is
        // checked first and noted apart from an ordinary close.
        if (x.xcb_connection_has_error(m_pConnection))
        {
            m_bOpen = false;
            m_bLostDisplay = true;
        }
        xcb_generic_event_t* event = m_bOpen ? x.xcb_poll_for_event(m_pConnection) : nullptr;
        if (!event)
            break;
        // The top bit marks events sent by another client, as a window manager's close message is.
        // Without the mask, a client message, 33, would arrive as 161 and match no case.
        switch (event->response_type & 0x7F)
        {
        case XCB_CLIENT_MESSAGE:
        {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            // The format is checked first, since data32 is meaningful only for messages of 32-bit
            // items.
            if (message->format == 32 && message->data.data32[0] == m_deleteAtom)
                m_bOpen = false;
            break;
        }
        case XCB_DESTROY_NOTIFY:
            if (reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == m_window)
                m_bOpen = false;
            break;
        default:
            break;
        }
        // Each event belongs to the caller. The cases leave only the switch, so every event comes
        // past here, the one that closes the window included.
        std::free(event);
    }
    return m_bOpen;
}

bool CEditorWindow::resize(int width, int height)
{
    const XcbFunctions& x = xcb();
    // Refused sizes return before anything is stored, so the old size stays in force.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        x.xcb_connection_has_error(m_pConnection))
        return false;
    m_nWidth = width;
    m_nHeight = height;
    // The hints first: a window manager keeps the window within them.
    setFixedSize(m_pConnection, m_window, m_nWidth, m_nHeight);
    // Width before height, following the order of the mask bits.
    const std::uint32_t size[] = {std::uint32_t(m_nWidth), std::uint32_t(m_nHeight)};
    x.xcb_configure_window(m_pConnection, m_window,
                           XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    // The editor may draw into its new size as soon as this answers.
    sync(m_pConnection);
    return true;
}

void CEditorWindow::savePng(const std::string& path) const
{
    const XcbFunctions& x = xcb();
    // The stored size is the area asked for, and ~0u selects all colour planes.
    xcb_get_image_reply_t* image = x.xcb_get_image_reply(
        m_pConnection,
        x.xcb_get_image(m_pConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, 0, 0,
                        std::uint16_t(m_nWidth), std::uint16_t(m_nHeight), ~0u),
        nullptr);
    if (!image)
        throw CHostError("cannot read the editor window's picture");
    // Frees the reply on every way out, including the throw below and one from writeRgbPng.
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> owned(image, &std::free);
    const xcb_setup_t* setup = x.xcb_get_setup(m_pConnection);
    // The depth counts the bits that carry colour, while storage may be wider: depth 24 is
    // commonly kept in 32 bits. Only the server's format list tells, so the entry for the image's
    // depth is looked up.
    bool thirtyTwoBits = false;
    for (auto formats = x.xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         x.xcb_format_next(&formats))
        if (formats.data->depth == image->depth)
            thirtyTwoBits = formats.data->bits_per_pixel == 32;
    if (!thirtyTwoBits || image->depth < 24 ||
        x.xcb_get_image_data_length(image) < m_nWidth * m_nHeight * 4)
        throw CHostError("the display's pixel format is not one that can be saved");

    // True-colour pixels of 32 bits: red, green and blue in the high, middle and low bytes.
    const std::uint8_t* data = x.xcb_get_image_data(image);
    // The server chooses the byte order, whatever this machine uses. Bytes 30 20 10 00 with the
    // lowest first, or 00 10 20 30 with the highest first, both give 0x102030, stored as red 10,
    // green 20, blue 30. The unused byte is skipped.
    const bool lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    std::vector<std::uint8_t> rgb(std::size_t(m_nWidth) * m_nHeight * 3);
    for (int i = 0; i < m_nWidth * m_nHeight; ++i)
    {
        const std::uint8_t* p = data + std::size_t(i) * 4;
        const std::uint32_t pixel =
            lsbFirst ? (p[0] | p[1] << 8 | p[2] << 16) : (p[3] | p[2] << 8 | p[1] << 16);
        rgb[std::size_t(i) * 3] = std::uint8_t(pixel >> 16);
        rgb[std::size_t(i) * 3 + 1] = std::uint8_t(pixel >> 8);
        rgb[std::size_t(i) * 3 + 2] = std::uint8_t(pixel);
    }

    writeRgbPng(path, rgb, m_nWidth, m_nHeight);
}
