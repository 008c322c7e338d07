#include "platform/FreeType.h"

#include "platform/posix/SharedLibrary.h"

namespace platform
{

namespace
{
bool load(FreeTypeFunctions& table)
{
    const CSharedLibrary library("libfreetype.so.6");
    return library.isLoaded() UNDULO_FREETYPE_FUNCTIONS(UNDULO_TABLE_FIND);
}
} // namespace

const FreeTypeFunctions* freeType()
{
    static FreeTypeFunctions table;
    static const bool loaded = load(table);
    return loaded ? &table : nullptr;
}

} // namespace platform
