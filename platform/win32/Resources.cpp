#include "platform/Resources.h"

#include "platform/CodePage.h"

#include <windows.h>

namespace platform
{

// The module's own resources: the handle recorded by DllMain for the plug-in, null for the
// program itself (tests compile the same resource script into their executables).
bool findResource(ModuleHandle module, const char* type, int id, ResourceData& out)
{
    if (type == nullptr || id < 0 || id > 0xFFFF)
        return false;
    wchar_t typeName[64];
    if (utf8ToUtf16(type, reinterpret_cast<char16_t*>(typeName), 64) == 0)
        return false;
    const auto instance = static_cast<HMODULE>(module);
    HRSRC found = ::FindResourceW(instance, MAKEINTRESOURCEW(id), typeName);
    if (!found)
        return false;
    HGLOBAL loaded = ::LoadResource(instance, found);
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    if (!bytes)
        return false;
    out.bytes = static_cast<const unsigned char*>(bytes);
    out.size = ::SizeofResource(instance, found);
    return true;
}

} // namespace platform
