#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{

// An installed font that the system picked for a requested family and style: either a file
// (with the face's index inside it) or, where the system hands out font data, its bytes.
struct FontFile
{
    std::string path;                // empty when the font comes as bytes
    std::int32_t faceIndex = 0;      // face within a font collection
    std::vector<std::uint8_t> bytes; // the font file's contents, when there is no path
    std::string family;              // the family of the font found
};

// Finds the installed font that best matches a family name, bold and italic; false when the
// system has none. The lookup's state is created on the first call and released when the
// library unloads. Safe to call from several threads.
bool findFont(const char* family, bool bold, bool italic, FontFile& found);

} // namespace platform
