// Feeds arbitrary bytes to the PNG header reader that set-up uses for the background's size:
// every input must be taken or refused without reading past its end, and a size taken must
// be one a decoder accepts.
#include "toolkit/PngHeader.h"

#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly size bytes, so that any read past the end is caught.
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(bytes.get(), data, size);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Signature (8 bytes) and the IHDR chunk (25) at least.
    if (readPngHeaderSize(bytes.get(), size, width, height) &&
        (size < 33 || width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu))
        __builtin_trap();
    return 0;
}
