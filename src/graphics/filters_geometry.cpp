// The filters that move pixels: the two mirrors, the waves, the swirl, the mosaic and the pixel
// scatter. Each reads a copy of the image and writes the image, with coordinates relative to the
// image (a layer's region starts at 0, 0 here).
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "graphics/filters_internal.h"

namespace vt {
namespace {

constexpr double kPi = 3.14159265358979323846;

// trunc(amplitude * value), kept within 32 bits so a huge amplitude stays defined.
int64_t Shift(int64_t amplitude, double value) {
  return int64_t(std::clamp(std::trunc(double(amplitude) * value), -2147483648.0, 2147483647.0));
}

// Row y is shifted by trunc(p * sin((q + y) degrees)) and column x by trunc(p * cos((q + x)
// degrees)); with p 10 and q 0, row 90 reads from x + 10. Rows shift for WaveH and Waves, columns
// for WaveV and Waves.
void Waves(uint32_t* img, const std::vector<uint32_t>& src, int32_t w, int32_t h, int number, int64_t p,
           int64_t q) {
  const bool horizontal = number != kFilterWaveV, vertical = number != kFilterWaveH;
  std::vector<int64_t> row_shift(size_t(h), 0), col_shift(size_t(w), 0);
  if (horizontal)
    for (int32_t y = 0; y < h; ++y) row_shift[size_t(y)] = Shift(p, std::sin(double((q % 360 + y % 360) % 360) * kPi / 180));
  if (vertical)
    for (int32_t x = 0; x < w; ++x) col_shift[size_t(x)] = Shift(p, std::cos(double((q % 360 + x % 360) % 360) * kPi / 180));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      int64_t sx = x + row_shift[size_t(y)];
      // Left of the image the first column, beyond its right edge the column before the last.
      if (sx < 0) sx = 0;
      else if (sx > w - 1) sx = std::max(w - 2, 0);
      const int64_t sy = std::clamp<int64_t>(y + col_shift[size_t(x)], 0, h - 1);
      // Reads come from the untouched copy, so moved pixels never feed later ones.
      img[size_t(y) * size_t(w) + size_t(x)] = src[size_t(sy) * size_t(w) + size_t(sx)];
    }
}

void Swirl(uint32_t* img, const std::vector<uint32_t>& src, int32_t w, int32_t h, int64_t p) {
  // n is half the diagonal plus one, and far is the longest distance from the centre to a pixel.
  // The angle at distance d falls linearly from p / 10 degrees, so p 900 turns the centre by 90
  // degrees and the far pixels only slightly.
  const int64_t cx = w / 2, cy = h / 2;
  const int64_t n = int64_t((std::hypot(double(w), double(h)) + 1) / 2) + 1;
  const int64_t far = int64_t(std::hypot(double(std::max(cx, w - 1 - cx)), double(std::max(cy, h - 1 - cy))));
  // Sine and cosine per whole distance from the centre, scaled by 256.
  std::vector<int64_t> sines(size_t(far) + 1), cosines(size_t(far) + 1);
  for (int64_t d = 0; d <= far; ++d) {
    const double theta = double(p) / 10 - double(d) * double(p) / (10.0 * double(n));
    const double rad = std::fmod(theta, 360.0) * kPi / 180;
    // Scaled by 256 and truncated toward zero on conversion.
    sines[size_t(d)] = int64_t(256 * std::sin(rad));
    cosines[size_t(d)] = int64_t(256 * std::cos(rad));
  }
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int64_t dx = x - cx, dy = y - cy;
      // Capping d at far keeps the table index in range.
      const int64_t d = std::min<int64_t>(int64_t(std::hypot(double(std::llabs(dx)), double(std::llabs(dy)))), far);
      const int64_t l = sines[size_t(d)], m = cosines[size_t(d)];
      // Rotates the offset from the centre by the angle for this distance; the shift by 8 removes
      // the 256 scale, and the result is clamped into the image.
      const int64_t sx = std::clamp<int64_t>(cx + ((-dy * l + dx * m) >> 8), 0, w - 1);
      const int64_t sy = std::clamp<int64_t>(cy + ((dx * l + dy * m) >> 8), 0, h - 1);
      img[size_t(y) * size_t(w) + size_t(x)] = src[size_t(sy) * size_t(w) + size_t(sx)];
    }
}

// Block edges fall on the centre and every `size` pixels from it; the first block may be short.
std::vector<int32_t> BlockEdges(int32_t length, int64_t size) {
  // With length 10 and size 4 the start is 5 % 4 = 1, giving edges 0, 1, 5, 9, 10, that is blocks
  // of 1, 4, 4 and 1 pixels.
  std::vector<int32_t> edges;
  const int64_t start = (length / 2) % size;
  if (start > 0) edges.push_back(0);
  for (int64_t e = start; e < length; e += size) edges.push_back(int32_t(e));
  edges.push_back(length);
  return edges;
}

