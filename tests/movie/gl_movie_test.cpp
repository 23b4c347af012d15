// The movie quad of the SDL backend in a real window: a movie picture drawn over the presented
// frame at its rectangle, 1:1, with the frame untouched around it, and gone again once the
// movie ends and the next frame is presented. Without an OpenGL context the test skips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "core/engine.h"
#include "present/present.h"
#include "platform/host.h"

namespace vt {
namespace {

TEST(GlMovie, MoviePictureIsASecondQuadOverTheFrame) {
  constexpr int W = 40, H = 30, MW = 12, MH = 9, MX = 5, MY = 7;
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::unique_ptr<Host> host = CreateSdlHost();
  if (!host) GTEST_SKIP() << "no video driver here";
  WindowSpec spec;
  spec.width = W;
  spec.height = H;
  spec.visible = true;
  if (!host->windows().CreateMainWindow(spec)) GTEST_SKIP() << "no window here";
  Engine e(*host);
  e.windows.windows[0].exists = 1;
  e.config.gpu_rendering = 1;
  e.config.gpu_quality = 2;
  if (InitPresentation(e) != 0) GTEST_SKIP() << "no OpenGL 3.3 context here";
  std::mt19937 rng(5);
  std::vector<uint32_t> image(W * H), movie(MW * MH);
  for (auto& p : image) p = rng() | 0xFF000000u;
  for (auto& p : movie) p = rng() | 0xFF000000u;
  ScreenFrame frame;
  frame.pixels = image.data();
  frame.width = W;
  frame.height = H;
  frame.present_width = W;
  frame.present_height = H;
  PresentFrame(e, 0, &frame);
  e.present.movie_playing = true;
  PresentMoviePicture(e, movie.data(), MW, MH, MX, MY);
  std::vector<uint32_t> shown;
  int32_t ow = 0, oh = 0;
  ASSERT_TRUE(host->presenter().ReadBackWindow(shown, ow, oh));
  ASSERT_EQ(ow, W);
  ASSERT_EQ(oh, H);
  int wrong = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool inside = x >= MX && x < MX + MW && y >= MY && y < MY + MH;
      const uint32_t want = inside ? movie[size_t((y - MY) * MW + (x - MX))] : image[size_t(y * W + x)];
      wrong += (shown[size_t(y * W + x)] & 0xFFFFFF) != (want & 0xFFFFFF);
    }
  EXPECT_EQ(wrong, 0);
  // The movie ends: the next frame shows the layers alone.
  e.present.movie_playing = false;
  EndMoviePresentation(e);
  PresentFrame(e, 0, &frame);
  ASSERT_TRUE(host->presenter().ReadBackWindow(shown, ow, oh));
  EXPECT_EQ(shown[size_t((MY + 1) * W + MX + 1)] & 0xFFFFFF, image[size_t((MY + 1) * W + MX + 1)] & 0xFFFFFF);
  ShutdownPresentation(e);
}

}  // namespace
}  // namespace vt
