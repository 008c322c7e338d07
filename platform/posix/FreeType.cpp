/*
 * Looks up FreeType's functions on the first call; the outcome, even a failed one, is kept.
 */
#include "platform/FreeType.h"

#include "platform/posix/SharedLibrary.h"

namespace platform
{

const FreeTypeFunctions* freeType()
{
    static FreeTypeFunctions table;
    static const bool loaded = UNDULO_FILL_TABLE("libfreetype.so.6", UNDULO_FREETYPE_FUNCTIONS);
    return loaded ? &table : nullptr;
}

} // namespace platform
