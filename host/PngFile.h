// Saving a picture as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes rows of width × 3 bytes (R, G, B), top row first, as a PNG file, put in place only
// once whole (an existing file stays as it was on failure); throws CHostError.
void writeRgbPng(const std::string& path, const std::vector<std::uint8_t>& rgb, int width,
                 int height);
