#pragma once

#include <cstdint>
#include <string>

// The resource ids of the enciphered description that the editor reads, given by the plug-in's
// set-up. The resources firstId..lastId are read (parsed only) before mainId is applied.
struct EditorResources
{
    int32_t firstId = -1;
    int32_t mainId = -1;
    int32_t lastId = -1;
    std::string name; // kept, never read
};
