/*
 * Looks up libpng's simplified file writer at run time, once, and keeps the result, even null.
 */
#include "host/PngWriter.h"

#include "host/posix/SystemLibrary.h"

PngWriteToFile findPngWriter()
{
    static const PngWriteToFile writer = reinterpret_cast<PngWriteToFile>(
        hostSystem::findLibraryFunction("libpng16.so.16", "png_image_write_to_file"));
    return writer;
}
