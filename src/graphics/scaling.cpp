// Bicubic and Lanczos scaling and the two reduction-only area scalers. Each target pixel is a
// pure function of the source, so rows are banded freely. The scalar code here is the
// reference; the vector rows (scaling_avx2.cpp) take the pixels whose taps all lie inside the
// source and give the same bytes: their sums are the same integers, and the one division is
// done in double precision, which truncates to the same quotient because every sum stays far
// below 2^53.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/image_ops.h"
#include "graphics/scaling_internal.h"

namespace vt {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct KernelTable {
  int32_t w[513];
};

double Sinc(double x) { return x == 0 ? 1.0 : std::sin(kPi * x) / (kPi * x); }

const KernelTable& Bicubic() {
  static const KernelTable t = [] {
    KernelTable k{};
    for (int d = 0; d <= 512; ++d) {
      const double x = d / 256.0;
      const double v = x <= 1 ? 1 - 2 * x * x + x * x * x : -4 + 8 * x - 5 * x * x + x * x * x;
      k.w[d] = int32_t(std::lround(v * 256));
    }
    return k;
  }();
  return t;
}

const KernelTable& Lanczos() {
  static const KernelTable t = [] {
    KernelTable k{};
    for (int d = 0; d <= 512; ++d) {
      const double x = d / 256.0;
      k.w[d] = int32_t(std::lround(256 * Sinc(x) * Sinc(x / 2)));
    }
    return k;
  }();
  return t;
}

// Sample position of target index j in 8.8 fixed point.
int64_t SamplePosition(int32_t start, int32_t span, int32_t count, int32_t j) {
  return int64_t(start) * 256 + (((int64_t(j) * 65536) / count * span) >> 8);
}

// Bicubic taps at floor - 1 ... floor + 2; Lanczos taps around the nearest pixel.
ConvAxis MakeAxis(int32_t start, int32_t span, int32_t count, int32_t size, bool lanczos) {
  ConvAxis a;
  a.taps = lanczos ? 3 : 4;
  const int32_t* table = lanczos ? Lanczos().w : Bicubic().w;
  a.first.resize(size_t(count));
  a.weight.resize(size_t(count) * size_t(a.taps));
  a.valid.resize(size_t(count) * size_t(a.taps));
  a.inside.resize(size_t(count));
  a.whole.resize(size_t(count));
  for (int32_t j = 0; j < count; ++j) {
    const int64_t p = SamplePosition(start, span, count, j);
    const int64_t base = p >> 8;  // floor, also for positions left of the source
    const int64_t first = lanczos ? ((p + 128) >> 8) - 1 : base - 1;
    a.inside[size_t(j)] = base >= 0 && base < size;
    a.first[size_t(j)] = int32_t(std::clamp<int64_t>(first, INT32_MIN / 2, INT32_MAX / 2));
    bool whole = true;
    for (int t = 0; t < a.taps; ++t) {
      const int64_t s = first + t;
      const int64_t d = std::min<int64_t>(std::llabs(s * 256 - p), 512);
      const bool ok = s >= 0 && s < size;
      a.weight[size_t(j) * size_t(a.taps) + size_t(t)] = ok ? table[d] : 0;
      a.valid[size_t(j) * size_t(a.taps) + size_t(t)] = ok;
      whole = whole && ok;
    }
    // The vector rows read four pixels from the first tap.
    a.whole[size_t(j)] = whole && first + 3 < size;
  }
  return a;
}

inline uint8_t Clamp255(int64_t v) { return uint8_t(std::clamp<int64_t>(v, 0, 255)); }

uint32_t BicubicPixel(const uint32_t* src, int32_t sw, const ConvAxis& cols, const ConvAxis& rows, int32_t j,
                      int32_t i) {
  int64_t acc[4] = {0, 0, 0, 0}, wsum = 0;
  for (int s = 0; s < 4; ++s) {
    if (!rows.valid[size_t(i) * 4 + size_t(s)]) continue;
    const uint32_t* line = src + size_t(rows.first[size_t(i)] + s) * size_t(sw);
    const int32_t wy = rows.weight[size_t(i) * 4 + size_t(s)];
    for (int t = 0; t < 4; ++t) {
      if (!cols.valid[size_t(j) * 4 + size_t(t)]) continue;
      const int32_t w = (cols.weight[size_t(j) * 4 + size_t(t)] * wy) >> 8;
      const uint32_t p = line[cols.first[size_t(j)] + t];
      for (int c = 0; c < 4; ++c) acc[c] += int64_t(w) * ((p >> (8 * c)) & 255);
      wsum += w;
    }
  }
  if (wsum == 0) wsum = 1;
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= uint32_t(Clamp255(acc[c] / wsum)) << (8 * c);
  return out;
}

uint32_t LanczosPixel(const uint32_t* src, int32_t sw, const ConvAxis& cols, const ConvAxis& rows, int32_t j,
                      int32_t i) {
  int64_t acc[4] = {0, 0, 0, 0}, sx = 0, sy = 0;
  for (int t = 0; t < 3; ++t) sx += cols.weight[size_t(j) * 3 + size_t(t)];
  for (int s = 0; s < 3; ++s) {
    if (!rows.valid[size_t(i) * 3 + size_t(s)]) continue;
    const uint32_t* line = src + size_t(rows.first[size_t(i)] + s) * size_t(sw);
    const int64_t wy = rows.weight[size_t(i) * 3 + size_t(s)];
    sy += wy;
    for (int t = 0; t < 3; ++t) {
      if (!cols.valid[size_t(j) * 3 + size_t(t)]) continue;
      const int64_t w = cols.weight[size_t(j) * 3 + size_t(t)] * wy;
      const uint32_t p = line[cols.first[size_t(j)] + t];
      for (int c = 0; c < 4; ++c) acc[c] += w * ((p >> (8 * c)) & 255);
    }
  }
  int64_t den = sx * sy;
  if (den == 0) den = 1;
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= uint32_t(Clamp255(acc[c] / den)) << (8 * c);
  return out;
}

using PixelFn = uint32_t (*)(const uint32_t*, int32_t, const ConvAxis&, const ConvAxis&, int32_t, int32_t);
using RowsFn = bool (*)(uint32_t*, int32_t, const uint32_t*, int32_t, const ConvAxis&, const ConvAxis&, int32_t,
                        int32_t);

void Convolve(uint32_t* dst, int32_t dw, int32_t dh, const uint32_t* src, int32_t sw, int32_t sh, SourceRect r,
              bool vector, const BandRunner& run, bool lanczos) {
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const ConvAxis cols = MakeAxis(r.left, r.right - r.left + 1, dw, sw, lanczos);
  const ConvAxis rows = MakeAxis(r.top, r.bottom - r.top + 1, dh, sh, lanczos);
  const PixelFn pixel = lanczos ? LanczosPixel : BicubicPixel;
  const RowsFn rows_fn = lanczos ? LanczosRowsVector : BicubicRowsVector;
  const bool use_vector = vector && VectorScalingAvailable();
  RunImageBands(run, dh, [&](int32_t first, int32_t end) {
    if (use_vector) rows_fn(dst, dw, src, sw, cols, rows, first, end);
    for (int32_t i = first; i < end; ++i) {
      uint32_t* out = dst + size_t(i) * size_t(dw);
      if (!rows.inside[size_t(i)]) {
        std::fill(out, out + dw, 0u);
        continue;
      }
      const bool row_whole = rows.whole[size_t(i)];
      for (int32_t j = 0; j < dw; ++j) {
        if (!cols.inside[size_t(j)]) out[j] = 0;
        else if (!(use_vector && row_whole && cols.whole[size_t(j)])) out[j] = pixel(src, sw, cols, rows, j, i);
      }
    }
  });
}

// Bilinear sample at (px, py) in 8.8 fixed point, neighbours clamped into the rectangle.
uint32_t Bilinear(const uint32_t* src, int32_t sw, SourceRect r, int64_t px, int64_t py, int c) {
  const int64_t x = px >> 8, y = py >> 8, fx = px & 255, fy = py & 255;
  const int64_t x2 = std::min<int64_t>(x + 1, r.right), y2 = std::min<int64_t>(y + 1, r.bottom);
  auto at = [&](int64_t xx, int64_t yy) { return int64_t((src[yy * sw + xx] >> (8 * c)) & 255); };
  const int64_t top = at(x, y) * (256 - fx) + at(x2, y) * fx;
  const int64_t bottom = at(x, y2) * (256 - fx) + at(x2, y2) * fx;
  return uint32_t((top * (256 - fy) + bottom * fy) >> 16);
}

// The rectangle clipped to the source; false when nothing of it lies inside.
bool ClipRect(SourceRect& r, int32_t sw, int32_t sh) {
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, sw - 1);
  r.bottom = std::min(r.bottom, sh - 1);
  return r.left <= r.right && r.top <= r.bottom;
}

}  // namespace

