// The bank chunk as text, the form the factory bank is kept in: two hex digits per byte.
#pragma once

#include <cstddef>

// Fills size bytes from text when it holds exactly 2 x size characters; false (and nothing
// written) otherwise. Each pair is read as "%X" reads it: its leading hex digits, 0 when there
// are none.
bool decodeBankText(const char* text, unsigned char* bytes, std::size_t size);
