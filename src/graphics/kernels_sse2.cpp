// The 128-bit (SSE2) versions of the common kernels.
#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>

#include <cstring>

#include "graphics/kernels_internal.h"

namespace vt {

// Each kernel step works on 16 bytes, 4 pixels. These macros parameterise the shared body in
// kernels_simd.inc.
#define VEC __m128i
#define VBYTES 16
#define VEC_FN
#define VEC_FN_LAMBDA
// The loads and stores are unaligned, so row pointers need no particular alignment.
#define LOADU(p) _mm_loadu_si128(reinterpret_cast<const __m128i*>(p))
#define STOREU(p, v) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v)
#define SET1_16(x) _mm_set1_epi16(int16_t(x))
#define SET1_32(x) _mm_set1_epi32(int32_t(x))
#define SET1_8(x) _mm_set1_epi8(char(x))
#define ZERO() _mm_setzero_si128()
#define ADD16 _mm_add_epi16
#define SUB16 _mm_sub_epi16
#define MULLO16 _mm_mullo_epi16
#define SRLI16 _mm_srli_epi16
#define MIN16 _mm_min_epi16
#define MAX16 _mm_max_epi16
#define AND _mm_and_si128
#define XOR _mm_xor_si128
#define UNPACKLO8 _mm_unpacklo_epi8
#define UNPACKHI8 _mm_unpackhi_epi8
#define UNPACKLO32 _mm_unpacklo_epi32
#define UNPACKHI32 _mm_unpackhi_epi32
#define PACKUS16 _mm_packus_epi16
// The same 16-bit lane order is applied to both the low and the high four words of each 64-bit
// half.
#define SHUFLOHI(x, a, b, c, d) \
  _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(d, c, b, a)), _MM_SHUFFLE(d, c, b, a))
// Saturating unsigned byte arithmetic clamps at 0 and 255.
#define ADDS8 _mm_adds_epu8
#define SUBS8 _mm_subs_epu8
#define MAX8 _mm_max_epu8
#define MIN8 _mm_min_epu8

#include "graphics/kernels_simd.inc"

// MakePixelKernels calls this after InstallScalarKernels, so any entry it does not set keeps its
// scalar kernel.
void InstallSse2Kernels(PixelKernels& k) { InstallVectorKernels(k); }

}  // namespace vt
#endif
