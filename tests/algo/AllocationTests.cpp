// Counts heap allocations made while the algorithm processes: a replaced global operator new
// and, outside AddressSanitizer builds, a malloc family that forwards to the C library's own.
#include "algo/UnduloAlgo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// The replaced operators pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace
{
std::atomic<bool> g_bCounting{false};
std::atomic<long> g_nNews{0};
std::atomic<long> g_nMallocs{0};

void* countedNew(std::size_t nSize)
{
    if (g_bCounting.load(std::memory_order_relaxed))
        g_nNews.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(nSize == 0 ? 1 : nSize);
}

void* countedAlignedNew(std::size_t nSize, std::align_val_t alignment)
{
    if (g_bCounting.load(std::memory_order_relaxed))
        g_nNews.fetch_add(1, std::memory_order_relaxed);
    const std::size_t nAlign = static_cast<std::size_t>(alignment);
    return std::aligned_alloc(nAlign, (nSize + nAlign - 1) / nAlign * nAlign);
}
} // namespace

void* operator new(std::size_t nSize)
{
    if (void* p = countedNew(nSize))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t nSize)
{
    return operator new(nSize);
}
void* operator new(std::size_t nSize, const std::nothrow_t&) noexcept
{
    return countedNew(nSize);
}
void* operator new[](std::size_t nSize, const std::nothrow_t&) noexcept
{
    return countedNew(nSize);
}
void* operator new(std::size_t nSize, std::align_val_t alignment)
{
    if (void* p = countedAlignedNew(nSize, alignment))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t nSize, std::align_val_t alignment)
{
    return operator new(nSize, alignment);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

// AddressSanitizer and ThreadSanitizer supply their own malloc; replacing it there would hand
// their free memory they never allocated. Under them only the operator new half counts.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define UNDULO_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
#define UNDULO_COUNT_MALLOC 0
#endif
#endif
#ifndef UNDULO_COUNT_MALLOC
#define UNDULO_COUNT_MALLOC 1
#endif

#if UNDULO_COUNT_MALLOC
extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);

    void* malloc(std::size_t nSize) noexcept
    {
        if (g_bCounting.load(std::memory_order_relaxed))
            g_nMallocs.fetch_add(1, std::memory_order_relaxed);
        return __libc_malloc(nSize);
    }
    void* calloc(std::size_t nCount, std::size_t nSize) noexcept
    {
        if (g_bCounting.load(std::memory_order_relaxed))
            g_nMallocs.fetch_add(1, std::memory_order_relaxed);
        return __libc_calloc(nCount, nSize);
    }
    void* realloc(void* p, std::size_t nSize) noexcept
    {
        if (g_bCounting.load(std::memory_order_relaxed))
            g_nMallocs.fetch_add(1, std::memory_order_relaxed);
        return __libc_realloc(p, nSize);
    }
}
#endif

namespace
{
struct Counts
{
    long nNews;
    long nMallocs;
};

template <typename F> Counts countDuring(F&& work)
{
    g_nNews = 0;
    g_nMallocs = 0;
    g_bCounting = true;
    work();
    g_bCounting = false;
    return {g_nNews.load(), g_nMallocs.load()};
}
} // namespace

TEST(AllocationTest, TheCountersSeeAllocations)
{
    // Through volatile pointers, so that the compiler cannot drop the allocations.
    void* (*volatile pMalloc)(std::size_t) = std::malloc;
    const Counts counts = countDuring(
        [&]
        {
            delete new std::vector<int>(3);
            std::free(pMalloc(16));
        });
    EXPECT_GE(counts.nNews, 1);
    if (UNDULO_COUNT_MALLOC)
    {
        EXPECT_GE(counts.nMallocs, 2);
    }
}

TEST(AllocationTest, ProcessingAllocatesNothing)
{
    UnduloAlgo algo(1, 44100, 1, 4096);
    algo.resume();
    std::vector<float> in(4096), out(4096);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float>((i * 7919) % 2001) / 1000.0f - 1.0f;
    float* pIn = in.data();
    float* pOut = out.data();

    const Counts counts = countDuring(
        [&]
        {
            int32_t nStep = 0;
            for (int32_t n : {64, 512, 4096, 1, 1023, 3000, 4096, 17})
            {
                // Parameters are pushed on the processing thread right before processing.
                algo.setLfoShape(static_cast<float>(nStep % 3));
                algo.setLfoRate(0.2f + static_cast<float>(nStep));
                algo.setLfoDepth(50.0f);
                algo.setDelay(11.9f + static_cast<float>(nStep));
                algo.setBlend(50.0f);
                algo.setWet(40.0f);
                for (int32_t r = 0; r < 20; ++r)
                    algo.process(&pIn, &pOut, n, r % 2 == 1);
                ++nStep;
            }
        });
    EXPECT_EQ(counts.nNews, 0);
    EXPECT_EQ(counts.nMallocs, 0);
}
