#include "platform/Png.h"

namespace platform
{

namespace
{
// libpng is linked statically into the library: the table is known at build time.
#define UNDULO_TABLE_LINKED(name) &::name,
const PngFunctions kLinked{UNDULO_PNG_FUNCTIONS(UNDULO_TABLE_LINKED)};
#undef UNDULO_TABLE_LINKED
} // namespace

const PngFunctions* png()
{
    return &kLinked;
}

} // namespace platform
