// The vector rows of the bilinear scaler, SSE2 and AVX2. Each channel's blend is a sum of two
// products of a byte and a weight of at most 256, so it fits 16 bits (horizontal: signed pairs
// multiplied and added into 32 bits; vertical: unsigned 16-bit lanes) and the shift by 8 gives
// exactly the scalar reference's integers. The AVX2 functions are compiled by target attributes
// and chosen only when the processor and the kernel level allow them.
#include "present/scale_internal.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#define VT_AVX2 __attribute__((target("avx2")))

namespace vt {
namespace {

inline uint32_t BlendPair(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb) {
  uint32_t out = 0;
  for (int s = 0; s < 32; s += 8) out |= ((((a >> s) & 255) * wa + ((b >> s) & 255) * wb) >> 8) << s;
  return out;
}

void RowTail(uint32_t* out, const uint32_t* row, const int32_t* offset, const uint32_t* weights, int32_t i,
             int32_t count) {
  for (; i < count; ++i) {
    const uint32_t* p = row + offset[i];
    out[i] = BlendPair(p[0], p[1], weights[i] & 0xFFFF, weights[i] >> 16);
  }
}

void BlendTail(uint32_t* out, const uint32_t* top, const uint32_t* bottom, uint32_t f, int32_t i, int32_t count) {
  for (; i < count; ++i) out[i] = BlendPair(top[i], bottom[i], 256 - f, f);
}

// One pixel's two source neighbours as (a, b) 16-bit pairs per channel, times its weights.
inline __m128i Sse2Pixel(const uint32_t* p, uint32_t w) {
  const __m128i z = _mm_setzero_si128();
  const __m128i q = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  const __m128i pairs = _mm_unpacklo_epi8(_mm_unpacklo_epi8(q, _mm_srli_si128(q, 4)), z);
  return _mm_srli_epi32(_mm_madd_epi16(pairs, _mm_set1_epi32(int32_t(w))), 8);
}

void Sse2Row(uint32_t* out, const uint32_t* row, const int32_t* offset, const uint32_t* weights, int32_t count) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i p01 = _mm_packs_epi32(Sse2Pixel(row + offset[i], weights[i]),
                                        Sse2Pixel(row + offset[i + 1], weights[i + 1]));
    const __m128i p23 = _mm_packs_epi32(Sse2Pixel(row + offset[i + 2], weights[i + 2]),
                                        Sse2Pixel(row + offset[i + 3], weights[i + 3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(p01, p23));
  }
  RowTail(out, row, offset, weights, i, count);
}

void Sse2Blend(uint32_t* out, const uint32_t* top, const uint32_t* bottom, uint32_t f, int32_t count) {
  const __m128i z = _mm_setzero_si128();
  const __m128i wf = _mm_set1_epi16(int16_t(f)), wg = _mm_set1_epi16(int16_t(256 - f));
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i));
    const __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, z), wg), _mm_mullo_epi16(_mm_unpacklo_epi8(b, z), wf)), 8);
    const __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, z), wg), _mm_mullo_epi16(_mm_unpackhi_epi8(b, z), wf)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
  BlendTail(out, top, bottom, f, i, count);
}

// Four pixels from gathered neighbour pairs: the pairs' bytes interleaved per channel, widened,
// multiplied by the weights of pixels (0, 2) and (1, 3), packed as [P0 P1 | P2 P3] 16-bit lanes.
VT_AVX2 inline __m256i Avx2Four(const uint32_t* row, const int32_t* offset, __m256i w, __m256i even, __m256i odd) {
  const __m256i interleave = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6,
                                              3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
  const __m256i z = _mm256_setzero_si256();
  const __m128i idx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(offset));
  const __m256i q =
      _mm256_shuffle_epi8(_mm256_i32gather_epi64(reinterpret_cast<const long long*>(row), idx, 4), interleave);
  const __m256i a = _mm256_madd_epi16(_mm256_unpacklo_epi8(q, z), _mm256_permutevar8x32_epi32(w, even));
  const __m256i b = _mm256_madd_epi16(_mm256_unpackhi_epi8(q, z), _mm256_permutevar8x32_epi32(w, odd));
  return _mm256_packs_epi32(_mm256_srli_epi32(a, 8), _mm256_srli_epi32(b, 8));
}

VT_AVX2 void Avx2Row(uint32_t* out, const uint32_t* row, const int32_t* offset, const uint32_t* weights,
                     int32_t count) {
  const __m256i even0 = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2), odd0 = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
  const __m256i even1 = _mm256_setr_epi32(4, 4, 4, 4, 6, 6, 6, 6), odd1 = _mm256_setr_epi32(5, 5, 5, 5, 7, 7, 7, 7);
  const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + i));
    const __m256i lo = Avx2Four(row, offset + i, w, even0, odd0);
    const __m256i hi = Avx2Four(row, offset + i + 4, w, even1, odd1);
    // [P0 P1 P4 P5 | P2 P3 P6 P7] back into order.
    const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(lo, hi), order);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), packed);
  }
  RowTail(out, row, offset, weights, i, count);
}

VT_AVX2 void Avx2Blend(uint32_t* out, const uint32_t* top, const uint32_t* bottom, uint32_t f, int32_t count) {
  const __m256i z = _mm256_setzero_si256();
  const __m256i wf = _mm256_set1_epi16(int16_t(f)), wg = _mm256_set1_epi16(int16_t(256 - f));
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + i));
    const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(t, z), wg),
                                                          _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, z), wf)),
                                         8);
    const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(t, z), wg),
                                                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, z), wf)),
                                         8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
  }
  BlendTail(out, top, bottom, f, i, count);
}

}  // namespace

BilinearVectorRows BilinearRowsFor(int level) {
  __builtin_cpu_init();
  if (level >= 2 && __builtin_cpu_supports("avx2")) return {Avx2Row, Avx2Blend};
  if (level >= 1) return {Sse2Row, Sse2Blend};
  return {};
}

}  // namespace vt

#else

namespace vt {
BilinearVectorRows BilinearRowsFor(int) { return {}; }
}  // namespace vt

#endif
