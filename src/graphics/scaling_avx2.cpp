// The vector rows of the bicubic and Lanczos scalers, for pixels whose taps all lie inside the
// source. Pairs of taps are multiplied and added in one step (16-bit pixel and weight lanes into
// 32-bit sums), so the sums are exactly the reference's integers; the quotient is taken in double
// precision, where truncation gives the reference's integer quotient (the sums stay below 2^31,
// far from the 2^53 where a rounded quotient could reach the next integer). Compiled for AVX2
// by target attributes and run only when the kernel level allows AVX2.
#include "graphics/scaling_internal.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#define VT_AVX2 __attribute__((target("avx2")))

namespace vt {
namespace {

// Four int32 sums divided by `den`, truncated, clamped to 0...255 and packed into one pixel.
VT_AVX2 inline uint32_t DividePack(__m128i sums, double den) {
  const __m256d q = _mm256_div_pd(_mm256_cvtepi32_pd(sums), _mm256_set1_pd(den));
  const __m128i v = _mm256_cvttpd_epi32(q);
  const __m128i w = _mm_packs_epi32(v, v);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(w, w)));
}

// Four source pixels as two vectors of 16-bit lanes pairing pixels 0,1 and 2,3 per channel:
// (B0 B1 G0 G1 R0 R1 A0 A1) and (B2 B3 ... A2 A3).
VT_AVX2 inline void LoadPairs(const uint32_t* p, __m128i& a, __m128i& b) {
  const __m128i z = _mm_setzero_si128();
  const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i lo = _mm_unpacklo_epi8(px, z), hi = _mm_unpackhi_epi8(px, z);
  a = _mm_unpacklo_epi16(lo, _mm_srli_si128(lo, 8));
  b = _mm_unpacklo_epi16(hi, _mm_srli_si128(hi, 8));
}

VT_AVX2 void BicubicRows(uint32_t* dst, int32_t dw, const uint32_t* src, int32_t sw, const ConvAxis& cols,
                         const ConvAxis& rows, int32_t first, int32_t end) {
  for (int32_t i = first; i < end; ++i) {
    if (!rows.whole[size_t(i)]) continue;
    const uint32_t* top = src + size_t(rows.first[size_t(i)]) * size_t(sw);
    const int32_t* wy = &rows.weight[size_t(i) * 4];
    const __m128i wy0 = _mm_set1_epi32(wy[0]), wy1 = _mm_set1_epi32(wy[1]);
    const __m128i wy2 = _mm_set1_epi32(wy[2]), wy3 = _mm_set1_epi32(wy[3]);
    uint32_t* out = dst + size_t(i) * size_t(dw);
    for (int32_t j = 0; j < dw; ++j) {
      if (!cols.whole[size_t(j)]) continue;
      const __m128i wx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&cols.weight[size_t(j) * 4]));
      const uint32_t* p = top + cols.first[size_t(j)];
      __m128i acc = _mm_setzero_si128(), wsum = _mm_setzero_si128();
      const __m128i wys[4] = {wy0, wy1, wy2, wy3};
      for (int s = 0; s < 4; ++s, p += sw) {
        const __m128i w = _mm_srli_epi32(_mm_mullo_epi32(wx, wys[s]), 8);
        wsum = _mm_add_epi32(wsum, w);
        const __m128i w16 = _mm_packs_epi32(w, w);
        __m128i a, b;
        LoadPairs(p, a, b);
        acc = _mm_add_epi32(acc, _mm_madd_epi16(a, _mm_shuffle_epi32(w16, 0x00)));
        acc = _mm_add_epi32(acc, _mm_madd_epi16(b, _mm_shuffle_epi32(w16, 0x55)));
      }
      wsum = _mm_add_epi32(wsum, _mm_shuffle_epi32(wsum, 0x4E));
      wsum = _mm_add_epi32(wsum, _mm_shuffle_epi32(wsum, 0xB1));
      const int32_t total = _mm_cvtsi128_si32(wsum);
      out[j] = DividePack(acc, total == 0 ? 1.0 : double(total));
    }
  }
}

VT_AVX2 void LanczosRows(uint32_t* dst, int32_t dw, const uint32_t* src, int32_t sw, const ConvAxis& cols,
                         const ConvAxis& rows, int32_t first, int32_t end) {
  for (int32_t i = first; i < end; ++i) {
    if (!rows.whole[size_t(i)]) continue;
    const uint32_t* top = src + size_t(rows.first[size_t(i)]) * size_t(sw);
    const int32_t* wy = &rows.weight[size_t(i) * 3];
    const int64_t sy = int64_t(wy[0]) + wy[1] + wy[2];
    uint32_t* out = dst + size_t(i) * size_t(dw);
    for (int32_t j = 0; j < dw; ++j) {
      if (!cols.whole[size_t(j)]) continue;
      const int32_t* wx = &cols.weight[size_t(j) * 3];
      const __m128i w01 = _mm_set1_epi32(int32_t((uint32_t(wx[0]) & 0xFFFF) | (uint32_t(wx[1]) << 16)));
      const __m128i w2 = _mm_set1_epi32(int32_t(uint32_t(wx[2]) & 0xFFFF));
      const uint32_t* p = top + cols.first[size_t(j)];
      __m128i acc = _mm_setzero_si128();
      for (int s = 0; s < 3; ++s, p += sw) {
        __m128i a, b;
        LoadPairs(p, a, b);
        const __m128i h = _mm_add_epi32(_mm_madd_epi16(a, w01), _mm_madd_epi16(b, w2));
        acc = _mm_add_epi32(acc, _mm_mullo_epi32(h, _mm_set1_epi32(wy[s])));
      }
      int64_t den = (int64_t(wx[0]) + wx[1] + wx[2]) * sy;
      out[j] = DividePack(acc, den == 0 ? 1.0 : double(den));
    }
  }
}

}  // namespace

bool VectorScalingAvailable() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

bool BicubicRowsVector(uint32_t* dst, int32_t dw, const uint32_t* src, int32_t sw, const ConvAxis& cols,
                       const ConvAxis& rows, int32_t first, int32_t end) {
  BicubicRows(dst, dw, src, sw, cols, rows, first, end);
  return true;
}

bool LanczosRowsVector(uint32_t* dst, int32_t dw, const uint32_t* src, int32_t sw, const ConvAxis& cols,
                       const ConvAxis& rows, int32_t first, int32_t end) {
  LanczosRows(dst, dw, src, sw, cols, rows, first, end);
  return true;
}

}  // namespace vt

#else

namespace vt {
bool VectorScalingAvailable() { return false; }
bool BicubicRowsVector(uint32_t*, int32_t, const uint32_t*, int32_t, const ConvAxis&, const ConvAxis&, int32_t,
                       int32_t) {
  return false;
}
bool LanczosRowsVector(uint32_t*, int32_t, const uint32_t*, int32_t, const ConvAxis&, const ConvAxis&, int32_t,
                       int32_t) {
  return false;
}
}  // namespace vt
#endif
