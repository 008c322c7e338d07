// Looks up a window's children through libxcb, opened by SONAME when first needed.
#include "lv2/X11Children.h"

#include "platform/posix/SharedLibrary.h"

#include <xcb/xcb.h>

#include <cstdlib>

// Asks the X server for a window's children over a short-lived connection of its own. One macro
// list names the libxcb functions and is expanded twice, for the members of the table and for
// filling it, so a function added to the list gets both.
#define UNDULO_LV2_XCB_FUNCTIONS(X)                                                                \
    X(xcb_connect)                                                                                 \
    X(xcb_connection_has_error)                                                                    \
    X(xcb_disconnect)                                                                              \
    X(xcb_query_tree)                                                                              \
    X(xcb_query_tree_reply)                                                                        \
    X(xcb_query_tree_children)                                                                     \
    X(xcb_query_tree_children_length)

namespace
{
struct TreeFunctions
{
    UNDULO_LV2_XCB_FUNCTIONS(UNDULO_TABLE_MEMBER)
};

const TreeFunctions* treeFunctions()
{
    static TreeFunctions table;
    // Loaded once, on the first call; a failure is remembered too and not tried again.
    static const bool loaded = UNDULO_FILL_TABLE("libxcb.so.1", UNDULO_LV2_XCB_FUNCTIONS);
    return loaded ? &table : nullptr;
}
} // namespace

uint32_t lv2x11::topmostChild(uint32_t parent)
{
    const TreeFunctions* xcb = treeFunctions();
    if (!xcb || parent == 0)
        return 0;
    xcb_connection_t* connection = xcb->xcb_connect(nullptr, nullptr);
    uint32_t child = 0;
    // xcb_connect does not return null on failure but a connection in an error state, hence this
    // test.
    if (!xcb->xcb_connection_has_error(connection))
    {
        xcb_query_tree_reply_t* reply =
            xcb->xcb_query_tree_reply(connection, xcb->xcb_query_tree(connection, parent), nullptr);
        if (reply)
        {
            const int count = xcb->xcb_query_tree_children_length(reply);
            // The server lists children from bottom to top, so of three the last, at index 2, is
            // the topmost.
            if (count > 0)
                child = xcb->xcb_query_tree_children(reply)[count - 1];
            // The child list lies inside the reply, so the id is copied out before the caller's
            // duty to free it is met.
            std::free(reply);
        }
    }
    // Also needed after a failed connect, to release the connection object.
    xcb->xcb_disconnect(connection);
    return child;
}
