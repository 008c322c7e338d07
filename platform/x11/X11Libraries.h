// The window's libraries beyond XCB itself (MIT-SHM, xkbcommon and its X11 part), called
// through a table that is filled from libxcb-shm.so.0, libxkbcommon.so.0 and
// libxkbcommon-x11.so.0 when the first window opens: a host that never opens the editor never
// loads them.
#pragma once

#include "platform/FunctionTable.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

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
    UNDULO_XCB_SHM_FUNCTIONS(UNDULO_TABLE_MEMBER)
    UNDULO_XKBCOMMON_FUNCTIONS(UNDULO_TABLE_MEMBER)
    UNDULO_XKBCOMMON_X11_FUNCTIONS(UNDULO_TABLE_MEMBER)
};

// The table, complete, or null when one of the libraries or of their functions is missing: no
// window opens then, as without a display. Filled on the first call, from any thread; it stays
// valid for the life of the process.
const Libraries* libraries();

} // namespace platform::x11
