#pragma once

#include "platform/ProcessorVectorLevel.h"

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

#ifdef UNDULO_VECTOR_VARIANTS
#define UNDULO_KERNEL_BODY __attribute__((always_inline)) inline
// The AVX2 and baseline variants of a kernel, both running `body` (nameBody or nameBody<8>).
#define UNDULO_AVX2_AND_BASELINE_KERNELS(name, parameters, arguments, body)                        \
    UNDULO_AVX2_TARGET void name##Avx2 parameters                                                  \
    {                                                                                              \
        body arguments;                                                                            \
    }                                                                                              \
    void name##Baseline parameters                                                                 \
    {                                                                                              \
        body arguments;                                                                            \
    }
#define UNDULO_VECTOR_KERNEL(name, parameters, arguments)                                          \
    UNDULO_AVX2_AND_BASELINE_KERNELS(name, parameters, arguments, name##Body)                      \
    void name parameters                                                                           \
    {                                                                                              \
        if (vectorLevelUsable(VectorLevel::Avx2))                                                  \
            name##Avx2 arguments;                                                                  \
        else                                                                                       \
            name##Baseline arguments;                                                              \
    }
// The three variants and the choice among them: `narrow` runs in the AVX2 and baseline ones,
// `wide` in the AVX-512 one.
#define UNDULO_THREE_VARIANT_KERNEL(name, parameters, arguments, narrow, wide)                     \
    UNDULO_AVX2_AND_BASELINE_KERNELS(name, parameters, arguments, narrow)                          \
    UNDULO_AVX512_TARGET void name##Avx512 parameters                                              \
    {                                                                                              \
        wide arguments;                                                                            \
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
#define UNDULO_WIDE_VECTOR_KERNEL(name, parameters, arguments)                                     \
    UNDULO_THREE_VARIANT_KERNEL(name, parameters, arguments, name##Body, name##Body)
#define UNDULO_WIDE_LANES_KERNEL(name, parameters, arguments)                                      \
    UNDULO_THREE_VARIANT_KERNEL(name, parameters, arguments, name##Body<8>, name##Body<16>)
#else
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
