// libpng's png_image_write_to_file, which saving a picture needs: linked in on Windows, opened
// with libpng16.so.16 on first use on Linux.
#pragma once

#include <png.h>

using PngWriteToFile = decltype(&png_image_write_to_file);

// The function, or null when libpng cannot be loaded.
PngWriteToFile findPngWriter();
