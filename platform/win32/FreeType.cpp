#include "platform/FreeType.h"

namespace platform
{

// FreeType is linked statically into the library: the table is known at build time.
const FreeTypeFunctions* freeType()
{
    static const FreeTypeFunctions kLinked{UNDULO_FREETYPE_FUNCTIONS(UNDULO_TABLE_LINKED)};
    return &kLinked;
}

} // namespace platform
