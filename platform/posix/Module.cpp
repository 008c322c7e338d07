#include "platform/Module.h"

#include <atomic>
#include <dlfcn.h>

namespace platform
{
namespace
{
std::atomic<ModuleHandle> g_module{nullptr};
}

ModuleHandle getModuleHandle()
{
    return g_module.load();
}

void setModuleHandle(ModuleHandle module)
{
    g_module.store(module);
}

void recordOwnModule()
{
    // This function lies inside the module that links it: its address names the module.
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&recordOwnModule), &info) != 0 && info.dli_fbase)
        setModuleHandle(info.dli_fbase);
}

} // namespace platform