const int32_t* BicubicWeights() { return Bicubic().w; }
const int32_t* LanczosWeights() { return Lanczos().w; }

void ScaleBicubic(uint32_t* dst, int32_t dw, int32_t dh, const uint32_t* src, int32_t sw, int32_t sh, SourceRect r,
                  bool vector, const BandRunner& run) {
  Convolve(dst, dw, dh, src, sw, sh, r, vector, run, false);
}

void ScaleLanczos(uint32_t* dst, int32_t dw, int32_t dh, const uint32_t* src, int32_t sw, int32_t sh, SourceRect r,
                  bool vector, const BandRunner& run) {
  Convolve(dst, dw, dh, src, sw, sh, r, vector, run, true);
}

bool ScaleQuarterSamples(uint32_t* dst, int32_t dw, int32_t dh, const uint32_t* src, int32_t sw, int32_t sh,
                         SourceRect r, const BandRunner& run) {
  if (!ClipRect(r, sw, sh)) return false;
  const int64_t rw = r.right - r.left + 1, rh = r.bottom - r.top + 1;
  if (dw <= 0 || dh <= 0 || dw > rw || dh > rh) return false;
  // The quarter points (4j+1)/4 and (4j+3)/4 of a target pixel's area, as 8.8 positions between
  // source pixel centres (a pixel's area runs from its index to the next; its centre is half a
  // pixel in), never left of the rectangle.
  auto pos = [](int64_t start, int64_t span, int64_t count, int64_t j, int q) {
    return start * 256 + std::max<int64_t>(((4 * j + q) * span * 256) / (4 * count) - 128, 0);
  };
  RunImageBands(run, dh, [&](int32_t first, int32_t end) {
    for (int32_t i = first; i < end; ++i) {
      const int64_t ya = pos(r.top, rh, dh, i, 1), yb = pos(r.top, rh, dh, i, 3);
      for (int32_t j = 0; j < dw; ++j) {
        const int64_t xa = pos(r.left, rw, dw, j, 1), xb = pos(r.left, rw, dw, j, 3);
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) {
          const uint32_t sum = Bilinear(src, sw, r, xa, ya, c) + Bilinear(src, sw, r, xb, ya, c) +
                               Bilinear(src, sw, r, xa, yb, c) + Bilinear(src, sw, r, xb, yb, c);
          out |= (sum / 4) << (8 * c);
        }
        dst[size_t(i) * size_t(dw) + size_t(j)] = out;
      }
    }
  });
  return true;
}

