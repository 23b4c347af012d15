// The box blur: a horizontal pass, then a vertical one, each replacing a byte by the truncated
// mean of the window of radius r cut at the image border. Both passes keep running sums, so the
// cost does not grow with the radius. The vector path gives the same bytes: its horizontal pass
// divides by multiplying with a rounded-up reciprocal (exact for sums below 2^17 and windows up to
// 513, since the error stays below 1/window), its vertical pass divides 32-bit sums in single
// precision (exact: sums fit the 24-bit mantissa and an exact quotient is never rounded across an
// integer).
#include <algorithm>
#include <vector>

#include "graphics/filters.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

namespace vt {
namespace {

// One row: pixels in, window means out. `Divide` turns a sum and its window size into the mean.
template <int Channels, class Divide>
void BlurRow(uint32_t* px, const uint32_t* row, int64_t w, int64_t r, Divide divide) {
  uint32_t sum[4] = {0, 0, 0, 0};
  auto add = [&](uint32_t p) {
    for (int c = 0; c < Channels; ++c) sum[c] += (p >> (8 * c)) & 255;
  };
  auto sub = [&](uint32_t p) {
    for (int c = 0; c < Channels; ++c) sum[c] -= (p >> (8 * c)) & 255;
  };
  // The window of pixel 0: columns 0 ... min(r, w - 1).
  for (int64_t x = 0; x <= std::min<int64_t>(r, w - 1); ++x) add(row[x]);
  for (int64_t x = 0; x < w; ++x) {
    const int64_t lo = std::max<int64_t>(x - r, 0), hi = std::min<int64_t>(x + r, w - 1);
    const uint32_t count = uint32_t(hi - lo + 1);
    uint32_t v = Channels == 3 ? row[x] & 0xFF000000u : 0u;
    for (int c = 0; c < Channels; ++c) v |= divide(sum[c], count) << (8 * c);
    px[x] = v;
    // Slide: the column leaving on the left, the one entering on the right.
    if (x - r >= 0) sub(row[x - r]);
    if (x + r + 1 < w) add(row[x + r + 1]);
  }
}

template <int Channels>
void HorizontalRows(uint32_t* img, int32_t w, int32_t h, int64_t r, bool vector) {
  std::vector<uint32_t> row(static_cast<size_t>(w));
  std::vector<uint64_t> inverse(vector ? size_t(2 * r + 2) : 0);
  for (size_t c = 1; c < inverse.size(); ++c) inverse[c] = ((uint64_t(1) << 32) + c - 1) / c;
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* px = img + size_t(y) * size_t(w);
    std::copy_n(px, w, row.begin());
    if (vector)
      BlurRow<Channels>(px, row.data(), w, r,
                        [&](uint32_t sum, uint32_t count) { return uint32_t((sum * inverse[count]) >> 32); });
    else
      BlurRow<Channels>(px, row.data(), w, r, [](uint32_t sum, uint32_t count) { return sum / count; });
  }
}

void HorizontalPass(uint32_t* img, int32_t w, int32_t h, int64_t r, int channels, bool vector) {
  if (channels == 4) HorizontalRows<4>(img, w, h, r, vector);
  else HorizontalRows<3>(img, w, h, r, vector);
}

void VerticalPassScalar(uint32_t* img, int32_t w, int32_t h, int64_t r, int channels) {
  const size_t n = size_t(w) * 4;
  std::vector<uint8_t> src(reinterpret_cast<uint8_t*>(img), reinterpret_cast<uint8_t*>(img) + n * size_t(h));
  std::vector<uint32_t> sum(n, 0);
  uint8_t* out = reinterpret_cast<uint8_t*>(img);
  for (int64_t y = 0; y <= std::min<int64_t>(r, h - 1); ++y)
    for (size_t i = 0; i < n; ++i) sum[i] += src[size_t(y) * n + i];
  for (int64_t y = 0; y < h; ++y) {
    const int64_t lo = std::max<int64_t>(y - r, 0), hi = std::min<int64_t>(y + r, h - 1);
    const uint32_t count = uint32_t(hi - lo + 1);
    for (size_t i = 0; i < n; ++i)
      if (int(i & 3) < channels) out[size_t(y) * n + i] = uint8_t(sum[i] / count);
    if (y - r >= 0)
      for (size_t i = 0; i < n; ++i) sum[i] -= src[size_t(y - r) * n + i];
    if (y + r + 1 < h)
      for (size_t i = 0; i < n; ++i) sum[i] += src[size_t(y + r + 1) * n + i];
  }
}

#if defined(__x86_64__) || defined(__i386__)
// Adds (sign +1) or subtracts one source row of bytes to the 32-bit sums, four pixels at a time.
void AddRow(uint32_t* sum, const uint8_t* row, size_t n, bool subtract) {
  const __m128i z = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    const __m128i lo = _mm_unpacklo_epi8(b, z), hi = _mm_unpackhi_epi8(b, z);
    const __m128i parts[4] = {_mm_unpacklo_epi16(lo, z), _mm_unpackhi_epi16(lo, z), _mm_unpacklo_epi16(hi, z),
                              _mm_unpackhi_epi16(hi, z)};
    for (int k = 0; k < 4; ++k) {
      __m128i* s = reinterpret_cast<__m128i*>(sum + i + 4 * size_t(k));
      const __m128i v = _mm_loadu_si128(s);
      _mm_storeu_si128(s, subtract ? _mm_sub_epi32(v, parts[k]) : _mm_add_epi32(v, parts[k]));
    }
  }
  for (; i < n; ++i) sum[i] = subtract ? sum[i] - row[i] : sum[i] + row[i];
}

