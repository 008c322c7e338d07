// The FreeType functions that text drawing uses, called through a table: on Linux the table is
// filled from libfreetype.so.6 when the first font is opened, so that loading the library costs
// nothing until text is drawn; on Windows FreeType is linked in and the table points at it.
#pragma once

#include "platform/FunctionTable.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#define UNDULO_FREETYPE_FUNCTIONS(X)                                                               \
    X(FT_Init_FreeType)                                                                            \
    X(FT_Done_FreeType)                                                                            \
    X(FT_New_Face)                                                                                 \
    X(FT_New_Memory_Face)                                                                          \
    X(FT_Done_Face)                                                                                \
    X(FT_Set_Pixel_Sizes)                                                                          \
    X(FT_Load_Char)

namespace platform
{

struct FreeTypeFunctions
{
    UNDULO_FREETYPE_FUNCTIONS(UNDULO_TABLE_MEMBER)
};

// The table, complete, or null when FreeType cannot be loaded (no text is drawn then). Filled
// on the first call, from any thread; it stays valid for the life of the process.
const FreeTypeFunctions* freeType();

} // namespace platform
