#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes rows of width × 3 bytes (R, G, B), top row first, as a PNG file; throws CHostError.
void writeRgbPng(const std::string& path, const std::vector<std::uint8_t>& rgb, int width,
                 int height);
