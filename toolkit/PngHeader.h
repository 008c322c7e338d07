// The size that a PNG's header (its IHDR chunk) gives, read without a decoder: set-up needs only
// the background's width and height, so it need not load libpng for them.
#pragma once

#include <cstddef>
#include <cstdint>

// True, with the header's width and height, when pngData starts with the PNG signature and an
// IHDR chunk that is whole, has a matching checksum and fields that a decoder accepts (sizes 1
// to 2^31 - 1, a bit depth that the colour type allows, compression and filter method 0,
// interlace 0 or 1). Nothing after the header is read.
bool readPngHeaderSize(const void* pngData, std::size_t size, std::uint32_t& width,
                       std::uint32_t& height);
