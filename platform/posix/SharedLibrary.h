// A system library opened by SONAME at run time, and its functions looked up by name.
#pragma once

#include "platform/FunctionTable.h"

namespace platform
{

class CSharedLibrary
{
public:
    // Opens the library (or finds it already loaded). It is never closed again: objects made
    // through it may be released as late as this library's own static destructors, and some
    // libraries keep process-wide state that would be lost with them.
    explicit CSharedLibrary(const char* soname);

    bool isLoaded() const { return m_pHandle != nullptr; }

    // Points `address` at the library's symbol `name`; false (and null) when the library is not
    // loaded or has no such symbol.
    template <typename T> bool find(const char* name, T*& address) const
    {
        address = reinterpret_cast<T*>(findSymbol(name));
        return address != nullptr;
    }

private:
    void* findSymbol(const char* name) const;

    void* m_pHandle;
};

} // namespace platform

// Looks up one member of `table` in `library`, as a link of a chain joined with &&: a table is
// usable only when every one of its members was found.
#define UNDULO_TABLE_FIND(name) &&library.find(#name, table.name)

// Fills the members that LIST names in the `table` in scope from the library `soname`; true
// when the library and every one of them were found.
#define UNDULO_FILL_TABLE(soname, LIST)                                                            \
    [&]                                                                                            \
    {                                                                                              \
        const platform::CSharedLibrary library(soname);                                            \
        return library.isLoaded() LIST(UNDULO_TABLE_FIND);                                         \
    }()
