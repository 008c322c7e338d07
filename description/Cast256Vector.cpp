// CAST-256 deciphering of 64 blocks side by side with AVX-512: the S-boxes are looked up by
// byte permutes instead of loads.
#include "description/Cast256Vector.h"

#include "description/Cast256Sboxes.h"
#include "platform/ProcessorVectorLevel.h"

#ifdef UNDULO_VECTOR_VARIANTS
#include <immintrin.h>

#include <cstring>

// GCC 12's AVX-512 intrinsics fill unused operands with a self-initialised "undefined" value,
// which -Wuninitialized and -Wmaybe-uninitialized report where they are inlined.
#pragma GCC diagnostic ignored "-Wuninitialized"
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#ifdef __clang__
#define UNDULO_BYTES_TARGET                                                                        \
    __attribute__((target("avx512f,avx512bw,avx512vbmi"), min_vector_width(512)))
#else
#define UNDULO_BYTES_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#endif
#define UNDULO_BYTES_INLINE UNDULO_BYTES_TARGET __attribute__((always_inline)) inline

namespace
{

using V = __m512i;
constexpr int kGroup = 64;    // blocks a group
constexpr int kRegisters = 4; // registers of 16 words for each of a, b, c, d
constexpr std::size_t kBytes = kGroup * 16;

// Byte k of every entry of S-box s: planes[s][k][e] is byte k (least significant first) of
// kCast256Sboxes[s][e], 256 bytes in four registers.
struct BytePlanes
{
    alignas(64) unsigned char planes[4][4][256];
};

const BytePlanes& bytePlanes()
{
    static const BytePlanes s_planes = []
    {
        BytePlanes p{};
        for (int s = 0; s < 4; ++s)
            for (int k = 0; k < 4; ++k)
                for (int e = 0; e < 256; ++e)
                    p.planes[s][k][e] = static_cast<unsigned char>(kCast256Sboxes[s][e] >> (8 * k));
        return p;
    }();
    return s_planes;
}

// Big-endian words: the bytes of each 32-bit lane swapped.
UNDULO_BYTES_INLINE V swapBytes(V x)
{
    const V order = _mm512_set4_epi32(0x0C0D0E0F, 0x08090A0B, 0x04050607, 0x00010203);
    return _mm512_shuffle_epi8(x, order);
}

// Four registers of four blocks each become the a, b, c and d words of the 16 blocks (a 4 x 4
// transpose in each 128-bit lane, its own inverse).
UNDULO_BYTES_INLINE void transposeWords(V& r0, V& r1, V& r2, V& r3)
{
    const V t0 = _mm512_unpacklo_epi32(r0, r1);
    const V t1 = _mm512_unpackhi_epi32(r0, r1);
    const V t2 = _mm512_unpacklo_epi32(r2, r3);
    const V t3 = _mm512_unpackhi_epi32(r2, r3);
    r0 = _mm512_unpacklo_epi64(t0, t2);
    r1 = _mm512_unpackhi_epi64(t0, t2);
    r2 = _mm512_unpacklo_epi64(t1, t3);
    r3 = _mm512_unpackhi_epi64(t1, t3);
}

// Byte selections of the transposes between 64 words (four registers) and four registers of
// one byte of each word, in the order of the Selections members.
struct alignas(64) SelectionBytes
{
    unsigned char bytes[4][64];
};

constexpr SelectionBytes makeSelectionBytes()
{
    SelectionBytes s{};
    for (int j = 0; j < 32; ++j)
    {
        s.bytes[0][j] = static_cast<unsigned char>(4 * j);
        s.bytes[0][32 + j] = static_cast<unsigned char>(4 * j + 1);
        s.bytes[1][j] = static_cast<unsigned char>(4 * j + 2);
        s.bytes[1][32 + j] = static_cast<unsigned char>(4 * j + 3);
    }
    for (int w = 0; w < 16; ++w)
        for (int k = 0; k < 4; ++k)
        {
            // Byte k of word w: bytes k = 0, 1 sit in the first operand (0..63) at 32 k + w,
            // bytes 2, 3 in the second (64..127).
            const int at = (k < 2 ? 32 * k : 64 + 32 * (k - 2)) + w;
            s.bytes[2][4 * w + k] = static_cast<unsigned char>(at);
            s.bytes[3][4 * w + k] = static_cast<unsigned char>(at + 16);
        }
    return s;
}

constexpr SelectionBytes kSelectionBytes = makeSelectionBytes();

struct Selections
{
    V lowBytes;    // bytes 0 of words 0..31, then bytes 1
    V highBytes;   // bytes 2, then bytes 3
    V firstWords;  // back: words 0..15 from bytes 0, 1 (first operand) and 2, 3 (second)
    V secondWords; // words 16..31 likewise
};

UNDULO_BYTES_INLINE Selections selections()
{
    return {
        _mm512_load_si512(kSelectionBytes.bytes[0]), _mm512_load_si512(kSelectionBytes.bytes[1]),
        _mm512_load_si512(kSelectionBytes.bytes[2]), _mm512_load_si512(kSelectionBytes.bytes[3])};
}

// Byte n of each of the 64 words of w, in word order: bytes[n].
UNDULO_BYTES_INLINE void wordsToBytes(const V* w, V* bytes, const Selections& sel)
{
    const V x01 = _mm512_permutex2var_epi8(w[0], sel.lowBytes, w[1]);
    const V x23 = _mm512_permutex2var_epi8(w[0], sel.highBytes, w[1]);
    const V y01 = _mm512_permutex2var_epi8(w[2], sel.lowBytes, w[3]);
    const V y23 = _mm512_permutex2var_epi8(w[2], sel.highBytes, w[3]);
    bytes[0] = _mm512_shuffle_i64x2(x01, y01, 0x44);
    bytes[1] = _mm512_shuffle_i64x2(x01, y01, 0xEE);
    bytes[2] = _mm512_shuffle_i64x2(x23, y23, 0x44);
    bytes[3] = _mm512_shuffle_i64x2(x23, y23, 0xEE);
}

// The inverse of wordsToBytes.
UNDULO_BYTES_INLINE void bytesToWords(const V* bytes, V* w, const Selections& sel)
{
    const V x01 = _mm512_shuffle_i64x2(bytes[0], bytes[1], 0x44);
    const V y01 = _mm512_shuffle_i64x2(bytes[0], bytes[1], 0xEE);
    const V x23 = _mm512_shuffle_i64x2(bytes[2], bytes[3], 0x44);
    const V y23 = _mm512_shuffle_i64x2(bytes[2], bytes[3], 0xEE);
    w[0] = _mm512_permutex2var_epi8(x01, sel.firstWords, x23);
    w[1] = _mm512_permutex2var_epi8(x01, sel.secondWords, x23);
    w[2] = _mm512_permutex2var_epi8(y01, sel.firstWords, y23);
    w[3] = _mm512_permutex2var_epi8(y01, sel.secondWords, y23);
}

// S-box s at the 64 indexes in index: byte k of its entries in bytes[k].
UNDULO_BYTES_INLINE void lookUp(const BytePlanes& p, int s, V index, V* bytes)
{
    const __mmask64 upper = _mm512_movepi8_mask(index);
    for (int k = 0; k < 4; ++k)
    {
        const unsigned char* plane = p.planes[s][k];
        const V lower = _mm512_permutex2var_epi8(_mm512_load_si512(plane), index,
                                                 _mm512_load_si512(plane + 64));
        const V higher = _mm512_permutex2var_epi8(_mm512_load_si512(plane + 128), index,
                                                  _mm512_load_si512(plane + 192));
        bytes[k] = _mm512_mask_blend_epi8(upper, lower, higher);
    }
}

// to ^= f(from) for the kind of round function (1, 2, 3) with its rotation and mask.
template <int Kind>
UNDULO_BYTES_INLINE void round(V* to, const V* from, const Cast256Schedule& k, int i, int j,
                               const BytePlanes& p, const Selections& sel)
{
    const V rotation = _mm512_set1_epi32(k.rotations[i][j]);
    const V mask = _mm512_set1_epi32(static_cast<int>(k.masks[i][j]));
    V rotated[kRegisters];
    for (int g = 0; g < kRegisters; ++g)
    {
        const V t = Kind == 1   ? _mm512_add_epi32(mask, from[g])
                    : Kind == 2 ? _mm512_xor_si512(mask, from[g])
                                : _mm512_sub_epi32(mask, from[g]);
        rotated[g] = _mm512_rolv_epi32(t, rotation);
    }
    // Byte 3 (the most significant) indexes S-box 0, byte 0 S-box 3.
    V index[4];
    wordsToBytes(rotated, index, sel);
    V bytes0[4], bytes1[4], bytes2[4], bytes3[4];
    lookUp(p, 0, index[3], bytes0);
    lookUp(p, 1, index[2], bytes1);
    lookUp(p, 2, index[1], bytes2);
    lookUp(p, 3, index[0], bytes3);
    V s0[kRegisters], s1[kRegisters], s2[kRegisters], s3[kRegisters];
    if constexpr (Kind == 1)
    {
        // The first step is a xor, which works on the bytes as well: one transpose less.
        for (int b = 0; b < 4; ++b)
            bytes0[b] = _mm512_xor_si512(bytes0[b], bytes1[b]);
    }
    else
        bytesToWords(bytes1, s1, sel);
    bytesToWords(bytes0, s0, sel);
    bytesToWords(bytes2, s2, sel);
    bytesToWords(bytes3, s3, sel);
    for (int g = 0; g < kRegisters; ++g)
    {
        V f;
        if constexpr (Kind == 1)
            f = _mm512_add_epi32(_mm512_sub_epi32(s0[g], s2[g]), s3[g]);
        else if constexpr (Kind == 2)
            f = _mm512_xor_si512(_mm512_add_epi32(_mm512_sub_epi32(s0[g], s1[g]), s2[g]), s3[g]);
        else
            f = _mm512_sub_epi32(_mm512_xor_si512(_mm512_add_epi32(s0[g], s1[g]), s2[g]), s3[g]);
        to[g] = _mm512_xor_si512(to[g], f);
    }
}

UNDULO_BYTES_TARGET void decryptGroup(const Cast256Schedule& k, const BytePlanes& p,
                                      unsigned char* blocks)
{
    const Selections sel = selections();
    V a[kRegisters], b[kRegisters], c[kRegisters], d[kRegisters];
    for (int g = 0; g < kRegisters; ++g)
    {
        unsigned char* at = blocks + g * 256;
        a[g] = swapBytes(_mm512_loadu_si512(at));
        b[g] = swapBytes(_mm512_loadu_si512(at + 64));
        c[g] = swapBytes(_mm512_loadu_si512(at + 128));
        d[g] = swapBytes(_mm512_loadu_si512(at + 192));
        transposeWords(a[g], b[g], c[g], d[g]);
    }
    // The quad-rounds stay loops: unrolled, they would not fit the instruction cache.
#pragma GCC unroll 1
    for (int i = 11; i >= 6; --i)
    {
        round<1>(c, d, k, i, 0, p, sel);
        round<2>(b, c, k, i, 1, p, sel);
        round<3>(a, b, k, i, 2, p, sel);
        round<1>(d, a, k, i, 3, p, sel);
    }
#pragma GCC unroll 1
    for (int i = 5; i >= 0; --i)
    {
        round<1>(d, a, k, i, 3, p, sel);
        round<3>(a, b, k, i, 2, p, sel);
        round<2>(b, c, k, i, 1, p, sel);
        round<1>(c, d, k, i, 0, p, sel);
    }
    for (int g = 0; g < kRegisters; ++g)
    {
        unsigned char* at = blocks + g * 256;
        transposeWords(a[g], b[g], c[g], d[g]);
        _mm512_storeu_si512(at, swapBytes(a[g]));
        _mm512_storeu_si512(at + 64, swapBytes(b[g]));
        _mm512_storeu_si512(at + 128, swapBytes(c[g]));
        _mm512_storeu_si512(at + 192, swapBytes(d[g]));
    }
}

} // namespace

std::size_t decryptGroupsAvx512Bytes(const Cast256Schedule& schedule, unsigned char* blocks,
                                     std::size_t count, std::size_t fewestPadded)
{
    const BytePlanes& p = bytePlanes();
    std::size_t done = 0;
    for (; done + kGroup <= count; done += kGroup)
        decryptGroup(schedule, p, blocks + done * 16);
    const std::size_t rest = count - done;
    if (rest == 0 || rest < fewestPadded)
        return done;
    // The last blocks go through a whole group, filled up with zeros.
    unsigned char group[kBytes] = {};
    std::memcpy(group, blocks + done * 16, rest * 16);
    decryptGroup(schedule, p, group);
    std::memcpy(blocks + done * 16, group, rest * 16);
    return count;
}
#endif
