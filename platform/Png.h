// The libpng functions that bitmaps and canvases use (its simplified API), called through a
// table: on Linux the table is filled from libpng16.so.16 when the first bitmap is decoded or
// the first picture encoded, so that loading the plug-in does not load libpng and zlib; on
// Windows libpng is linked in and the table points at it.
#pragma once

#include "platform/FunctionTable.h"

#include <png.h>

#define UNDULO_PNG_FUNCTIONS(X)                                                                    \
    X(png_image_begin_read_from_memory)                                                            \
    X(png_image_finish_read)                                                                       \
    X(png_image_free)                                                                              \
    X(png_image_write_to_memory)

namespace platform
{

struct PngFunctions
{
    UNDULO_PNG_FUNCTIONS(UNDULO_TABLE_MEMBER)
};

// The table, complete, or null when libpng cannot be loaded (no bitmap decodes then). Filled on
// the first call, from any thread; it stays valid for the life of the process.
const PngFunctions* png();

} // namespace platform
