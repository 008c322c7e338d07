/*
 * Saves RGB pixels held in memory as a PNG through libpng's simplified API, by way of a
 * COutputFile that is committed only after libpng reports success.
 */
#include "host/PngFile.h"

#include "host/CHostError.h"
#include "host/COutputFile.h"
#include "host/PngWriter.h"

void writeRgbPng(const std::string& path, const std::vector<std::uint8_t>& rgb, int width,
                 int height)
{
    // Looked up before the output is opened, so a lacking libpng leaves the disk alone.
    const PngWriteToFile write = findPngWriter();
    if (!write)
        throw CHostError("cannot write " + path + ": libpng is not available");
    png_image picture{};
    picture.version = PNG_IMAGE_VERSION;
    picture.width = std::uint32_t(width);
    picture.height = std::uint32_t(height);
    picture.format = PNG_FORMAT_RGB;
    // Written beside the file and put in place only once whole, as audio outputs are.
    COutputFile output(path);
    if (!write(&picture, output.getWritePath().c_str(), 0, rgb.data(), width * 3, nullptr))
        throw CHostError("cannot write " + path + ": " + picture.message);
    output.commit();
}
