#pragma once

#include <cstddef>

namespace platform
{

// One resource compiled into the library: type name, integer id and bytes.
struct ResourceTableEntry
{
    const char* type;
    int id;
    const unsigned char* bytes;
    std::size_t size;
};

// The library's resources, generated at build time into the target undulo_resources.
extern const ResourceTableEntry kResourceTable[];
extern const std::size_t kResourceTableSize;

} // namespace platform
