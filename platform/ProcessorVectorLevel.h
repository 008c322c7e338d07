#pragma once
// The vector registers and instructions the processor has and the system saves, asked once.

#include <atomic>
#include <cstdint>

// Code comes in vector variants where the compiler can build them and ask the processor: GCC
// and clang for x86-64, on Linux and on Windows (mingw-w64).
#if defined(__GNUC__) && defined(__x86_64__) && (defined(__linux__) || defined(_WIN32))
#define UNDULO_VECTOR_VARIANTS 1
#include <cpuid.h>
#endif

enum class VectorLevel : int32_t
{
    Baseline,
    Avx2,
    Avx512,
};

// The widest variant code may run; tests lower it to compare every variant the machine has.
inline std::atomic<VectorLevel> g_vectorLevelCap{VectorLevel::Avx512};

#ifdef UNDULO_VECTOR_VARIANTS
// The widest level that the processor has and the system saves the registers of, asked on the
// first call and kept. Only the cpuid leaves it needs are read (in a virtual machine each one
// exits to the hypervisor, some microseconds), rather than the compiler runtime's survey of
// every feature when the library loads. Threads that meet the first call at once each ask (the
// same answer): no lock, so that a processing thread never waits here.
inline VectorLevel processorVectorLevel()
{
    static std::atomic<int32_t> s_nLevel{-1};
    int32_t nLevel = s_nLevel.load(std::memory_order_relaxed);
    if (nLevel >= 0)
        return static_cast<VectorLevel>(nLevel);
    const auto detect = []
    {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        __cpuid(0, eax, ebx, ecx, edx);
        if (eax < 7)
            return VectorLevel::Baseline;
        __cpuid(1, eax, ebx, ecx, edx);
        if (!(ecx & bit_OSXSAVE) || !(ecx & bit_AVX))
            return VectorLevel::Baseline;
        // XCR0: the system saves the SSE and AVX halves (bits 1, 2), and for AVX-512 the mask
        // registers and both upper parts of the 32 registers (bits 5, 6, 7). Linux and every
        // Windows version decide this for themselves; the processor's bits alone do not say.
        unsigned xcr0 = 0, xcr0High = 0;
        __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
        if ((xcr0 & 0x06u) != 0x06u)
            return VectorLevel::Baseline;
        __cpuid_count(7, 0, eax, ebx, ecx, edx);
        if (!(ebx & bit_AVX2))
            return VectorLevel::Baseline;
        const bool avx512 = (ebx & bit_AVX512F) && (ebx & bit_AVX512DQ) && (ebx & bit_AVX512VL) &&
                            (xcr0 & 0xe6u) == 0xe6u;
        return avx512 ? VectorLevel::Avx512 : VectorLevel::Avx2;
    };
    nLevel = static_cast<int32_t>(detect());
    s_nLevel.store(nLevel, std::memory_order_relaxed);
    return static_cast<VectorLevel>(nLevel);
}

// Whether the processor has the level and the cap allows it.
inline bool vectorLevelUsable(VectorLevel level)
{
    if (static_cast<int32_t>(g_vectorLevelCap.load(std::memory_order_relaxed)) <
        static_cast<int32_t>(level))
        return false;
    return static_cast<int32_t>(processorVectorLevel()) >= static_cast<int32_t>(level);
}

// Whether the processor has, besides the Avx512 level, AVX-512's byte instructions and byte
// permutes (BW and VBMI), and the cap allows the Avx512 level. Asked once, like the level.
inline bool avx512BytePermutesUsable()
{
    static std::atomic<int32_t> s_nHas{-1};
    int32_t nHas = s_nHas.load(std::memory_order_relaxed);
    if (nHas < 0)
    {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        nHas = 0;
        if (processorVectorLevel() == VectorLevel::Avx512)
        {
            __cpuid_count(7, 0, eax, ebx, ecx, edx);
            nHas = (ebx & bit_AVX512BW) && (ecx & bit_AVX512VBMI) ? 1 : 0;
        }
        s_nHas.store(nHas, std::memory_order_relaxed);
    }
    return nHas == 1 && vectorLevelUsable(VectorLevel::Avx512);
}

// The AVX-512 variants' target, preferring whole 512-bit registers. Clang knows no
// "prefer-vector-width" in a target and would drop the whole attribute (leaving baseline code):
// it says the same with min_vector_width. VectorTargetCheck.cpp fails the build where the
// target is lost.
#ifdef __clang__
#define UNDULO_AVX512_TARGET                                                                       \
    __attribute__((target("avx512f,avx512dq,avx512vl"), min_vector_width(512)))
#else
#define UNDULO_AVX512_TARGET                                                                       \
    __attribute__((target("avx512f,avx512dq,avx512vl,prefer-vector-width=512")))
#endif
#define UNDULO_AVX2_TARGET __attribute__((target("avx2")))
#else
inline VectorLevel processorVectorLevel()
{
    return VectorLevel::Baseline;
}

inline bool vectorLevelUsable(VectorLevel level)
{
    return level == VectorLevel::Baseline;
}

inline bool avx512BytePermutesUsable()
{
    return false;
}
#endif
