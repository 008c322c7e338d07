#pragma once

#include <cstdint>
#include <string>

// One declared bitmap resource: the name templates and controls refer to, and its PNG id.
struct ResourceEntry
{
    std::string name;
    std::int32_t id = -1;
};
