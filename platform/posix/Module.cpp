#include "platform/Module.h"

#include <dlfcn.h>

namespace platform
{

void recordOwnModule()
{
    // This function lies inside the module that links it: its address names the module.
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&recordOwnModule), &info) != 0 && info.dli_fbase)
        setModuleHandle(info.dli_fbase);
}

} // namespace platform
