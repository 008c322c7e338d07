// The product's editor in a live X11 window (a private Xvfb, the editor's own XCB connection,
// MIT-SHM): what effEditIdle costs when nothing happens, what one knob step costs until its
// pixels are on their way to the server, and how much of a core an open editor takes while a
// host idles it 60 times a second. A round trip to the same server is measured beside them.
#include "TestDisplay.h"
#include "XvfbServer.h"

#include "bench/editor/OpenEditor.h"
#include "toolkit/CFrameWindow.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace
{
using benchsupport::OpenEditor;

// One server and one host window for the whole program.
struct Display
{
    XvfbServer server;
    TestDisplay display;
    xcb_window_t host = 0;

    static Display& get()
    {
        static Display instance;
        return instance;
    }

private:
    Display() { host = display.makeHostWindow(0, 0, 189, 250); }
};

// The plug-in with its editor open in the host window, drawn once and shown.
struct EditorInWindow : OpenEditor
{
    EditorInWindow() : OpenEditor(reinterpret_cast<void*>(std::uintptr_t(Display::get().host)))
    {
        Display::get().display.sync();
        editor->idle();
    }
};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// effEditIdle with no event waiting and nothing dirty: the event poll, the tooltip check and
// an empty update.
void idleWithNothingToDo(benchmark::State& state)
{
    EditorInWindow open;
    if (!open.frame->getPlatformWindow())
    {
        state.SkipWithError("no window");
        return;
    }
    const std::int32_t passes = open.frame->getDrawPassCount();
    for (auto _ : state)
        open.editor->idle();
    state.counters["drawPasses"] = double(open.frame->getDrawPassCount() - passes);
}
BENCHMARK(idleWithNothingToDo)->Unit(benchmark::kMicrosecond);

// For scale: one request answered by the same server (what the idle pass never waits for).
void serverRoundTrip(benchmark::State& state)
{
    TestDisplay& display = Display::get().display;
    for (auto _ : state)
        display.sync();
}
BENCHMARK(serverRoundTrip)->Unit(benchmark::kMicrosecond);

// The delay changes on the user-interface thread; the idle redraws its knob and value box and
// sends both areas to the window.
void knobStepShownInWindow(benchmark::State& state)
{
    EditorInWindow open;
    for (auto _ : state)
        open.stepDelayAndIdle();
    state.counters["areasPerStep"] = open.frame->getLastUpdateAreaCount();
}
BENCHMARK(knobStepShownInWindow)->Unit(benchmark::kMicrosecond);

// Ten seconds of a 60 Hz host loop, in percent of one core (the process's CPU time over the
// wall time); without an editor it shows what the loop's own wake-ups cost on this machine.
double loopAt60HzCpuPercent(const std::function<void()>& idle)
{
    const double cpuBefore = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    for (int tick = 0; tick < 600; ++tick)
    {
        idle();
        next += std::chrono::microseconds(1000000 / 60);
        std::this_thread::sleep_until(next);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return 100.0 * (cpuSeconds() - cpuBefore) / wall;
}

void emptyLoopAt60HzCpu(benchmark::State& state)
{
    for (auto _ : state)
        state.counters["cpuPercentOfCore"] = loopAt60HzCpuPercent([] {});
}
BENCHMARK(emptyLoopAt60HzCpu)->Unit(benchmark::kSecond)->Iterations(1);

// An open editor with nothing happening, idled as a host does.
void openEditorAt60HzCpu(benchmark::State& state)
{
    EditorInWindow open;
    for (auto _ : state)
        state.counters["cpuPercentOfCore"] = loopAt60HzCpuPercent([&open] { open.editor->idle(); });
}
BENCHMARK(openEditorAt60HzCpu)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace

BENCHMARK_MAIN();
