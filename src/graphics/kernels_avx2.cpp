// The 256-bit (AVX2) versions of the common kernels.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <cstring>

#include "graphics/kernels_internal.h"

namespace vt {

#define VEC __m256i
#define VBYTES 32
// Each kernel and each lambda inside one is compiled for AVX2 by its own target attribute (a
// file-wide pragma or -mavx2 would also reach inline functions the rest of the program shares).
// They only run when the processor reports AVX2 (SelectPixelKernels).
#define VEC_FN __attribute__((target("avx2")))
#define VEC_FN_LAMBDA __attribute__((target("avx2")))
#define LOADU(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
#define STOREU(p, v) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v)
#define SET1_16(x) _mm256_set1_epi16(int16_t(x))
#define SET1_32(x) _mm256_set1_epi32(int32_t(x))
#define SET1_8(x) _mm256_set1_epi8(char(x))
#define ZERO() _mm256_setzero_si256()
#define ADD16 _mm256_add_epi16
#define SUB16 _mm256_sub_epi16
#define MULLO16 _mm256_mullo_epi16
#define SRLI16 _mm256_srli_epi16
#define MIN16 _mm256_min_epi16
#define MAX16 _mm256_max_epi16
#define AND _mm256_and_si256
#define XOR _mm256_xor_si256
#define UNPACKLO8 _mm256_unpacklo_epi8
#define UNPACKHI8 _mm256_unpackhi_epi8
#define UNPACKLO32 _mm256_unpacklo_epi32
#define UNPACKHI32 _mm256_unpackhi_epi32
#define PACKUS16 _mm256_packus_epi16
#define SHUFLOHI(x, a, b, c, d) \
  _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, _MM_SHUFFLE(d, c, b, a)), _MM_SHUFFLE(d, c, b, a))
#define ADDS8 _mm256_adds_epu8
#define SUBS8 _mm256_subs_epu8
#define MAX8 _mm256_max_epu8
#define MIN8 _mm256_min_epu8

#include "graphics/kernels_simd.inc"

void InstallAvx2Kernels(PixelKernels& k) { InstallVectorKernels(k); }

}  // namespace vt
#endif
