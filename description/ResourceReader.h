#pragma once

#include <vector>

// Copies the library's resource of a type name ("BINARY", "PNG") and integer id (its low 16 bits)
// out of the module recorded at load time. Raises CDescriptionError("Resource Not Found") when the
// library holds no such resource.
std::vector<unsigned char> readResource(const char* type, int resourceId);

// The enciphered description resources have the type "BINARY".
inline constexpr const char* kDescriptionResourceType = "BINARY";
