// The SDL backend's GPU presentation in a real window: the frame is drawn through OpenGL and
// read back from the window. At 1:1 the image comes back exactly; at 2x each pixel matches the
// sharpened-bilinear formula (worked out here in double precision) within the rounding of the
// float shader. Without an OpenGL context (no driver, no display) the tests skip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "core/engine.h"
#include "platform/host.h"
#include "present/present.h"

namespace vt {
namespace {

constexpr int W = 40, H = 30;

struct Window {
  std::unique_ptr<Host> host;
  std::unique_ptr<Engine> engine;
  std::vector<uint32_t> image;
  ScreenFrame frame;
};

// Opens a window of out_w × out_h with GPU presentation; false when none can be had.
bool OpenWindow(Window& w, int out_w, int out_h, int quality) {
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  w.host = CreateSdlHost();
  if (!w.host) return false;
  WindowSpec spec;
  spec.width = out_w;
  spec.height = out_h;
  spec.visible = true;
  if (!w.host->windows().CreateMainWindow(spec)) return false;
  w.engine = std::make_unique<Engine>(*w.host);
  Engine& e = *w.engine;
  e.windows.windows[0].exists = 1;
  e.config.gpu_rendering = 1;
  e.config.gpu_quality = quality;
  if (w.host->presenter().GpuInit(ConfiguredFilter(e)) != GpuResult::Ok) return false;
  w.host->presenter().GpuRelease();
  if (InitPresentation(e) != 0) return false;
  std::mt19937 rng(11);
  w.image.resize(W * H);
  for (auto& p : w.image) p = rng() | 0xFF000000u;
  w.frame.pixels = w.image.data();
  w.frame.width = W;
  w.frame.height = H;
  w.frame.present_width = W;
  w.frame.present_height = H;
  return true;
}

std::vector<uint32_t> ReadBack(Window& w, int& out_w, int& out_h) {
  std::vector<uint32_t> px;
  int32_t rw = 0, rh = 0;
  EXPECT_TRUE(w.host->presenter().ReadBackWindow(px, rw, rh));
  out_w = rw;
  out_h = rh;
  return px;
}

// The sharpened-bilinear shader's arithmetic for output pixel (px, py) of a quad of qw × qh
// covering a texture of tw × th whose top-left W × H texels hold `image`.
double SharpChannel(const std::vector<uint32_t>& image, int tw, int th, double qw, double qh, int px, int py,
                    int shift) {
  auto texel = [&](double u, double v) {
    int x = std::clamp(int(std::floor(u * tw)), 0, tw - 1), y = std::clamp(int(std::floor(v * th)), 0, th - 1);
    if (x >= W || y >= H) return 0.0;
    return double((image[size_t(y * W + x)] >> shift) & 255) / 255.0;
  };
  double u = -0.00001 + px / qw, v = -0.00001 + py / qh;
  auto weight = [](double f) { return std::clamp((f - 0.5) * 1.25 + 0.5, 0.0, 1.0); };
  double wx = weight(u * tw - std::floor(u * tw)), wy = weight(v * th - std::floor(v * th));
  double top = texel(u, v) * (1 - wx) + texel(u + 1.0 / tw, v) * wx;
  double bottom = texel(u, v + 1.0 / th) * (1 - wx) + texel(u + 1.0 / tw, v + 1.0 / th) * wx;
  return std::clamp(top * (1 - wy) + bottom * wy, 0.0, 1.0) * 255.0;
}

TEST(GlPresent, OneToOneShowsTheScreenImageExactly) {
  for (int quality : {2, 3}) {  // sharpened bilinear, bicubic
    SCOPED_TRACE(quality);
    Window w;
    if (!OpenWindow(w, W, H, quality)) GTEST_SKIP() << "no OpenGL 3.3 context here";
    PresentFrame(*w.engine, 0, &w.frame);
    ASSERT_TRUE(w.engine->present.gpu_active);
    int ow = 0, oh = 0;
    std::vector<uint32_t> shown = ReadBack(w, ow, oh);
    ASSERT_EQ(ow, W);
    ASSERT_EQ(oh, H);
    int worst = 0;
    for (size_t i = 0; i < shown.size(); ++i)
      for (int s = 0; s < 24; s += 8)
        worst = std::max(worst, std::abs(int((shown[i] >> s) & 255) - int((w.image[i] >> s) & 255)));
    // The sharpened filter copies the texel; the bicubic one leaves about 1% of each neighbour
    // at the coordinates' tiny offset.
    EXPECT_LE(worst, quality == 2 ? 0 : 8);
  }
}

TEST(GlPresent, DoubleSizeFollowsTheSharpenedBilinearFormula) {
  Window w;
  if (!OpenWindow(w, 2 * W, 2 * H, 2)) GTEST_SKIP() << "no OpenGL 3.3 context here";
  PresentFrame(*w.engine, 0, &w.frame);
  int ow = 0, oh = 0;
  std::vector<uint32_t> shown = ReadBack(w, ow, oh);
  ASSERT_EQ(ow, 2 * W);
  ASSERT_EQ(oh, 2 * H);
  const int tw = 256, th = 256;
  const double qw = tw * 2.0, qh = th * 2.0;  // the quad: texture size × output / screen
  int off_by_more = 0;
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x)
      for (int s = 0; s < 24; s += 8) {
        double want = SharpChannel(w.image, tw, th, qw, qh, x, y, s);
        int got = int((shown[size_t(y * ow + x)] >> s) & 255);
        if (std::abs(got - want) > 1.0 && ++off_by_more <= 5)
          ADD_FAILURE() << x << "," << y << " channel " << s << ": got " << got << " want " << want;
      }
}

TEST(GlPresent, DisplayChangeRebuildsTheContextAndKeepsPresenting) {
  Window w;
  if (!OpenWindow(w, W, H, 2)) GTEST_SKIP() << "no OpenGL 3.3 context here";
  PresentFrame(*w.engine, 0, &w.frame);
  w.engine->present.display_changed = true;
  for (auto& p : w.image) p ^= 0x00FFFFFFu;
  PresentFrame(*w.engine, 0, &w.frame);
  EXPECT_TRUE(w.engine->present.gpu_active);
  int ow = 0, oh = 0;
  std::vector<uint32_t> shown = ReadBack(w, ow, oh);
  ASSERT_EQ(shown.size(), w.image.size());
  for (size_t i = 0; i < shown.size(); ++i) ASSERT_EQ(shown[i] & 0xFFFFFFu, w.image[i] & 0xFFFFFFu) << i;
}

TEST(GlPresent, OnlyTheChangedRowsAreUploaded) {
  Window w;
  if (!OpenWindow(w, W, H, 2)) GTEST_SKIP() << "no OpenGL 3.3 context here";
  PresentFrame(*w.engine, 0, &w.frame);
  std::vector<uint32_t> first = w.image;
  for (auto& p : w.image) p ^= 0x00FFFFFFu;
  w.frame.present_top = 10;
  w.frame.present_height = 5;
  PresentFrame(*w.engine, 0, &w.frame);
  int ow = 0, oh = 0;
  std::vector<uint32_t> shown = ReadBack(w, ow, oh);
  ASSERT_EQ(shown.size(), w.image.size());
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      size_t i = size_t(y * W + x);
      uint32_t want = (y >= 10 && y < 15 ? w.image[i] : first[i]) & 0xFFFFFFu;
      ASSERT_EQ(shown[i] & 0xFFFFFFu, want) << x << "," << y;
    }
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// The processor path in a real window: the scaled image lands in the window surface as the
// bilinear scaler computed it.
TEST(WindowSurface, ProcessorPathShowsTheScaledImageExactly) {
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::unique_ptr<Host> host = CreateSdlHost();
  if (!host) GTEST_SKIP() << "no video driver here";
  WindowSpec spec;
  spec.width = 2 * W + 6;
  spec.height = 2 * H + 4;
  spec.visible = true;
  ASSERT_TRUE(host->windows().CreateMainWindow(spec));
  Engine e(*host);
  e.windows.windows[0].exists = 1;
  e.config.gpu_rendering = 0;
  e.config.smooth_scaling = 1;
  std::mt19937 rng(5);
  std::vector<uint32_t> image(W * H);
  for (auto& p : image) p = rng() | 0xFF000000u;
  ScreenFrame frame;
  frame.pixels = image.data();
  frame.width = W;
  frame.height = H;
  frame.present_width = W;
  frame.present_height = H;
  PresentFrame(e, 0, &frame);
  std::vector<uint32_t> shown;
  int32_t ow = 0, oh = 0;
  if (!host->presenter().ReadBackWindow(shown, ow, oh)) GTEST_SKIP() << "the window surface cannot be read here";
  ASSERT_EQ(ow, spec.width);
  ASSERT_EQ(oh, spec.height);
  std::vector<uint32_t> want(size_t(ow) * size_t(oh));
  ScaleBilinear(want.data(), image.data(), {0, 0, (W - 1) * 100, (H - 1) * 100}, W, H, ow * 100, oh * 100);
  for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(shown[i] & 0xFFFFFFu, want[i] & 0xFFFFFFu) << i;
}

}  // namespace
}  // namespace vt
