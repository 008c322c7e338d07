#pragma once

#include <atomic>
#include <cstdint>

// Block kernels built several times, for AVX2 and for the baseline (and, for the wide ones, for
// AVX-512 too), and picked per call from what the processor has. Wider registers give the same
// bits: every value sees the same operations in the same order. (No load-time resolvers: those
// would run before a sanitizer's runtime is ready.)
//
// UNDULO_VECTOR_KERNEL(name, (parameters), (arguments)) defines name(parameters), which runs
// the always-inlined nameBody(arguments) in the variant that fits; UNDULO_WIDE_VECTOR_KERNEL
// does the same with an AVX-512 variant besides (8 doubles a register). UNDULO_WIDE_LANES_KERNEL
// is the wide one for a nameBody that is a template on its lane count (of 32-bit values): 16 in
// the AVX-512 variant, 8 in the others.

enum class VectorLevel : int32_t
{
    Baseline,
    Avx2,
    Avx512,
};

// The widest variant a kernel may run; tests lower it to compare every variant the machine has.
inline std::atomic<VectorLevel> g_vectorLevelCap{VectorLevel::Avx512};

#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
// Whether the processor has the level and the cap allows it.
inline bool vectorLevelUsable(VectorLevel level)
{
    if (static_cast<int32_t>(g_vectorLevelCap.load(std::memory_order_relaxed)) <
        static_cast<int32_t>(level))
        return false;
    if (level == VectorLevel::Avx512)
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
               __builtin_cpu_supports("avx512vl");
    if (level == VectorLevel::Avx2)
        return __builtin_cpu_supports("avx2");
    return true;
}

#define UNDULO_KERNEL_BODY __attribute__((always_inline)) inline
#define UNDULO_AVX2_AND_BASELINE_KERNELS(name, parameters, arguments)                              \
    __attribute__((target("avx2"))) void name##Avx2 parameters                                     \
    {                                                                                              \
        name##Body arguments;                                                                      \
    }                                                                                              \
    void name##Baseline parameters                                                                 \
    {                                                                                              \
        name##Body arguments;                                                                      \
    }
#define UNDULO_VECTOR_KERNEL(name, parameters, arguments)                                          \
    UNDULO_AVX2_AND_BASELINE_KERNELS(name, parameters, arguments)                                  \
    void name parameters                                                                           \
    {                                                                                              \
        if (vectorLevelUsable(VectorLevel::Avx2))                                                  \
            name##Avx2 arguments;                                                                  \
        else                                                                                       \
            name##Baseline arguments;                                                              \
    }
#define UNDULO_WIDE_VECTOR_KERNEL(name, parameters, arguments)                                     \
    UNDULO_AVX2_AND_BASELINE_KERNELS(name, parameters, arguments)                                  \
    __attribute__((                                                                                \
        target("avx512f,avx512dq,avx512vl,prefer-vector-width=512"))) void name##Avx512 parameters \
    {                                                                                              \
        name##Body arguments;                                                                      \
    }                                                                                              \
    void name parameters                                                                           \
    {                                                                                              \
        if (vectorLevelUsable(VectorLevel::Avx512))                                                \
            name##Avx512 arguments;                                                                \
        else if (vectorLevelUsable(VectorLevel::Avx2))                                             \
            name##Avx2 arguments;                                                                  \
        else                                                                                       \
            name##Baseline arguments;                                                              \
    }
#define UNDULO_WIDE_LANES_KERNEL(name, parameters, arguments)                                      \
    __attribute__((target("avx2"))) void name##Avx2 parameters                                     \
    {                                                                                              \
        name##Body<8> arguments;                                                                   \
    }                                                                                              \
    void name##Baseline parameters                                                                 \
    {                                                                                              \
        name##Body<8> arguments;                                                                   \
    }                                                                                              \
    __attribute__((                                                                                \
        target("avx512f,avx512dq,avx512vl,prefer-vector-width=512"))) void name##Avx512 parameters \
    {                                                                                              \
        name##Body<16> arguments;                                                                  \
    }                                                                                              \
    void name parameters                                                                           \
    {                                                                                              \
        if (vectorLevelUsable(VectorLevel::Avx512))                                                \
            name##Avx512 arguments;                                                                \
        else if (vectorLevelUsable(VectorLevel::Avx2))                                             \
            name##Avx2 arguments;                                                                  \
        else                                                                                       \
            name##Baseline arguments;                                                              \
    }
#else
inline bool vectorLevelUsable(VectorLevel level)
{
    return level == VectorLevel::Baseline;
}

#define UNDULO_KERNEL_BODY inline
#define UNDULO_VECTOR_KERNEL(name, parameters, arguments)                                          \
    void name parameters                                                                           \
    {                                                                                              \
        name##Body arguments;                                                                      \
    }
#define UNDULO_WIDE_VECTOR_KERNEL(name, parameters, arguments)                                     \
    UNDULO_VECTOR_KERNEL(name, parameters, arguments)
#define UNDULO_WIDE_LANES_KERNEL(name, parameters, arguments)                                      \
    void name parameters                                                                           \
    {                                                                                              \
        name##Body<8> arguments;                                                                   \
    }
#endif
