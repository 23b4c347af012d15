// Nearest-pixel and sharpened-bilinear scaling. The maps are computed once per call in fixed
// point (16.16 steps for nearest, 1/256 pixel for bilinear); the row bands only index them.
// The bilinear blend works on two channels per 32-bit word (lanes 16 bits apart), which gives
// exactly the per-channel ((a·(256−f) + b·f) >> 8) because no lane can carry into the next.
// That loop is the reference; the vector path blends each source row horizontally once into a
// row cache (consecutive target rows share source rows when enlarging), then blends the two
// cached rows vertically, in the same order and with the same truncations.
#include "present/scale.h"

#include <algorithm>
#include <vector>

#include "present/scale_internal.h"

namespace vt {
namespace {

struct SharpenCurve {
  uint8_t table[256];
  SharpenCurve() {
    for (int f = 0; f < 256; ++f) {
      // Truncation towards zero before clamping, as the integer conversion does.
      int v = int((f - 128) * 1.25 + 128);
      table[f] = uint8_t(std::clamp(v, 0, 255));
    }
  }
};

void Run(const RowRunner& run, int32_t rows, const RowBand& band) {
  if (rows <= 0) return;
  if (run) run(rows, band);
  else RunRowsHere(rows, band);
}

constexpr uint32_t kLanes = 0x00FF00FFu;

inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) {
  const uint32_t g = 256 - f;
  const uint32_t rb = (((a & kLanes) * g + (b & kLanes) * f) >> 8) & kLanes;
  const uint32_t ag = ((((a >> 8) & kLanes) * g + ((b >> 8) & kLanes) * f) >> 8) & kLanes;
  return rb | (ag << 8);
}

}  // namespace

void RunRowsHere(int32_t rows, const RowBand& band) { band(0, rows); }

const uint8_t* SharpenTable() {
  static const SharpenCurve curve;
  return curve.table;
}

void ScaleNearest(uint32_t* dst, const uint32_t* src, PixelRect rect, int32_t src_w, int32_t src_h,
                  int32_t dst_w, int32_t dst_h, const RowRunner& run) {
  if (dst_w <= 0 || dst_h <= 0) return;
  const int64_t col_step = (int64_t(rect.right - rect.left + 1) * 65536) / dst_w;
  const int64_t row_step = (int64_t(rect.bottom - rect.top + 1) * 65536) / dst_h;
  std::vector<int64_t> cols(static_cast<size_t>(dst_w)), rows(static_cast<size_t>(dst_h));
  for (int32_t i = 0; i < dst_w; ++i) cols[size_t(i)] = rect.left + ((i * col_step) >> 16);
  for (int32_t j = 0; j < dst_h; ++j) rows[size_t(j)] = rect.top + ((j * row_step) >> 16);
  Run(run, dst_h, [&](int32_t first, int32_t end) {
    for (int32_t j = first; j < end; ++j) {
      uint32_t* out = dst + size_t(j) * size_t(dst_w);
      const int64_t sy = rows[size_t(j)];
      if (sy < 0 || sy >= src_h) {
        std::fill(out, out + dst_w, 0u);
        continue;
      }
      const uint32_t* line = src + size_t(sy) * size_t(src_w);
      for (int32_t i = 0; i < dst_w; ++i) {
        const int64_t sx = cols[size_t(i)];
        out[i] = sx >= 0 && sx < src_w ? line[sx] : 0u;
      }
    }
  });
}

namespace {

// One axis of the bilinear map: for each destination index the source position (whole pixels,
// from the rectangle's start) and the sharpened fraction.
struct AxisMap {
  std::vector<int64_t> pos;
  std::vector<uint32_t> frac;
};

AxisMap BilinearAxis(int32_t start100, int32_t end100, int32_t dst100) {
  AxisMap m;
  const int32_t count = dst100 / 100;
  if (count <= 0) return m;
  const int64_t span = int64_t(end100) - start100;
  const int64_t divisor = dst100 == 100 ? 100 : int64_t(dst100) - 100;
  const int64_t f0 = (int64_t(start100 % 100) * 256) / 100;
  const uint8_t* sharpen = SharpenTable();
  m.pos.resize(size_t(count));
  m.frac.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    // The start fraction is added after the division when the destination is at least as large
    // as the span, before it otherwise.
    const int64_t v = dst100 >= span ? f0 + (i * 256 * span) / divisor : ((i * 256 + f0) * span) / divisor;
    m.pos[size_t(i)] = start100 / 100 + (v >> 8);
    m.frac[size_t(i)] = sharpen[v & 255];
  }
  return m;
}

