#include "platform/x11/X11Libraries.h"

#include "platform/posix/SharedLibrary.h"

namespace platform::x11
{

const Libraries* libraries()
{
    static Libraries table;
    static const bool loaded =
        UNDULO_FILL_TABLE("libxcb.so.1", UNDULO_XCB_FUNCTIONS) &&
        UNDULO_FILL_TABLE("libxcb-shm.so.0", UNDULO_XCB_SHM_FUNCTIONS) &&
        UNDULO_FILL_TABLE("libxkbcommon.so.0", UNDULO_XKBCOMMON_FUNCTIONS) &&
        UNDULO_FILL_TABLE("libxkbcommon-x11.so.0", UNDULO_XKBCOMMON_X11_FUNCTIONS);
    return loaded ? &table : nullptr;
}

} // namespace platform::x11