void Mosaic(uint32_t* img, int32_t w, int32_t h, int64_t size) {
  // Sizes below 1 are treated as 1, so the modulo and the stepping in BlockEdges stay defined.
  if (size < 1) size = 1;
  const std::vector<int32_t> xs = BlockEdges(w, size), ys = BlockEdges(h, size);
  for (size_t by = 0; by + 1 < ys.size(); ++by)
    for (size_t bx = 0; bx + 1 < xs.size(); ++bx) {
      // Each colour channel is averaged over the block with integer division, and every pixel
      // keeps its own alpha byte.
      uint64_t sum[3] = {0, 0, 0};
      for (int32_t y = ys[by]; y < ys[by + 1]; ++y)
        for (int32_t x = xs[bx]; x < xs[bx + 1]; ++x) {
          const uint32_t v = img[size_t(y) * size_t(w) + size_t(x)];
          for (int c = 0; c < 3; ++c) sum[c] += (v >> (8 * c)) & 255;
        }
      const uint64_t n = uint64_t(ys[by + 1] - ys[by]) * uint64_t(xs[bx + 1] - xs[bx]);
      const uint32_t colour = uint32_t(sum[0] / n) | uint32_t(sum[1] / n) << 8 | uint32_t(sum[2] / n) << 16;
      for (int32_t y = ys[by]; y < ys[by + 1]; ++y)
        for (int32_t x = xs[bx]; x < xs[bx + 1]; ++x) {
          uint32_t& v = img[size_t(y) * size_t(w) + size_t(x)];
          v = (v & 0xFF000000u) | colour;
        }
    }
}

uint32_t NextRandom(uint32_t* state) {
  // A xorshift step. A zero state is replaced by a fixed nonzero seed, because zero would stay
  // zero. The shift on return keeps the result below 2^31.
  uint32_t x = *state ? *state : 0x2545F491u;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  *state = x;
  return x >> 1;
}

// The 24 orders of four elements, in lexicographic order.
const std::array<std::array<uint8_t, 4>, 24>& Permutations() {
  // Built once, starting from the sorted order and stepping with next_permutation through all 24
  // orders.
  static const auto table = [] {
    std::array<std::array<uint8_t, 4>, 24> t{};
    std::array<uint8_t, 4> p = {0, 1, 2, 3};
    for (auto& entry : t) {
      entry = p;
      std::next_permutation(p.begin(), p.end());
    }
    return t;
  }();
  return table;
}

void PermuteBlock(uint32_t* img, int32_t w, int64_t x, int64_t y, uint32_t* state) {
  // The 2 x 2 block at x, y needs x + 1 < w and y + 1 < h, which both loops in Scatter keep.
  // Colours are shuffled, and each position keeps its alpha.
  uint32_t* at[4] = {&img[y * w + x], &img[y * w + x + 1], &img[(y + 1) * w + x], &img[(y + 1) * w + x + 1]};
  const uint32_t colours[4] = {*at[0], *at[1], *at[2], *at[3]};
  const auto& order = Permutations()[NextRandom(state) % 24];
  for (int i = 0; i < 4; ++i) *at[i] = (*at[i] & 0xFF000000u) | (colours[order[i]] & 0xFFFFFFu);
}

void Scatter(uint32_t* img, int32_t w, int32_t h, int64_t p, uint32_t* state) {
  uint32_t local = 1;
  // Without caller state, a local seed of 1 is used, so such runs repeat the same pattern.
  if (!state) state = &local;
  // P below 2 gives no passes; otherwise there are p / 2, so p 5 gives 2. Pass n starts n pixels
  // in: with w 5 and n 0, the forward columns are 0 and 2 and the backward ones are 3 and 1.
  const int64_t passes = p < 2 ? 0 : p / 2;
  for (int64_t n = 0; n < passes; ++n) {
    for (int64_t y = n; y + 1 < h; y += 2)
      for (int64_t x = n; x + 1 < w; x += 2) PermuteBlock(img, w, x, y, state);
    // Then from the bottom-right corner backwards, so the blocks straddle the first pass's.
    for (int64_t y = h - 2 - n; y >= 0; y -= 2)
      for (int64_t x = w - 2 - n; x >= 0; x -= 2) PermuteBlock(img, w, x, y, state);
  }
}

}  // namespace

void FilterGeometry(int number, uint32_t* img, int32_t w, int32_t h, const FilterParams& f) {
  const size_t n = size_t(w) * size_t(h);
  switch (number) {
    case kFilterMirrorH:
      for (int32_t y = 0; y < h; ++y) std::reverse(img + size_t(y) * size_t(w), img + size_t(y + 1) * size_t(w));
      break;
    case kFilterMirrorV:
      // Swaps row y with row h-1-y over the top half; an odd middle row stays in place.
      for (int32_t y = 0; y < h / 2; ++y)
        std::swap_ranges(img + size_t(y) * size_t(w), img + size_t(y + 1) * size_t(w),
                         img + size_t(h - 1 - y) * size_t(w));
      break;
    case kFilterWaveH:
    case kFilterWaveV:
    case kFilterWaves: {
      // A copy is needed because these filters write pixels that later reads still use.
      const std::vector<uint32_t> src(img, img + n);
      Waves(img, src, w, h, number, f.p, f.q);
      break;
    }
    case kFilterSwirl: {
      const std::vector<uint32_t> src(img, img + n);
      Swirl(img, src, w, h, f.p);
      break;
    }
    // Mosaic and scatter work in place, since each reads its block before writing it.
    case kFilterMosaic: Mosaic(img, w, h, f.p); break;
    case kFilterScatter: Scatter(img, w, h, f.p, f.random); break;
    // Other filter numbers leave the image unchanged here.
    default: break;
  }
}

}  // namespace vt
