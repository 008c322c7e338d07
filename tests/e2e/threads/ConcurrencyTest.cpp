#include "tests/e2e/PluginHost.h"
#include "vst/VstSpeakerArrangement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

// The host's processing thread runs while its other thread keeps changing the configuration:
// sample rates, suspend and resume, block sizes, arrangements, programs, chunks and parameters,
// while the processing thread also plays automation.
// ThreadSanitizer reports any race; the outputs must stay finite, and every call writes its
// outputs: a call skipped while a set-up runs writes silence, never leaves what was there.
namespace
{
constexpr float kUnwritten = -1234.5f;
} // namespace

TEST(Concurrency, ProcessingSurvivesReconfigurationOnAnotherThread)
{
    PluginHost host;
    ASSERT_NE(host.effect(), nullptr);
    host.resume();

    std::atomic<bool> stop{false};
    std::atomic<long> calls{0};
    std::atomic<bool> finite{true};
    std::atomic<long> unwritten{0};
    std::thread processing(
        [&]
        {
            std::vector<float> in(4096);
            std::vector<float> out(4096);
            for (size_t i = 0; i < in.size(); ++i)
                in[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
            const int32_t sizes[] = {64, 256, 512, 1000, 1024, 2048, 3000};
            long n = 0;
            while (!stop.load())
            {
                const int32_t frames = sizes[n % 7];
                // Hosts play automation from this thread too.
                if (n % 5 == 0)
                    host.setParameter(static_cast<int32_t>(n % kNumUnduloHostParams),
                                      static_cast<float>(n % 7) / 6.0f);
                // A value the effect never puts out marks what the call left unwritten.
                std::fill(out.begin(), out.begin() + frames, kUnwritten);
                host.process(in.data(), out.data(), frames);
                for (int32_t i = 0; i < frames; ++i)
                {
                    const float v = out[static_cast<size_t>(i)];
                    if (v == kUnwritten)
                        unwritten.fetch_add(1);
                    else if (!std::isfinite(v))
                        finite.store(false);
                }
                ++n;
            }
            calls.store(n);
        });

    const float rates[] = {44100.0f, 48000.0f, 96000.0f, 22050.0f};
    VstSpeakerArrangement stereo{};
    stereo.type = kSpeakerArrStereo;
    stereo.numChannels = 2;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (int n = 0; std::chrono::steady_clock::now() < deadline; ++n)
    {
        switch (n % 8)
        {
        case 0:
            host.dispatch(effSetSampleRate, 0, 0, nullptr, rates[n / 8 % 4]);
            break;
        case 1:
            host.suspend();
            host.resume();
            break;
        case 2:
            host.dispatch(effSetBlockSize, 0, 256 << (n / 8 % 4));
            host.resume();
            break;
        case 3:
            host.dispatch(effSetProgram, 0, n % kNumUnduloPrograms);
            break;
        case 4:
            host.setParameter(n % kNumUnduloHostParams, static_cast<float>(n % 11) * 0.1f);
            break;
        case 5:
        {
            const std::vector<unsigned char> bank = host.chunk(false);
            host.dispatch(effSetChunk, 0, static_cast<intptr_t>(bank.size()),
                          const_cast<unsigned char*>(bank.data()));
            break;
        }
        case 6:
            host.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&stereo),
                          &stereo);
            host.resume();
            break;
        case 7:
        {
            char text[] = "7,5";
            host.dispatch(effString2Parameter, kParamDelay, 0, text);
            break;
        }
        }
    }
    stop.store(true);
    processing.join();
    EXPECT_GT(calls.load(), 100);
    EXPECT_TRUE(finite.load());
    EXPECT_EQ(unwritten.load(), 0);
}