// The vector path: the column map as offsets and weight pairs (see BilinearRowFn), then per band
// two cached horizontal rows, keyed by their source row.
void BilinearVector(const BilinearVectorRows& fns, uint32_t* dst, const uint32_t* src, int32_t src_w, int32_t src_h,
                    int32_t dst_w, int32_t dst_h, const AxisMap& cols, const AxisMap& rows, const RowRunner& run) {
  std::vector<int32_t> offset(static_cast<size_t>(dst_w), 0);
  std::vector<uint32_t> weights(static_cast<size_t>(dst_w), 0);
  for (int32_t i = 0; i < dst_w; ++i) {
    const int64_t x = cols.pos[size_t(i)];
    if (x < 0 || x >= src_w) continue;  // reads pixels 0 and 1 with weight 0
    const uint32_t f = cols.frac[size_t(i)];
    if (x + 1 < src_w) {
      offset[size_t(i)] = int32_t(x);
      weights[size_t(i)] = (256 - f) | f << 16;
    } else {
      // The edge blends the last pixel with itself, which is that pixel: read it as the right
      // neighbour of its left one at full weight.
      offset[size_t(i)] = int32_t(x - 1);
      weights[size_t(i)] = 256u << 16;
    }
  }
  Run(run, dst_h, [&](int32_t first, int32_t end) {
    std::vector<uint32_t> cache(size_t(dst_w) * 2);
    uint32_t* slot[2] = {cache.data(), cache.data() + dst_w};
    int64_t key[2] = {-1, -1};
    // The cached row of source row y, filling the slot that does not hold `keep`.
    auto row = [&](int64_t y, int64_t keep) -> const uint32_t* {
      for (int s = 0; s < 2; ++s)
        if (key[s] == y) return slot[s];
      const int s = key[0] == keep ? 1 : 0;
      fns.row(slot[s], src + size_t(y) * size_t(src_w), offset.data(), weights.data(), dst_w);
      key[s] = y;
      return slot[s];
    };
    for (int32_t j = first; j < end; ++j) {
      uint32_t* out = dst + size_t(j) * size_t(dst_w);
      const int64_t y = rows.pos[size_t(j)];
      if (y < 0 || y >= src_h) {
        std::fill(out, out + dst_w, 0u);
        continue;
      }
      const int64_t y2 = std::min<int64_t>(y + 1, src_h - 1);
      const uint32_t fy = rows.frac[size_t(j)];
      const uint32_t* top = row(y, y2);
      // A zero fraction blends nothing of the row below: (t · 256) >> 8 is t.
      if (fy == 0) std::copy_n(top, dst_w, out);
      else fns.blend(out, top, row(y2, y), fy, dst_w);
    }
  });
}

}  // namespace

void ScaleBilinear(uint32_t* dst, const uint32_t* src, PixelRect r, int32_t src_w, int32_t src_h,
                   int32_t dst_w100, int32_t dst_h100, const RowRunner& run, ScaleVector vector) {
  const int32_t dst_w = dst_w100 / 100, dst_h = dst_h100 / 100;
  if (dst_w <= 0 || dst_h <= 0) return;
  const AxisMap cols = BilinearAxis(r.left, r.right, dst_w100);
  const AxisMap rows = BilinearAxis(r.top, r.bottom, dst_h100);
  // The vector rows read two neighbouring pixels for every column, so they need two columns.
  const BilinearVectorRows fns = BilinearRowsFor(int(vector));
  if (fns.row && src_w >= 2) {
    BilinearVector(fns, dst, src, src_w, src_h, dst_w, dst_h, cols, rows, run);
    return;
  }
  // Per column: the left source index and its right neighbour (the edge pixel again at the
  // last column, where the fraction is 0), or -1 outside the source.
  std::vector<int64_t> left(static_cast<size_t>(dst_w)), right(static_cast<size_t>(dst_w));
  for (int32_t i = 0; i < dst_w; ++i) {
    const int64_t x = cols.pos[size_t(i)];
    const bool inside = x >= 0 && x < src_w;
    left[size_t(i)] = inside ? x : -1;
    right[size_t(i)] = inside ? std::min<int64_t>(x + 1, src_w - 1) : -1;
  }
  Run(run, dst_h, [&](int32_t first, int32_t end) {
    for (int32_t j = first; j < end; ++j) {
      uint32_t* out = dst + size_t(j) * size_t(dst_w);
      const int64_t y = rows.pos[size_t(j)];
      if (y < 0 || y >= src_h) {
        std::fill(out, out + dst_w, 0u);
        continue;
      }
      const uint32_t* top = src + size_t(y) * size_t(src_w);
      const uint32_t* bottom = src + size_t(std::min<int64_t>(y + 1, src_h - 1)) * size_t(src_w);
      const uint32_t fy = rows.frac[size_t(j)];
      for (int32_t i = 0; i < dst_w; ++i) {
        const int64_t a = left[size_t(i)];
        if (a < 0) {
          out[i] = 0;
          continue;
        }
        const int64_t b = right[size_t(i)];
        const uint32_t fx = cols.frac[size_t(i)];
        out[i] = Lerp(Lerp(top[a], top[b], fx), Lerp(bottom[a], bottom[b], fx), fy);
      }
    }
  });
}

}  // namespace vt
