/*
 * Fills one shared function table from libxcb on the first call; the && chain stops at the first
 * name not found.
 */
#include "host/posix/XcbFunctions.h"

#include "host/posix/SystemLibrary.h"

namespace
{
bool load(XcbFunctions& table)
{
#define HOST_XCB_FIND(name) &&hostSystem::findLibraryFunction("libxcb.so.1", #name, table.name)
    return true HOST_XCB_FUNCTIONS(HOST_XCB_FIND);
#undef HOST_XCB_FIND
}
} // namespace

const XcbFunctions* findXcbFunctions()
{
    static XcbFunctions table;
    static const bool loaded = load(table);
    return loaded ? &table : nullptr;
}
