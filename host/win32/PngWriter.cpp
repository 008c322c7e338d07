/*
 * Hands out libpng's writer as linked in, so never null.
 */
#include "host/PngWriter.h"

PngWriteToFile findPngWriter()
{
    return &png_image_write_to_file;
}
