#include "platform/FreeType.h"

namespace platform
{

namespace
{
// FreeType is linked statically into the library: the table is known at build time.
#define UNDULO_TABLE_LINKED(name) &::name,
const FreeTypeFunctions kLinked{UNDULO_FREETYPE_FUNCTIONS(UNDULO_TABLE_LINKED)};
#undef UNDULO_TABLE_LINKED
} // namespace

const FreeTypeFunctions* freeType()
{
    return &kLinked;
}

} // namespace platform
