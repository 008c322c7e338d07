// Creating one instance of the shipped library as a host does when it scans or opens a project:
// the entry point (construction and set-up, the editor's description and window size
// included), the editor rectangle the host asks for, then effClose. The library is loaded once;
// UNDULO_BENCH_PLUGIN names another build of it to compare with.
#include "vst/AEffect.h"
#include "vst/ERect.h"
#include "vst/Opcodes.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <dlfcn.h>

namespace
{
using Entry = AEffect* (*)(audioMasterCallback);

intptr_t benchHost(AEffect* /*effect*/, int32_t opcode, int32_t /*index*/, intptr_t /*value*/,
                   void* /*ptr*/, float /*opt*/)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

Entry loadEntry()
{
    const char* other = std::getenv("UNDULO_BENCH_PLUGIN");
    void* library = dlopen(other && *other ? other : UNDULO_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain")) : nullptr;
}

void creatingOneInstance(benchmark::State& state)
{
    const Entry entry = loadEntry();
    if (!entry)
    {
        state.SkipWithError("the plug-in library does not load");
        return;
    }
    for (auto _ : state)
    {
        AEffect* effect = entry(benchHost);
        if (!effect)
        {
            state.SkipWithError("the entry point made no effect");
            break;
        }
        ERect* rect = nullptr;
        effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.f);
        benchmark::DoNotOptimize(rect);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.f);
    }
}
BENCHMARK(creatingOneInstance)->Name("creating one instance")->Unit(benchmark::kMicrosecond);
} // namespace
