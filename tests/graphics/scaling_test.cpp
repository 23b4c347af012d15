// The image operations' scalers and rotation against values worked out from their formulas here,
// the vector rows against the scalar reference, and banded runs against one band.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "graphics/image_ops.h"

namespace vt {
namespace {

std::vector<uint32_t> Random(int32_t w, int32_t h, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> v(size_t(w) * size_t(h));
  for (uint32_t& p : v) p = rng();
  return v;
}

int Ch(uint32_t p, int c) { return int((p >> (8 * c)) & 255); }

// The kernels written out from their definitions.
double CubicW(double x) {
  x = std::fabs(x);
  if (x <= 1) return 1 - 2 * x * x + x * x * x;
  if (x <= 2) return -4 + 8 * x - 5 * x * x + x * x * x;
  return 0;
}
double Sinc(double x) { return x == 0 ? 1 : std::sin(M_PI * x) / (M_PI * x); }
double LanczosL(double x) { return std::fabs(x) <= 2 ? Sinc(x) * Sinc(x / 2) : 0; }

// One target pixel of the bicubic scaler, straight from the description: sample position in 8.8,
// 4 x 4 taps weighted W(dx)W(dy)/256, taps outside skipped, normalised, clamped.
uint32_t BicubicExpected(const std::vector<uint32_t>& src, int sw, int sh, SourceRect r, int dw, int dh, int j,
                         int i) {
  const int64_t px = r.left * 256 + ((int64_t(j) * 65536 / dw * (r.right - r.left + 1)) >> 8);
  const int64_t py = r.top * 256 + ((int64_t(i) * 65536 / dh * (r.bottom - r.top + 1)) >> 8);
  const int64_t ix = px >> 8, iy = py >> 8;
  if (ix < 0 || ix >= sw || iy < 0 || iy >= sh) return 0;
  int64_t acc[4] = {}, ws = 0;
  for (int s = -1; s <= 2; ++s)
    for (int t = -1; t <= 2; ++t) {
      const int64_t x = ix + t, y = iy + s;
      if (x < 0 || y < 0 || x >= sw || y >= sh) continue;
      const int64_t wx = std::lround(256 * CubicW((x * 256 - px) / 256.0));
      const int64_t wy = std::lround(256 * CubicW((y * 256 - py) / 256.0));
      const int64_t w = wx * wy / 256;
      for (int c = 0; c < 4; ++c) acc[c] += w * Ch(src[size_t(y * sw + x)], c);
      ws += w;
    }
  if (ws == 0) ws = 1;
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= uint32_t(std::clamp<int64_t>(acc[c] / ws, 0, 255)) << (8 * c);
  return out;
}

// Lanczos: three taps around the nearest source pixel, weights L(dx)·256 times L(dy)·256.
uint32_t LanczosExpected(const std::vector<uint32_t>& src, int sw, int sh, SourceRect r, int dw, int dh, int j,
                         int i) {
  const int64_t px = r.left * 256 + ((int64_t(j) * 65536 / dw * (r.right - r.left + 1)) >> 8);
  const int64_t py = r.top * 256 + ((int64_t(i) * 65536 / dh * (r.bottom - r.top + 1)) >> 8);
  if ((px >> 8) < 0 || (px >> 8) >= sw || (py >> 8) < 0 || (py >> 8) >= sh) return 0;
  const int64_t nx = (px + 128) >> 8, ny = (py + 128) >> 8;
  int64_t acc[4] = {}, sx = 0, sy = 0;
  for (int t = -1; t <= 1; ++t)
    if (nx + t >= 0 && nx + t < sw) sx += std::lround(256 * LanczosL(((nx + t) * 256 - px) / 256.0));
  for (int s = -1; s <= 1; ++s) {
    const int64_t y = ny + s;
    if (y < 0 || y >= sh) continue;
    const int64_t wy = std::lround(256 * LanczosL((y * 256 - py) / 256.0));
    sy += wy;
    for (int t = -1; t <= 1; ++t) {
      const int64_t x = nx + t;
      if (x < 0 || x >= sw) continue;
      const int64_t wx = std::lround(256 * LanczosL((x * 256 - px) / 256.0));
      for (int c = 0; c < 4; ++c) acc[c] += wx * wy * Ch(src[size_t(y * sw + x)], c);
    }
  }
  int64_t den = sx * sy;
  if (den == 0) den = 1;
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= uint32_t(std::clamp<int64_t>(acc[c] / den, 0, 255)) << (8 * c);
  return out;
}

struct SizeCase {
  int sw, sh;
  SourceRect r;
  int dw, dh;
};
// Enlarging, reducing and 1:1, odd sizes, a rectangle inside the image and one reaching out of it.
const SizeCase kSizes[] = {
    {7, 5, {0, 0, 6, 4}, 17, 11}, {13, 9, {0, 0, 12, 8}, 5, 3},  {9, 7, {0, 0, 8, 6}, 9, 7},
    {11, 9, {2, 1, 8, 7}, 13, 4}, {6, 6, {-2, -1, 7, 8}, 9, 10}, {1, 1, {0, 0, 0, 0}, 3, 2},
};

TEST(ScaleConvolution, MatchesTheFormulasAtEverySize) {
  for (const SizeCase& c : kSizes) {
    const auto src = Random(c.sw, c.sh, uint32_t(c.sw * 31 + c.dw));
    std::vector<uint32_t> cubic(size_t(c.dw) * size_t(c.dh)), lanczos(cubic.size());
    ScaleBicubic(cubic.data(), c.dw, c.dh, src.data(), c.sw, c.sh, c.r, false);
    ScaleLanczos(lanczos.data(), c.dw, c.dh, src.data(), c.sw, c.sh, c.r, false);
    for (int i = 0; i < c.dh; ++i)
      for (int j = 0; j < c.dw; ++j) {
        ASSERT_EQ(cubic[size_t(i * c.dw + j)], BicubicExpected(src, c.sw, c.sh, c.r, c.dw, c.dh, j, i))
            << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " at " << j << "," << i;
        ASSERT_EQ(lanczos[size_t(i * c.dw + j)], LanczosExpected(src, c.sw, c.sh, c.r, c.dw, c.dh, j, i))
            << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " at " << j << "," << i;
      }
  }
}

TEST(ScaleConvolution, OneToOneCopiesAndFlatStaysFlat) {
  // With power-of-two sizes every sample lies on a pixel: W(0) = 1, W(1) = W(2) = 0. (Other 1:1
  // sizes sample up to 1/256 pixel early, as the position formula truncates j·65536/w.)
  const auto src = Random(8, 4, 5);
  std::vector<uint32_t> out(src.size());
  ScaleBicubic(out.data(), 8, 4, src.data(), 8, 4, {0, 0, 7, 3}, false);
  EXPECT_EQ(out, src);
  const std::vector<uint32_t> flat(35, 0x80402010u);
  std::vector<uint32_t> big(19 * 13);
  ScaleLanczos(big.data(), 19, 13, flat.data(), 7, 5, {0, 0, 6, 4}, false);
  for (uint32_t p : big) EXPECT_EQ(p, 0x80402010u);
}

// A band runner that splits the rows in three, to show the result does not depend on banding.
void ThreeBands(int32_t rows, const ImageBand& band) {
  band(0, rows / 3);
  band(rows / 3, 2 * rows / 3);
  band(2 * rows / 3, rows);
}

TEST(ScaleConvolution, VectorRowsAndBandsEqualTheReference) {
  // Odd widths, a rectangle starting off the first column, enlarging and reducing.
  const SizeCase cases[] = {{37, 23, {0, 0, 36, 22}, 61, 41}, {45, 31, {3, 2, 40, 29}, 19, 13},
                            {64, 48, {1, 1, 63, 47}, 96, 72}};
  for (const SizeCase& c : cases) {
    const auto src = Random(c.sw, c.sh, uint32_t(c.sw));
    for (bool lanczos : {false, true}) {
      std::vector<uint32_t> ref(size_t(c.dw) * size_t(c.dh)), vec(ref.size()), banded(ref.size());
      auto scale = lanczos ? ScaleLanczos : ScaleBicubic;
      scale(ref.data(), c.dw, c.dh, src.data(), c.sw, c.sh, c.r, false, nullptr);
      scale(vec.data(), c.dw, c.dh, src.data(), c.sw, c.sh, c.r, true, nullptr);
      scale(banded.data(), c.dw, c.dh, src.data(), c.sw, c.sh, c.r, true, ThreeBands);
      EXPECT_EQ(vec, ref) << (lanczos ? "lanczos " : "bicubic ") << c.sw;
      EXPECT_EQ(banded, ref) << (lanczos ? "lanczos " : "bicubic ") << c.sw;
    }
  }
}

TEST(ScaleArea, ReductionOnlyAndMeans) {
  // 6 x 4 to 3 x 2: each target pixel is the mean of a 2 x 2 block.
  std::vector<uint32_t> src(24);
  for (int i = 0; i < 24; ++i) src[size_t(i)] = uint32_t(i * 10) * 0x01010101u;
  std::vector<uint32_t> box(6), quarter(6);
  ASSERT_TRUE(ScaleBoxMean(box.data(), 3, 2, src.data(), 6, 4, {0, 0, 5, 3}));
  ASSERT_TRUE(ScaleQuarterSamples(quarter.data(), 3, 2, src.data(), 6, 4, {0, 0, 5, 3}));
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) {
      const int a = (2 * i) * 6 + 2 * j;
      const uint32_t mean = uint32_t((a + a + 1 + a + 6 + a + 7) * 10 / 4);
      EXPECT_EQ(box[size_t(i * 3 + j)], mean * 0x01010101u);
      // The quarter points of a 2-pixel area fall on the two pixel centres: the same mean.
      EXPECT_EQ(quarter[size_t(i * 3 + j)], mean * 0x01010101u);
    }
  // 5 x 3 to 2 x 1: uneven areas (columns 0-1 and 2-4, all three rows).
  std::vector<uint32_t> odd(15);
  for (int i = 0; i < 15; ++i) odd[size_t(i)] = uint32_t(i);
  std::vector<uint32_t> two(2);
  ASSERT_TRUE(ScaleBoxMean(two.data(), 2, 1, odd.data(), 5, 3, {0, 0, 4, 2}));
  EXPECT_EQ(two[0], uint32_t((0 + 1 + 5 + 6 + 10 + 11) / 6));
  EXPECT_EQ(two[1], uint32_t((2 + 3 + 4 + 7 + 8 + 9 + 12 + 13 + 14) / 9));
  // Enlarging in either direction draws nothing.
  std::vector<uint32_t> big(7 * 2, 0xDEADBEEFu);
  EXPECT_FALSE(ScaleBoxMean(big.data(), 7, 2, src.data(), 6, 4, {0, 0, 5, 3}));
  EXPECT_FALSE(ScaleQuarterSamples(big.data(), 2, 7, src.data(), 6, 4, {0, 0, 5, 3}));
  EXPECT_EQ(big[0], 0xDEADBEEFu);
}

TEST(Rotate, ZeroNinetyAndAnOddAngle) {
  const int w = 5, h = 5;
  const auto src = Random(w, h, 11);
  std::vector<uint32_t> out(src.size());
  for (bool smooth : {false, true}) {
    RotateImage(out.data(), src.data(), w, h, 0, smooth);
    EXPECT_EQ(out, src);
    RotateImage(out.data(), src.data(), w, h, 360, smooth);
    EXPECT_EQ(out, src);
    // 90 degrees clockwise about (2, 2): target (x, y) takes source (2 + (y - 2), 2 - (x - 2)).
    RotateImage(out.data(), src.data(), w, h, 90, smooth);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) EXPECT_EQ(out[size_t(y * w + x)], src[size_t((4 - x) * w + y)]);
    // -270 is the same turn.
    std::vector<uint32_t> again(src.size());
    RotateImage(again.data(), src.data(), w, h, -270, smooth);
    EXPECT_EQ(again, out);
  }
  // 30 degrees on a 6 x 4 image, nearest: each target pixel from the 16.16 inverse map.
  const int ow = 6, oh = 4;
  const auto s2 = Random(ow, oh, 3);
  std::vector<uint32_t> r(s2.size());
  RotateImage(r.data(), s2.data(), ow, oh, 30, false);
  const int64_t c = std::llround(std::cos(M_PI / 6) * 65536), s = std::llround(std::sin(M_PI / 6) * 65536);
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      const int64_t dx = x - 3, dy = y - 2;
      const int64_t sx = (3 * 65536 + dx * c + dy * s + 32768) >> 16, sy = (2 * 65536 - dx * s + dy * c + 32768) >> 16;
      const uint32_t want = sx >= 0 && sy >= 0 && sx < ow && sy < oh ? s2[size_t(sy * ow + sx)] : 0u;
      EXPECT_EQ(r[size_t(y * ow + x)], want) << x << "," << y;
    }
  // Smooth: a corner of a 30-degree turn falls outside and is transparent black.
  RotateImage(r.data(), s2.data(), ow, oh, 30, true);
  EXPECT_EQ(r[0], 0u);
}

