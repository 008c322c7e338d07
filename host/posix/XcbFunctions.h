// The XCB functions that the editor's window calls, from libxcb.so.1 opened when the first
// window opens: the other commands never load libxcb.
#pragma once

#include <xcb/xcb.h>

// The one list of names: X is applied to each entry, so the members of the struct and the lookups
// that fill them expand from the same text and cannot drift apart. An entry serves as symbol name,
// member name and the declaration that gives the type, so it must be spelled exactly as libxcb
// exports it. Adding a name the installed library lacks makes the whole table unavailable, not
// just that function.
#define HOST_XCB_FUNCTIONS(X)                                                                      \
    X(xcb_change_property)                                                                         \
    X(xcb_configure_window)                                                                        \
    X(xcb_connect)                                                                                 \
    X(xcb_connection_has_error)                                                                    \
    X(xcb_create_window)                                                                           \
    X(xcb_destroy_window)                                                                          \
    X(xcb_disconnect)                                                                              \
    X(xcb_flush)                                                                                   \
    X(xcb_format_next)                                                                             \
    X(xcb_generate_id)                                                                             \
    X(xcb_get_image)                                                                               \
    X(xcb_get_image_data)                                                                          \
    X(xcb_get_image_data_length)                                                                   \
    X(xcb_get_image_reply)                                                                         \
    X(xcb_get_input_focus)                                                                         \
    X(xcb_get_input_focus_reply)                                                                   \
    X(xcb_get_setup)                                                                               \
    X(xcb_intern_atom)                                                                             \
    X(xcb_intern_atom_reply)                                                                       \
    X(xcb_map_window)                                                                              \
    X(xcb_poll_for_event)                                                                          \
    X(xcb_setup_pixmap_formats_iterator)                                                           \
    X(xcb_setup_roots_iterator)

// One pointer for each listed function. A lookup that fails partway leaves the later members null,
// so take the table from findXcbFunctions, which hands it out only when complete.
struct XcbFunctions
{
// decltype reads the type from the XCB header without needing the function at link time. For
// example, xcb_flush gives decltype(&::xcb_flush) xcb_flush = nullptr; the :: names the global
// function, not the member being declared.
#define HOST_XCB_MEMBER(name) decltype(&::name) name = nullptr;
    HOST_XCB_FUNCTIONS(HOST_XCB_MEMBER)
#undef HOST_XCB_MEMBER
};

// The table, complete, or null when libxcb or one of its functions is missing.
const XcbFunctions* findXcbFunctions();
