// Drawing primitives (bitmap blits plain and blended, text) and the frame's idle with many
// controls, nothing dirty or one control changed.
#include "toolkit/CBitmap.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/CFrame.h"
#include "toolkit/CKnob.h"
#include "toolkit/CParamDisplay.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr std::int32_t kWidth = 189;
constexpr std::int32_t kHeight = 250;

// A window-sized bitmap whose alpha varies over every value, or an opaque one.
CBitmap* makeBackground(bool opaque = false)
{
    auto* bitmap = new CBitmap(kWidth, kHeight);
    for (std::int32_t y = 0; y < kHeight; ++y)
        for (std::int32_t x = 0; x < kWidth; ++x)
            bitmap->setPixel(x, y,
                             CColor{std::uint8_t(x), std::uint8_t(y), 128,
                                    opaque ? std::uint8_t(255) : std::uint8_t(x + y)});
    return bitmap;
}

// Arguments: copied (no alpha), blended with every alpha, and an opaque bitmap blended (as the
// product's background is), which comes down to a copy.
void blitBackground(benchmark::State& state)
{
    CBitmap* bitmap = makeBackground(state.range(0) == 2);
    bitmap->setNoAlpha(state.range(0) == 1);
    CCanvas canvas(kWidth, kHeight, kGreyCColor);
    CDrawContext context(&canvas);
    const CRect all(0, 0, kWidth, kHeight);
    for (auto _ : state)
    {
        bitmap->draw(&context, all);
        benchmark::DoNotOptimize(canvas.getPixels());
    }
    static const char* const labels[] = {"blended", "copied", "opaque, blended"};
    state.SetLabel(labels[state.range(0)]);
    bitmap->forget();
}
BENCHMARK(blitBackground)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

void drawValueText(benchmark::State& state)
{
    CCanvas canvas(60, 16, kBlackCColor);
    CDrawContext context(&canvas);
    context.setFont(kNormalFontVerySmall);
    context.setFontColor(kWhiteCColor);
    const CRect rect(0, 0, 60, 16);
    for (auto _ : state)
    {
        context.drawString("12.5 ms", rect, false, kCenterText);
        benchmark::DoNotOptimize(canvas.getPixels());
    }
}
BENCHMARK(drawValueText)->Unit(benchmark::kMicrosecond);

// A frame over the background with a grid of 40 knobs and 40 displays.
struct BusyFrame
{
    BusyFrame() : frame(CRect(0, 0, kWidth, kHeight), nullptr, nullptr)
    {
        CBitmap* background = makeBackground();
        frame.setBackground(background);
        frame.setTransparency(true);
        background->forget();
        for (std::int32_t i = 0; i < 40; ++i)
        {
            const CCoord x = (i % 8) * 23, y = (i / 8) * 48;
            knobs[i] = new CKnob(CRect(x, y, x + 22, y + 22), nullptr, i, nullptr, nullptr);
            frame.addView(knobs[i]);
            knobs[i]->forget();
            auto* display = new CParamDisplay(CRect(x, y + 24, x + 22, y + 40));
            frame.addView(display);
            display->forget();
        }
        frame.idle();
    }

    CFrame frame;
    CKnob* knobs[40] = {};
};

void idleNothingDirty(benchmark::State& state)
{
    BusyFrame busy;
    for (auto _ : state)
        busy.frame.idle();
    state.counters["areasRedrawn"] = busy.frame.getLastUpdateAreaCount();
}
BENCHMARK(idleNothingDirty)->Unit(benchmark::kMicrosecond);

void idleOneKnobChanged(benchmark::State& state)
{
    BusyFrame busy;
    float value = 0.f;
    for (auto _ : state)
    {
        value = value > 0.9f ? 0.f : value + 0.01f;
        busy.knobs[17]->setValue(value);
        busy.frame.idle();
    }
    state.counters["areasRedrawn"] = busy.frame.getLastUpdateAreaCount();
}
BENCHMARK(idleOneKnobChanged)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
