// The recorded module handle: the same on every system.
#include "platform/Module.h"

#include <atomic>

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

} // namespace platform
