// Build-time checks that the kernels' variant targets reach the compiler.
#include "algo/VectorClones.h"

#ifdef UNDULO_VECTOR_VARIANTS
#include <immintrin.h>

// These compile only in a function that really has the target: a compiler that ignored the
// attribute would refuse the intrinsics (instead of quietly building the variants as baseline
// code). Never called.
UNDULO_AVX512_TARGET __m512d undulo_avx512TargetKept(__m512d value)
{
    return _mm512_add_pd(value, value);
}

UNDULO_AVX2_TARGET __m256i undulo_avx2TargetKept(__m256i value)
{
    return _mm256_add_epi32(value, value);
}
#endif
