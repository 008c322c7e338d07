// The window's libraries (XCB, its MIT-SHM extension, xkbcommon and its X11 part), called
// through a table that is filled from libxcb.so.1, libxcb-shm.so.0, libxkbcommon.so.0 and
// libxkbcommon-x11.so.0 when the first window opens: a host that never opens the editor never
// loads them.
#pragma once

#include "platform/FunctionTable.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#define UNDULO_XCB_FUNCTIONS(X)                                                                    \
    X(xcb_configure_window)                                                                        \
    X(xcb_connect)                                                                                 \
    X(xcb_connection_has_error)                                                                    \
    X(xcb_create_gc)                                                                               \
    X(xcb_create_window)                                                                           \
    X(xcb_create_window_checked)                                                                   \
    X(xcb_depth_next)                                                                              \
    X(xcb_depth_visuals_iterator)                                                                  \
    X(xcb_destroy_window)                                                                          \
    X(xcb_discard_reply)                                                                           \
    X(xcb_disconnect)                                                                              \
    X(xcb_flush)                                                                                   \
    X(xcb_format_next)                                                                             \
    X(xcb_free_gc)                                                                                 \
    X(xcb_generate_id)                                                                             \
    X(xcb_get_extension_data)                                                                      \
    X(xcb_get_geometry)                                                                            \
    X(xcb_get_geometry_reply)                                                                      \
    X(xcb_get_input_focus)                                                                         \
    X(xcb_get_input_focus_reply)                                                                   \
    X(xcb_get_maximum_request_length)                                                              \
    X(xcb_get_setup)                                                                               \
    X(xcb_grab_pointer)                                                                            \
    X(xcb_map_window)                                                                              \
    X(xcb_poll_for_event)                                                                          \
    X(xcb_put_image)                                                                               \
    X(xcb_request_check)                                                                           \
    X(xcb_screen_allowed_depths_iterator)                                                          \
    X(xcb_screen_next)                                                                             \
    X(xcb_set_input_focus)                                                                         \
    X(xcb_setup_pixmap_formats_iterator)                                                           \
    X(xcb_setup_roots_iterator)                                                                    \
    X(xcb_translate_coordinates)                                                                   \
    X(xcb_translate_coordinates_reply)                                                             \
    X(xcb_ungrab_pointer)                                                                          \
    X(xcb_unmap_window)                                                                            \
    X(xcb_visualtype_next)

#define UNDULO_XCB_SHM_FUNCTIONS(X)                                                                \
    X(xcb_shm_id)                                                                                  \
    X(xcb_shm_attach_checked)                                                                      \
    X(xcb_shm_detach)                                                                              \
    X(xcb_shm_put_image)

#define UNDULO_XKBCOMMON_FUNCTIONS(X)                                                              \
    X(xkb_context_new)                                                                             \
    X(xkb_context_unref)                                                                           \
    X(xkb_keymap_unref)                                                                            \
    X(xkb_state_unref)                                                                             \
    X(xkb_state_update_mask)                                                                       \
    X(xkb_state_key_get_one_sym)                                                                   \
    X(xkb_keysym_to_utf32)

#define UNDULO_XKBCOMMON_X11_FUNCTIONS(X)                                                          \
    X(xkb_x11_setup_xkb_extension)                                                                 \
    X(xkb_x11_get_core_keyboard_device_id)                                                         \
    X(xkb_x11_keymap_new_from_device)                                                              \
    X(xkb_x11_state_new_from_device)

namespace platform::x11
{

struct Libraries
{
    UNDULO_XCB_FUNCTIONS(UNDULO_TABLE_MEMBER)
    UNDULO_XCB_SHM_FUNCTIONS(UNDULO_TABLE_MEMBER)
    UNDULO_XKBCOMMON_FUNCTIONS(UNDULO_TABLE_MEMBER)
    UNDULO_XKBCOMMON_X11_FUNCTIONS(UNDULO_TABLE_MEMBER)
};

// The table, complete, or null when one of the libraries or of their functions is missing: no
// window opens then, as without a display. Filled on the first call, from any thread; it stays
// valid for the life of the process.
const Libraries* libraries();

} // namespace platform::x11
