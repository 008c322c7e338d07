#pragma once

#include "platform/Module.h"

#include <cstddef>

namespace platform
{

// Bytes of one of the library's own resources; they live as long as the library.
struct ResourceData
{
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
};

// Finds the resource of a type name ("BINARY", "PNG") and integer id in the module.
// Answers false when there is none, as the Windows resource functions answer null.
bool findResource(ModuleHandle module, const char* type, int id, ResourceData& out);

} // namespace platform