bool ScaleBoxMean(uint32_t* dst, int32_t dw, int32_t dh, const uint32_t* src, int32_t sw, int32_t sh, SourceRect r,
                  const BandRunner& run) {
  if (!ClipRect(r, sw, sh)) return false;
  const int64_t rw = r.right - r.left + 1, rh = r.bottom - r.top + 1;
  if (dw <= 0 || dh <= 0 || dw > rw || dh > rh) return false;
  RunImageBands(run, dh, [&](int32_t first, int32_t end) {
    for (int32_t i = first; i < end; ++i) {
      // Reducing, every target pixel covers at least one source row and column.
      const int64_t y0 = r.top + i * rh / dh, y1 = r.top + (i + 1) * rh / dh;
      for (int32_t j = 0; j < dw; ++j) {
        const int64_t x0 = r.left + j * rw / dw, x1 = r.left + (j + 1) * rw / dw;
        uint64_t sum[4] = {0, 0, 0, 0};
        for (int64_t y = y0; y < y1; ++y)
          for (int64_t x = x0; x < x1; ++x) {
            const uint32_t p = src[y * sw + x];
            for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 255;
          }
        const uint64_t n = uint64_t((y1 - y0) * (x1 - x0));
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) out |= uint32_t(sum[c] / n) << (8 * c);
        dst[size_t(i) * size_t(dw) + size_t(j)] = out;
      }
    }
  });
  return true;
}

}  // namespace vt
