#pragma once

#include <compare>
#include <cstdint>

// A library version of four numbers, compared major first.
struct LibraryVersion
{
    int32_t major;
    int32_t minor;
    int32_t build;
    int32_t revision;

    auto operator<=>(const LibraryVersion&) const = default;
};

// The framework's own plug-in library version, and the range of sample-processing library
// versions it accepts.
inline constexpr LibraryVersion kPluginLibVersion{2003, 4, 30, 0};
inline constexpr LibraryVersion kStandardLibOldest{2007, 10, 15, 0};
inline constexpr LibraryVersion kStandardLibNewest{2007, 10, 15, 0};

// Each check shows an error message box naming the required version when it fails and answers
// whether it passed; the caller goes on either way.
bool checkPluginLibVersion(const LibraryVersion& required);
bool checkStandardLibVersion(const LibraryVersion& required);
