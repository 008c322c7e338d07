/*
 * Fills the libpng table once, on first use; answers null unless every function was found.
 */
#include "platform/Png.h"

#include "platform/posix/SharedLibrary.h"

namespace platform
{

const PngFunctions* png()
{
    static PngFunctions table;
    static const bool loaded = UNDULO_FILL_TABLE("libpng16.so.16", UNDULO_PNG_FUNCTIONS);
    return loaded ? &table : nullptr;
}

} // namespace platform
