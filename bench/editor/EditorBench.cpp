// The product's window: a full redraw, and an idle pass when nothing changed.
#include "editor/CEditorBasis.h"
#include "plugin/module/ProductWiring.h"
#include "toolkit/CFrame.h"
#include "vst/Opcodes.h"

#include <benchmark/benchmark.h>

namespace
{
intptr_t benchHost(AEffect* /*effect*/, int32_t opcode, int32_t /*index*/, intptr_t /*value*/,
                   void* /*ptr*/, float /*opt*/)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The plug-in with its editor open on an in-memory parent.
struct OpenEditor
{
    OpenEditor()
    {
        plugin = new UnduloPlugIn(benchHost, makeUnduloEditor);
        plugin->setup();
        editor = dynamic_cast<CEditorBasis*>(plugin->getEditor());
        editor->open(&parentWindow);
        editor->idle();
        frame = editor->getFrame();
    }
    ~OpenEditor()
    {
        editor->close();
        delete plugin;
    }

    int parentWindow = 0;
    UnduloPlugIn* plugin = nullptr;
    CEditorBasis* editor = nullptr;
    CFrame* frame = nullptr;
};

void fullRedraw(benchmark::State& state)
{
    OpenEditor open;
    for (auto _ : state)
    {
        open.frame->redraw();
        benchmark::DoNotOptimize(open.frame->getCanvas().getPixels());
    }
}
BENCHMARK(fullRedraw)->Unit(benchmark::kMicrosecond);

void idleWithNothingDirty(benchmark::State& state)
{
    OpenEditor open;
    open.editor->idle();
    for (auto _ : state)
        open.editor->idle();
    state.counters["areasRedrawn"] = open.frame->getLastUpdateAreaCount();
}
BENCHMARK(idleWithNothingDirty)->Unit(benchmark::kMicrosecond);

void idleAfterOneParameter(benchmark::State& state)
{
    OpenEditor open;
    float value = 0.f;
    for (auto _ : state)
    {
        value = value > 0.9f ? 0.f : value + 0.01f;
        open.plugin->setParameter(kParamDelay, value);
        open.editor->idle();
    }
}
BENCHMARK(idleAfterOneParameter)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
