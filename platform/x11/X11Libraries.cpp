#include "platform/x11/X11Libraries.h"

#include "platform/posix/SharedLibrary.h"

namespace platform::x11
{

namespace
{
bool loadXcb(Libraries& table)
{
    const CSharedLibrary library("libxcb.so.1");
    return library.isLoaded() UNDULO_XCB_FUNCTIONS(UNDULO_TABLE_FIND);
}

bool loadShm(Libraries& table)
{
    const CSharedLibrary library("libxcb-shm.so.0");
    return library.isLoaded() UNDULO_XCB_SHM_FUNCTIONS(UNDULO_TABLE_FIND);
}

bool loadXkbcommon(Libraries& table)
{
    const CSharedLibrary library("libxkbcommon.so.0");
    return library.isLoaded() UNDULO_XKBCOMMON_FUNCTIONS(UNDULO_TABLE_FIND);
}

bool loadXkbcommonX11(Libraries& table)
{
    const CSharedLibrary library("libxkbcommon-x11.so.0");
    return library.isLoaded() UNDULO_XKBCOMMON_X11_FUNCTIONS(UNDULO_TABLE_FIND);
}
} // namespace

const Libraries* libraries()
{
    static Libraries table;
    static const bool loaded =
        loadXcb(table) && loadShm(table) && loadXkbcommon(table) && loadXkbcommonX11(table);
    return loaded ? &table : nullptr;
}

} // namespace platform::x11
