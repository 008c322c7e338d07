// The product's window: a full redraw, and an idle pass when nothing changed.
#include "bench/editor/OpenEditor.h"

#include <benchmark/benchmark.h>

namespace
{
using benchsupport::OpenEditor;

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
    // The constructor has idled once already; this untimed pass takes up anything left dirty, so
    // the loop times idle passes alone.
    open.editor->idle();
    for (auto _ : state)
        open.editor->idle();
    state.counters["areasRedrawn"] = open.frame->getLastUpdateAreaCount();
}
BENCHMARK(idleWithNothingDirty)->Unit(benchmark::kMicrosecond);

// Times setParameter together with the idle. The delay climbs by 0.01 and drops to 0 once past
// 0.9, so each pass sets a value different from the last.
void idleAfterOneParameter(benchmark::State& state)
{
    OpenEditor open;
    for (auto _ : state)
        open.stepDelayAndIdle();
}
BENCHMARK(idleAfterOneParameter)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