void VerticalPassVector(uint32_t* img, int32_t w, int32_t h, int64_t r, int channels) {
  const size_t n = size_t(w) * 4;
  std::vector<uint8_t> src(reinterpret_cast<uint8_t*>(img), reinterpret_cast<uint8_t*>(img) + n * size_t(h));
  std::vector<uint32_t> sum(n, 0);
  uint8_t* out = reinterpret_cast<uint8_t*>(img);
  for (int64_t y = 0; y <= std::min<int64_t>(r, h - 1); ++y) AddRow(sum.data(), &src[size_t(y) * n], n, false);
  for (int64_t y = 0; y < h; ++y) {
    const int64_t lo = std::max<int64_t>(y - r, 0), hi = std::min<int64_t>(y + r, h - 1);
    const uint32_t count = uint32_t(hi - lo + 1);
    const __m128 divisor = _mm_set1_ps(float(count));
    uint8_t* dst = out + size_t(y) * n;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
      __m128i q[4];
      for (int k = 0; k < 4; ++k) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&sum[i + 4 * size_t(k)]));
        q[k] = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(s), divisor));
      }
      __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[3]));
      if (channels == 3) {
        // The alpha bytes keep their value from before this pass.
        const __m128i keep = _mm_set1_epi32(int32_t(0xFF000000u));
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        bytes = _mm_or_si128(_mm_andnot_si128(keep, bytes), _mm_and_si128(keep, old));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), bytes);
    }
    for (; i < n; ++i)
      if (int(i & 3) < channels) dst[i] = uint8_t(sum[i] / count);
    if (y - r >= 0) AddRow(sum.data(), &src[size_t(y - r) * n], n, true);
    if (y + r + 1 < h) AddRow(sum.data(), &src[size_t(y + r + 1) * n], n, false);
  }
}
#endif

}  // namespace

void BoxBlur(uint32_t* img, int32_t w, int32_t h, int64_t radius, bool four_bytes, bool vector) {
  if (w <= 0 || h <= 0) return;
  // Radii below 1 count as 1; beyond the image every window is the whole row or column.
  const int64_t r = std::clamp<int64_t>(radius, 1, std::max(w, h));
  const int channels = four_bytes ? 4 : 3;
#if defined(__x86_64__) || defined(__i386__)
  // The reciprocal stays exact only for windows up to 513 wide; wider ones use the reference.
  vector = vector && r <= 256;
#else
  vector = false;
#endif
  HorizontalPass(img, w, h, r, channels, vector);
#if defined(__x86_64__) || defined(__i386__)
  if (vector) {
    VerticalPassVector(img, w, h, r, channels);
    return;
  }
#endif
  VerticalPassScalar(img, w, h, r, channels);
}

}  // namespace vt
