// Loading the plug-in for the benchmarks: dlopen, or LoadLibraryA on Windows.
#include "bench/plugin/PluginEntry.h"

#include "vst/Opcodes.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

PluginEntry loadPluginEntry()
{
    // The static makes the environment variable count only at the first call, and a failed load
    // stays null for the rest of the process.
    static const PluginEntry s_entry = []() -> PluginEntry
    {
        const char* other = std::getenv("UNDULO_BENCH_PLUGIN");
        // A variable that is set but empty counts as unset.
        const char* path = other && *other ? other : UNDULO_PLUGIN_PATH;
#ifdef _WIN32
        HMODULE library = ::LoadLibraryA(path);
        return library ? reinterpret_cast<PluginEntry>(
                             reinterpret_cast<void*>(::GetProcAddress(library, "VSTPluginMain")))
                       : nullptr;
#else
        void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        return library ? reinterpret_cast<PluginEntry>(dlsym(library, "VSTPluginMain")) : nullptr;
#endif
    }();
    return s_entry;
}

intptr_t benchHost(AEffect* /*effect*/, int32_t opcode, int32_t /*index*/, intptr_t /*value*/,
                   void* /*ptr*/, float /*opt*/)
{
    // 2400 is how a host reports VST 2.4; every other opcode gets 0, the usual answer for an
    // unsupported request.
    return opcode == audioMasterVersion ? 2400 : 0;
}
