// The pixel filters against values worked out from their formulas, at their parameter limits,
// the vector blur against the reference, and the placement operations and padding.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "graphics/filters.h"
#include "graphics/image_ops.h"
#include "graphics/pixel_kernels.h"

namespace vt {
namespace {

// Fills a w × h image from a Mersenne Twister seeded with seed, so every run of a test sees the
// same pixels; all four bytes, alpha included, are random, and the size_t product keeps w * h from
// overflowing int.
std::vector<uint32_t> Random(int32_t w, int32_t h, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> v(size_t(w) * size_t(h));
  for (uint32_t& p : v) p = rng();
  return v;
}
// Channel c of a pixel: 0 is blue, 1 green, 2 red, 3 alpha, the same order Pix packs them from the
// low byte up.
int Ch(uint32_t p, int c) { return int((p >> (8 * c)) & 255); }
uint32_t Pix(int b, int g, int r, int a) { return uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16 | uint32_t(a) << 24; }

// The image comes by value, so the caller's source stays as it was and the filtered copy is
// returned; p, q and extra pass into FilterParams unchanged.
std::vector<uint32_t> Filtered(int number, std::vector<uint32_t> img, int w, int h, int64_t p, int64_t q = 0,
                               int extra = 0) {
  FilterParams f;
  f.p = p;
  f.q = q;
  f.extra = extra;
  FilterImage(number, img.data(), w, h, f);
  return img;
}

// Per-pixel filters: expected colour bytes of one pixel from the formulas; alpha is always kept.
TEST(ColourFilters, MatchTheirFormulasAtTheLimits) {
  const int w = 7, h = 3;
  const auto src = Random(w, h, 1);
  // The formulas can leave 0..255 (brightness 200 at p 256 gives 328), so their results are
  // clamped before the comparison.
  auto clamp = [](int64_t v) { return int(std::clamp<int64_t>(v, 0, 255)); };
  struct Case {
    int number;
    int64_t p;
  };
  // Each filter at the ends of its range and at its neutral value: brightness and saturation 128,
  // colour balance 0x808080.
  const Case cases[] = {{kFilterBrightness, 0},   {kFilterBrightness, 128}, {kFilterBrightness, 256},
                        {kFilterThreshold, 0},    {kFilterThreshold, 100},  {kFilterThreshold, 256},
                        {kFilterNegative, 0},     {kFilterSepia, 0},        {kFilterColourBalance, 0x808080},
                        {kFilterColourBalance, 0x00FF40}, {kFilterSaturation, 0}, {kFilterSaturation, 128},
                        {kFilterSaturation, 200}, {kFilterSaturation, 256}};
  for (const Case& c : cases) {
    const auto out = Filtered(c.number, src, w, h, c.p);
    for (size_t i = 0; i < src.size(); ++i) {
      int b = Ch(src[i], 0), g = Ch(src[i], 1), r = Ch(src[i], 2);
      int want[3] = {b, g, r};
      switch (c.number) {
        case kFilterBrightness:
          for (int& v : want) v = clamp(v + c.p - 128);
          break;
        case kFilterThreshold:
          // All three channels turn 255 or 0 together, decided by the sum against 3p: at p 0 every
          // pixel is white, at p 256 the largest sum 765 is below 768 so every pixel is black.
          for (int& v : want) v = b + g + r >= 3 * c.p ? 255 : 0;
          break;
        case kFilterNegative:
          for (int& v : want) v = 255 - v;
          break;
        case kFilterSepia: {
          // The weights 117 + 601 + 306 add to 1024, so y / 2^20 is a weighted grey; each channel
          // then shifts by its own offset. White: y = 267386880, blue (y - 46347025) >> 20 = 210,
          // green 254, red 272 clamped to 255.
          const int64_t y = (117 * b + 601 * g + 306 * r) * int64_t(1024);
          want[0] = clamp((y - 46347025) / 1048576);
          want[1] = clamp((y - 287585) / 1048576);
          want[2] = clamp((y + 18748416) / 1048576);
          break;
        }
        case kFilterColourBalance: {
          // p holds one setting per channel, blue in the low byte, then green, then red. Above 128
          // a channel moves toward 255 by (u - 128) / 128 of the gap, below toward 0; 0x00FF40
          // halves blue (64), zeroes red and lifts green almost to 255.
          const int u[3] = {int(c.p & 255), int((c.p >> 8) & 255), int((c.p >> 16) & 255)};
          for (int k = 0; k < 3; ++k)
            want[k] = u[k] >= 128 ? want[k] + (((255 - want[k]) * (u[k] - 128)) >> 7)
                                  : want[k] - ((want[k] * (128 - u[k])) >> 7);
          break;
        }
        case kFilterSaturation: {
          // t is the truncated mean of the three channels. Below 128 each channel is pulled toward
          // t by (128 - p) / 128; from 128 up it is pushed away from t by m / 128.
          const int t = (b + g + r) / 3;
          if (c.p < 128) {
            for (int& v : want) v = v + (((t - v) * int(128 - c.p)) >> 7);
          } else {
            int m = int(c.p - 128);
            for (int v : {b, g, r}) {
              if (v == t) continue;
              const int moved = v + (((v - t) * int(c.p - 128)) >> 7);
              // m shrinks to the largest push that keeps this channel in range, so no channel is
              // clipped and the hue holds: v 200, t 100, p 256 would give 300, so m becomes 55 *
              // 128 / 100 = 70.
              if (moved > 255) m = std::min(m, (255 - v) * 128 / (v - t));
              if (moved < 0) m = std::min(m, -v * 128 / (v - t));
            }
            for (int& v : want) v = v + (((v - t) * m) >> 7);
          }
          break;
        }
      }
      // The alpha expected is the source pixel's own.
      ASSERT_EQ(out[i], Pix(want[0], want[1], want[2], Ch(src[i], 3)))
          << "filter " << c.number << " p " << c.p << " pixel " << i;
    }
  }
  // Neutral settings and the double negative give the picture back.
  EXPECT_EQ(Filtered(kFilterBrightness, src, w, h, 128), src);
  EXPECT_EQ(Filtered(kFilterColourBalance, src, w, h, 0x808080), src);
  EXPECT_EQ(Filtered(kFilterNegative, Filtered(kFilterNegative, src, w, h, 0), w, h, 0), src);
  // Saturation 0 gives grey; the hue is kept at full saturation (no channel overflows).
  for (uint32_t p : Filtered(kFilterSaturation, src, w, h, 0))
    EXPECT_LE(std::max({Ch(p, 0), Ch(p, 1), Ch(p, 2)}) - std::min({Ch(p, 0), Ch(p, 1), Ch(p, 2)}), 1);
}

TEST(Fills, ColourAlphaAndRawValue) {
  const auto src = Random(3, 2, 9);
  // extra chooses the fill: 1 writes p's low 24 bits with alpha 255, 2 keeps each pixel's colour
  // and sets alpha (0x40 here, p's low byte), 3 writes p as it stands.
  for (uint32_t p : Filtered(kFilterFill, src, 3, 2, 0x12345678, 0, 1)) EXPECT_EQ(p, 0xFF345678u);
  const auto alpha = Filtered(kFilterFill, src, 3, 2, 0x1FF40, 0, 2);
  for (size_t i = 0; i < src.size(); ++i) EXPECT_EQ(alpha[i], (src[i] & 0xFFFFFFu) | 0x40000000u);
  for (uint32_t p : Filtered(kFilterFill, src, 3, 2, 0x7F000000, 0, 3)) EXPECT_EQ(p, 0x7F000000u);
}

TEST(MovingFilters, MirrorsWavesMosaicScatterSwirl) {
  const int w = 5, h = 3;
  const auto src = Random(w, h, 4);
  const auto at = [&](const std::vector<uint32_t>& v, int x, int y) { return v[size_t(y * w + x)]; };
  const auto mh = Filtered(kFilterMirrorH, src, w, h, 0), mv = Filtered(kFilterMirrorV, src, w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      EXPECT_EQ(at(mh, x, y), at(src, w - 1 - x, y));
      EXPECT_EQ(at(mv, x, y), at(src, x, h - 1 - y));
    }
  // Amplitude 0 leaves everything; amplitude 2 with phase 90: row y shifts by trunc(2 sin(90 + y)).
  EXPECT_EQ(Filtered(kFilterWaves, src, w, h, 0, 30), src);
  // Phase 90 gives row shifts trunc(2 sin 90°) = 2, then trunc(2 sin 91°) = 1 and trunc(2 sin 92°)
  // = 1.
  const auto wave = Filtered(kFilterWaveH, src, w, h, 2, 90);
  for (int y = 0; y < h; ++y) {
    const int shift = int(2 * std::sin((90 + y) * M_PI / 180));
    for (int x = 0; x < w; ++x) {
      int sx = x + shift;
      // A source column before the left edge reads column 0 and one past the right reads column w
      // - 2: x 4 with shift 2 gives 6, which reads column 3.
      sx = sx < 0 ? 0 : sx > w - 1 ? w - 2 : sx;
      EXPECT_EQ(at(wave, x, y), at(src, sx, y)) << x << "," << y;
    }
  }
  // Vertical wave, phase 0: column x shifts by trunc(2 cos(x°)): 2 at column 0, 1 after it.
  const auto vwave = Filtered(kFilterWaveV, src, w, h, 2, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) EXPECT_EQ(at(vwave, x, y), at(src, x, std::min(y + (x == 0 ? 2 : 1), h - 1)));
  // Mosaic 2 on 5 x 3: edges at the centre (2, 1) and 2 apart: columns {0,1} {2,3} {4}, rows {0} {1,2}.
  const auto mosaic = Filtered(kFilterMosaic, src, w, h, 2);
  // Half-open column and row ranges of the mosaic cells on the 5 × 3 image.
  const int cols[][2] = {{0, 2}, {2, 4}, {4, 5}}, rows[][2] = {{0, 1}, {1, 3}};
  for (auto& r : rows)
    for (auto& c : cols) {
      // Each cell's colour is the truncated mean of its pixels; alpha stays per pixel.
      int sum[3] = {}, n = 0;
      for (int y = r[0]; y < r[1]; ++y)
        for (int x = c[0]; x < c[1]; ++x, ++n)
          for (int k = 0; k < 3; ++k) sum[k] += Ch(at(src, x, y), k);
      for (int y = r[0]; y < r[1]; ++y)
        for (int x = c[0]; x < c[1]; ++x)
          EXPECT_EQ(at(mosaic, x, y), Pix(sum[0] / n, sum[1] / n, sum[2] / n, Ch(at(src, x, y), 3)));
    }
  EXPECT_EQ(Filtered(kFilterMosaic, src, w, h, 1), src);
  // Scatter moves colours, never alpha, and keeps the multiset of colours; P < 2 does nothing.
  uint32_t seed = 7;
  // Scatter takes its randomness from the seed that f.random points to.
  FilterParams f;
  f.p = 256;
  f.random = &seed;
  auto scattered = src;
  FilterImage(kFilterScatter, scattered.data(), w, h, f);
  auto colours = [](std::vector<uint32_t> v) {
    for (uint32_t& p : v) p &= 0xFFFFFFu;
    std::sort(v.begin(), v.end());
    return v;
  };
  // Alpha is masked off and the colours sorted, so only the multiset of colours is compared, not
  // where each one landed.
  EXPECT_EQ(colours(scattered), colours(src));
  for (size_t i = 0; i < src.size(); ++i) EXPECT_EQ(scattered[i] >> 24, src[i] >> 24);
  EXPECT_EQ(Filtered(kFilterScatter, src, w, h, 1), src);
  // Swirl 0 is the identity; any angle keeps the centre pixel.
  EXPECT_EQ(Filtered(kFilterSwirl, src, w, h, 0), src);
  // (2, 1) is the centre of the 5 × 3 image.
  EXPECT_EQ(at(Filtered(kFilterSwirl, src, w, h, 900), 2, 1), at(src, 2, 1));
}

// The blur straight from its description: horizontal then vertical truncated window means.
std::vector<uint32_t> BlurExpected(const std::vector<uint32_t>& src, int w, int h, int r, int channels) {
  // Each pass averages only the neighbours inside the image, so the divisor n shrinks at the
  // edges: with r 1, x 0 averages two pixels, x 3 averages three.
  auto pass = [&](const std::vector<uint32_t>& in, bool horizontal) {
    std::vector<uint32_t> out = in;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int sum[4] = {}, n = 0;
        for (int d = -r; d <= r; ++d) {
          const int xx = horizontal ? x + d : x, yy = horizontal ? y : y + d;
          if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
          ++n;
          for (int c = 0; c < 4; ++c) sum[c] += Ch(in[size_t(yy * w + xx)], c);
        }
        // With three channels the source alpha is kept; with four, alpha is averaged like the
        // colours.
        uint32_t v = in[size_t(y * w + x)] & (channels == 3 ? 0xFF000000u : 0u);
        for (int c = 0; c < channels; ++c) v |= uint32_t(sum[c] / n) << (8 * c);
        out[size_t(y * w + x)] = v;
      }
    return out;
  };
  // Horizontal first, then vertical over that result; with truncating means the other order can
  // differ by one.
  return pass(pass(src, true), false);
}

TEST(Blur, WindowMeansAndVectorEqualsReference) {
  struct Case {
    int w, h;
    int64_t r;
  };
  // Odd widths, a row narrower than one vector, radii 1 (also for 0 and below), 3 and beyond the image.
  const Case cases[] = {{7, 5, 1}, {7, 5, 0}, {7, 5, -4}, {13, 9, 3}, {3, 11, 2}, {9, 4, 256}, {37, 23, 5}};
  for (const Case& c : cases)
    for (bool four : {false, true}) {
      const auto src = Random(c.w, c.h, uint32_t(c.w * 7 + c.h));
      // The radius the reference uses: 0 and -4 act as 1, and 256 on 9 × 4 becomes 9, a whole row
      // or column.
      const int r = int(std::clamp<int64_t>(c.r, 1, std::max(c.w, c.h)));
      const auto want = BlurExpected(src, c.w, c.h, r, four ? 4 : 3);
      for (bool vector : {false, true}) {
        auto img = src;
        // Scalar and vector paths must both match the reference byte for byte, given the unclamped
        // radius.
        BoxBlur(img.data(), c.w, c.h, c.r, four, vector);
        ASSERT_EQ(img, want) << c.w << "x" << c.h << " r " << c.r << (vector ? " vector" : " scalar")
                             << (four ? " four bytes" : "");
      }
    }
}

TEST(Placement, OverlapCrossFadeDifferencePad) {
  Overlap o;
  // A 5 × 4 source at (-2, 3) on a 6 × 5 destination: its columns 2..4 land on 0..2 and its rows
  // 0..1 on 3..4.
  ASSERT_TRUE(PlaceOverlap(-2, 3, 5, 4, 6, 5, o));
  EXPECT_EQ(o.src_x, 2);
  EXPECT_EQ(o.src_y, 0);
  EXPECT_EQ(o.dst_x, 0);
  EXPECT_EQ(o.dst_y, 3);
  EXPECT_EQ(o.w, 3);
  EXPECT_EQ(o.h, 2);
  // At x 6 the source begins past the right edge; at x -5 it ends just before the left; neither
  // overlaps.
  EXPECT_FALSE(PlaceOverlap(6, 0, 5, 4, 6, 5, o));
  EXPECT_FALSE(PlaceOverlap(-5, 0, 5, 4, 6, 5, o));

  // Cross-fade at weight 1 (P = 0), the middle and the end, every kernel level.
  const int w = 5, h = 3;
  const auto a = Random(w, h, 21), b = Random(w, h, 22);
  ASSERT_TRUE(PlaceOverlap(0, 0, w, h, w, h, o));
  // The scalar kernels and the best level this machine supports must give the same bytes.
  for (KernelLevel level : {KernelLevel::Scalar, SupportedKernelLevel()}) {
    const PixelKernels k = MakePixelKernels(level);
    for (int weight : {1, 128, 256}) {
      std::vector<uint32_t> out(a.size());
      CrossFadeImages(k.memory, out.data(), w, a.data(), w, b.data(), w, o, weight);
      for (size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < 4; ++c)
          ASSERT_EQ(Ch(out[i], c), Ch(a[i], c) + (((Ch(b[i], c) - Ch(a[i], c)) * weight) >> 8));
    }
  }
  // Difference and common part.
  auto d = b;
  // d matches a only at pixel 3. The difference keeps a's pixel where the two differ and writes 0
  // where they match; the common part does the opposite.
  d[3] = a[3];
  auto diff = d, common = d;
  KeepDifference(diff.data(), w, a.data(), w, o, false);
  KeepDifference(common.data(), w, a.data(), w, o, true);
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(diff[i], i == 3 ? 0u : a[i]);
    EXPECT_EQ(common[i], i == 3 ? a[3] : 0u);
  }
  // Padding 10, 10 onto a larger canvas, and cropping with negative margins.
  std::vector<uint32_t> canvas(size_t(15) * 13);
  // The 5 × 3 image at offset (10, 10) fills only columns 10..14 and rows 10..12; everything else
  // takes 0x00808080.
  PadImage(canvas.data(), 15, 13, a.data(), w, h, 10, 10);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 15; ++x) {
      const bool inside = x >= 10 && y >= 10;
      EXPECT_EQ(canvas[size_t(y * 15 + x)], inside ? a[size_t((y - 10) * w + (x - 10))] : 0x00808080u);
    }
  std::vector<uint32_t> crop(size_t(3) * 2);
  // Negative margins crop: crop (0, 0) is source (1, 1), and crop (2, 1) is source (3, 2).
  PadImage(crop.data(), 3, 2, a.data(), w, h, -1, -1);
  EXPECT_EQ(crop[0], a[size_t(1 * w + 1)]);
  EXPECT_EQ(crop[5], a[size_t(2 * w + 3)]);
}

}  // namespace
}  // namespace vt
