#pragma once

#include <cstdint>

// S1 to S4 of CAST-256 (shared with the 128-bit CAST cipher).
extern const std::uint32_t kCast256Sboxes[4][256];
