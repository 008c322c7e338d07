#pragma once

// Marks a block kernel to be built for AVX2 as well, picked at load time where the processor has
// it. Wider registers give the same bits: every value sees the same operations in the same order.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
#define UNDULO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define UNDULO_VECTOR_CLONES
#endif
