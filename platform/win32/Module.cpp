#include "platform/Module.h"

#include <windows.h>

namespace platform
{

void recordOwnModule()
{
    // This function lies inside the module that links it: its address names the module.
    HMODULE module = nullptr;
    if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                 GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             reinterpret_cast<LPCWSTR>(&recordOwnModule), &module) &&
        module)
        setModuleHandle(module);
}

} // namespace platform
