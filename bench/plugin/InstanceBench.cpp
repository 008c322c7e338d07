// Creating one instance of the shipped library as a host does when it scans or opens a project:
// the entry point (construction and set-up, the editor's description and window size
// included), the editor rectangle the host asks for, then effClose. The library is loaded once;
// UNDULO_BENCH_PLUGIN names another build of it to compare with.
#include "bench/plugin/PluginEntry.h"
#include "vst/ERect.h"
#include "vst/Opcodes.h"

#include <benchmark/benchmark.h>

namespace
{
void creatingOneInstance(benchmark::State& state)
{
    const PluginEntry entry = loadPluginEntry();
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
