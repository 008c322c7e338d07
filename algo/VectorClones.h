#pragma once

// Block kernels built twice, for AVX2 and for the baseline, and picked per call from what the
// processor has. Wider registers give the same bits: every value sees the same operations in the
// same order. (No load-time resolvers: those would run before a sanitizer's runtime is ready.)
//
// UNDULO_VECTOR_KERNEL(name, (parameters), (arguments)) defines name(parameters), which runs
// the always-inlined nameBody(arguments) in the variant that fits.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
#define UNDULO_KERNEL_BODY __attribute__((always_inline)) inline
#define UNDULO_VECTOR_KERNEL(name, parameters, arguments)                                          \
    __attribute__((target("avx2"))) void name##Avx2 parameters                                     \
    {                                                                                              \
        name##Body arguments;                                                                      \
    }                                                                                              \
    void name##Baseline parameters                                                                 \
    {                                                                                              \
        name##Body arguments;                                                                      \
    }                                                                                              \
    void name parameters                                                                           \
    {                                                                                              \
        if (__builtin_cpu_supports("avx2"))                                                        \
            name##Avx2 arguments;                                                                  \
        else                                                                                       \
            name##Baseline arguments;                                                              \
    }
#else
#define UNDULO_KERNEL_BODY inline
#define UNDULO_VECTOR_KERNEL(name, parameters, arguments)                                          \
    void name parameters                                                                           \
    {                                                                                              \
        name##Body arguments;                                                                      \
    }
#endif
