#include "platform/Resources.h"

#include "platform/ResourceTable.h"

namespace platform
{
namespace
{

// Type names compare without regard to ASCII case, as resource type names do on Windows.
bool sameTypeName(const char* a, const char* b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (lower(*a) != lower(*b))
            return false;
    return *a == *b;
}

} // namespace

// The table is compiled into this library, so every module handle means the library itself.
bool findResource(ModuleHandle, const char* type, int id, ResourceData& out)
{
    if (type == nullptr)
        return false;
    for (std::size_t i = 0; i < kResourceTableSize; ++i)
    {
        const ResourceTableEntry& entry = kResourceTable[i];
        if (entry.id == id && sameTypeName(entry.type, type))
        {
            out.bytes = entry.bytes;
            out.size = entry.size;
            return true;
        }
    }
    return false;
}

} // namespace platform