TEST(Trim, BoxOfVisiblePixelsByEdgeBits) {
  // 7 x 5, visible pixels at (2, 1) and (4, 3), a transparent border around them.
  std::vector<uint32_t> img(35, 0x00808080u);
  img[1 * 7 + 2] = 0xFF000001u;
  img[3 * 7 + 4] = 0x01000002u;
  struct Case {
    int edges;
    SourceRect want;
  };
  const Case cases[] = {{0, {0, 0, 6, 4}}, {15, {2, 1, 4, 3}}, {8, {0, 1, 6, 4}}, {4, {0, 0, 6, 3}},
                        {2, {2, 0, 6, 4}}, {1, {0, 0, 4, 4}}};
  for (const Case& c : cases) {
    const SourceRect b = TrimBox(img.data(), 7, 5, c.edges);
    EXPECT_EQ(b.left, c.want.left) << c.edges;
    EXPECT_EQ(b.top, c.want.top) << c.edges;
    EXPECT_EQ(b.right, c.want.right) << c.edges;
    EXPECT_EQ(b.bottom, c.want.bottom) << c.edges;
  }
  const std::vector<uint32_t> clear(6, 0x00FFFFFFu);
  const SourceRect none = TrimBox(clear.data(), 3, 2, 15);
  EXPECT_EQ(none.right - none.left + 1, 3);
  EXPECT_EQ(none.bottom - none.top + 1, 2);
}

}  // namespace
}  // namespace vt
