#include "platform/Png.h"

namespace platform
{

// libpng is linked statically into the library: the table is known at build time.
const PngFunctions* png()
{
    static const PngFunctions kLinked{UNDULO_PNG_FUNCTIONS(UNDULO_TABLE_LINKED)};
    return &kLinked;
}

} // namespace platform
