#include "platform/Png.h"

#include "platform/posix/SharedLibrary.h"

namespace platform
{

namespace
{
bool load(PngFunctions& table)
{
    const CSharedLibrary library("libpng16.so.16");
    return library.isLoaded() UNDULO_PNG_FUNCTIONS(UNDULO_TABLE_FIND);
}
} // namespace

const PngFunctions* png()
{
    static PngFunctions table;
    static const bool loaded = load(table);
    return loaded ? &table : nullptr;
}

} // namespace platform
