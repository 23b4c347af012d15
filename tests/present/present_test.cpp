// Presentation on the headless host: when a display is presented or blanked, the GPU path's
// placement, failures and fall back, the processor path's scaling, and screenshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "common/bytes.h"
#include "core/engine.h"
#include "graphics/image_decode.h"
#include "graphics/layer_tree.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/headless_presenter.h"
#include "present/present.h"

namespace vt {
namespace {

// Each test gets a headless host with a 40 x 30 main window and engine window 0 marked as
// existing. Message boxes are kept but not shown, so Told can look for their text afterwards.
// `frame` points at `image`, and its present size equals its real size.
struct PresentFixture : testing::Test {
  HeadlessHost host;
  Engine e{host};
  std::vector<uint32_t> image;
  ScreenFrame frame;

  void SetUp() override {
    host.dialogs().SetQuiet(true);
    host.dialogs().KeepMessageBoxes(true);
    WindowSpec spec;
    spec.width = 40;
    spec.height = 30;
    host.windows().CreateMainWindow(spec);
    e.windows.windows[0].exists = 1;
    std::mt19937 rng(1);
    image.resize(40 * 30);
    // OR-ing in 0xFF000000 fills the top byte of every random pixel. A frame shown unchanged
    // therefore compares equal to the window's read-back pixels.
    for (auto& p : image) p = rng() | 0xFF000000u;
    frame.pixels = image.data();
    frame.width = 40;
    frame.height = 30;
    frame.present_width = 40;
    frame.present_height = 30;
  }
  // The read-back width and height are thrown away. Callers compare only the pixel vector, whose
  // length already carries the size.
  std::vector<uint32_t> Shown() {
    std::vector<uint32_t> px;
    int32_t w = 0, h = 0;
    host.presenter().ReadBackWindow(px, w, h);
    return px;
  }
  // Only an exact match of a kept box's text counts, line breaks included.
  bool Told(const std::string& text) const {
    for (auto& b : host.dialogs().shown_boxes())
      if (b.text == text) return true;
    return false;
  }
};

TEST(Present, QuadPlacement) {
  struct Case { bool full; int fit, fw, fh, w, h, tw, th, ow, oh; QuadPlacement q; };
  // Windowed, the quad is the texture scaled by the output-to-window ratio: 1600 / 800 = 2 gives
  // 2048. Fullscreen fit 0 centres the frame unscaled: (1920 - 800) / 2 = 560 and (1080 - 600) / 2
  // = 240. Fit 1 scales by width, 2.4 × 1024 = 2457.6, with y = -180. Fit 2 scales by height, 1.8
  // × 1024 = 1843.2, with x = 240. Fit 3 stretches each axis on its own. An odd desktop gives
  // half-pixel offsets, and an unknown fit gives an empty quad.
  const Case cases[] = {
      {false, 0, 0, 0, 800, 600, 1024, 1024, 1600, 1200, {0, 0, 2048, 2048}},
      {false, 0, 0, 0, 800, 600, 1024, 1024, 800, 600, {0, 0, 1024, 1024}},
      {true, 0, 1920, 1080, 800, 600, 1024, 1024, 0, 0, {560, 240, 1024, 1024}},
      {true, 1, 1920, 1080, 800, 600, 1024, 1024, 0, 0, {0, (1080 - 1440) / 2.0f, 2457.6f, 2457.6f}},
      {true, 2, 1920, 1080, 800, 600, 1024, 1024, 0, 0, {240, 0, 1843.2f, 1843.2f}},
      {true, 3, 1920, 1080, 800, 600, 1024, 1024, 0, 0, {0, 0, 2457.6f, 1843.2f}},
      {true, 0, 1921, 1081, 800, 600, 1024, 1024, 0, 0, {560.5f, 240.5f, 1024, 1024}},
      {true, 7, 1920, 1080, 800, 600, 1024, 1024, 0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    PresentState p;
    p.fullscreen_mode = c.full;
    p.fit_mode = c.fit;
    p.fullscreen_width = c.fw;
    p.fullscreen_height = c.fh;
    QuadPlacement q = PlaceQuad(p, c.tw, c.th, c.w, c.h, c.ow, c.oh);
    EXPECT_FLOAT_EQ(q.x, c.q.x) << c.fit;
    EXPECT_FLOAT_EQ(q.y, c.q.y) << c.fit;
    EXPECT_FLOAT_EQ(q.w, c.q.w) << c.fit;
    EXPECT_FLOAT_EQ(q.h, c.q.h) << c.fit;
  }
  // The texture side is the next power of two at or above the size, at least 256 and at most 4096.
  // So 100 gives 256, 2049 gives 4096, and 8192 is capped at 4096.
  EXPECT_EQ(FrameTextureSide(800), 1024);
  EXPECT_EQ(FrameTextureSide(100), 256);
  EXPECT_EQ(FrameTextureSide(2049), 4096);
  EXPECT_EQ(FrameTextureSide(8192), 4096);
}

TEST_F(PresentFixture, GpuPathPresentsChangedFramesAndBlanksOnce) {
  ASSERT_EQ(InitPresentation(e), 0);
  EXPECT_EQ(host.presenter().gpu_filter(), GpuFilter::Bicubic);  // the default drawing method
  PresentFrame(e, 0, &frame);
  EXPECT_EQ(Shown(), image);
  // A 40-pixel frame still gets the smallest texture, 256, and the quad is drawn at the texture's
  // width.
  EXPECT_EQ(host.presenter().last_gpu_frame().texture_width, 256);
  EXPECT_FLOAT_EQ(host.presenter().last_gpu_frame().quad_w, 256);
  frame.changed = false;
  // An unchanged frame is not uploaded again, so the GPU frame count stays at 1.
  PresentFrame(e, 0, &frame);
  EXPECT_EQ(host.presenter().present_counts().gpu_frames, 1);
  frame.visible = false;
  PresentFrame(e, 0, &frame);
  // Two presents of a hidden frame fill the window black only once.
  PresentFrame(e, 0, &frame);
  EXPECT_EQ(host.presenter().present_counts().black_fills, 1);
  EXPECT_EQ(Shown(), std::vector<uint32_t>(40 * 30, 0xFF000000u));
  frame.visible = true;
  frame.changed = true;
  PresentFrame(e, 0, &frame);
  EXPECT_EQ(Shown(), image);
  // A display change rebuilds the GPU objects once.
  e.present.display_changed = true;
  PresentFrame(e, 0, &frame);
  // The second init is the rebuild; the first came from InitPresentation.
  EXPECT_EQ(host.presenter().present_counts().gpu_inits, 2);
  EXPECT_TRUE(e.present.gpu_active);
}

TEST_F(PresentFixture, FailedGpuStartTellsWhyAndUsesTheProcessor) {
  // A GPU start failure makes InitPresentation return 1. It shows the message under its caption
  // and switches the config to the processor path with smooth scaling, so the next frame is a
  // blit.
  host.presenter().SetGpuInitResult(GpuResult::NoShaderModel);
  EXPECT_EQ(InitPresentation(e), 1);
  EXPECT_TRUE(Told(
      "ビデオカードにピクセルシェーダ 2.0以降 が実装されていません。\r\nビデオカードが推奨スペック(※DirectX9.0 "
      "に対応したAGP/PCI-E接続ビデオカード、もしくはチップセット)を\r\n満たしていない可能性があります。\r\n\r\n["
      "エンジン設定.exe]を起動して頂き、ゲーム画面の描画方法の項目を【 CPU(バイリニア) 】にセットして\r\n起動し直し"
      "ていただければ動作いたします。"));
  EXPECT_EQ(host.dialogs().shown_boxes().back().caption, "環境チェック");
  EXPECT_FALSE(e.present.gpu_active);
  EXPECT_EQ(e.config.gpu_rendering, 0);
  EXPECT_EQ(e.config.smooth_scaling, 1);
  PresentFrame(e, 0, &frame);
  EXPECT_EQ(host.presenter().present_counts().blits, 1);
  EXPECT_EQ(Shown(), image);
}

// The headless window shows a GPU frame unscaled at its top-left: what the frame does not cover
// is black, what lies outside the window is cut off.
TEST_F(PresentFixture, HeadlessGpuFrameSitsTopLeftOnBlack) {
  HeadlessPresenter& p = host.presenter();
  ASSERT_EQ(p.GpuInit(GpuFilter{}), GpuResult::Ok);
  // The frames are smaller than the 40 x 30 window, equal to it, larger than it, and empty.
  struct Case { int32_t w, h; } cases[] = {{25, 12}, {40, 30}, {55, 41}, {0, 0}};
  for (const Case& c : cases) {
    std::vector<uint32_t> pixels(size_t(c.w) * size_t(c.h));
    // Values from 0xFF000001 upward differ from the black fill and from one another. Any misplaced
    // or missing pixel is therefore counted as wrong.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000001u + uint32_t(i);
    GpuFrame g;
    g.pixels = pixels.data();
    g.width = c.w;
    g.height = c.h;
    ASSERT_EQ(p.GpuPresent(g), GpuResult::Ok);
    std::vector<uint32_t> shown;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(p.ReadBackWindow(shown, w, h));
    ASSERT_EQ(w, 40);
    ASSERT_EQ(h, 30);
    int wrong = 0;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t want = x < c.w && y < c.h ? pixels[size_t(y) * size_t(c.w) + size_t(x)] : 0xFF000000u;
        wrong += shown[size_t(y) * size_t(w) + size_t(x)] != want;
      }
    EXPECT_EQ(wrong, 0) << c.w << " x " << c.h;
  }
}

TEST_F(PresentFixture, GpuFrameFailureFallsBackForGood) {
  struct Case { GpuResult result; const char* message; };
  const Case cases[] = {{GpuResult::UploadFailed, "サーフェイス転送できませんでした。"},
                        {GpuResult::NoTexture, "テクスチャを生成できませんでした。"},
                        {GpuResult::DrawFailed, nullptr}};
  // Each failure gets a fresh host and engine, so one case's fall back does not carry over to the
  // next.
  for (const Case& c : cases) {
    HeadlessHost h;
    h.dialogs().SetQuiet(true);
    h.dialogs().KeepMessageBoxes(true);
    h.windows().CreateMainWindow({"", 40, 30});
    Engine en(h);
    en.windows.windows[0].exists = 1;
    ASSERT_EQ(InitPresentation(en), 0);
    h.presenter().SetGpuPresentResult(c.result);
    PresentFrame(en, 0, &frame);
    EXPECT_FALSE(en.present.gpu_active);
    // The failing frame turns the GPU path off without blitting that same frame. The following
    // present is the first blit.
    EXPECT_EQ(h.presenter().present_counts().blits, 0);  // the failed frame is not shown again
    if (c.message) {
      EXPECT_EQ(h.dialogs().shown_boxes().back().text, c.message);
    }
    PresentFrame(en, 0, &frame);
    EXPECT_EQ(h.presenter().present_counts().blits, 1);
  }
  // A lost context that cannot be rebuilt moves to the processor and says so.
  host.presenter().SetGpuPresentResult(GpuResult::NoContext);
  ASSERT_EQ(InitPresentation(e), 0);
  // InitPresentation has already succeeded; the init result is made to fail only now. The rebuild
  // after the lost context then fails and hands over to the processor.
  host.presenter().SetGpuInitResult(GpuResult::NoShader);
  PresentFrame(e, 0, &frame);
  EXPECT_TRUE(Told("[エラー] Shader Init Error."));
  EXPECT_TRUE(Told("GPU描画が出来ませんでした。CPU描画に移行します。"));
  EXPECT_FALSE(e.present.gpu_active);
}

TEST_F(PresentFixture, ProcessorPathScalesToTheOutput) {
  e.config.gpu_rendering = 0;
  host.presenter().SetOutputSize(80, 60);
  e.config.smooth_scaling = 1;
  PresentFrame(e, 0, &frame);
  std::vector<uint32_t> want(80 * 60);
  // The bilinear source rectangle and output size are in hundredths of a pixel. {0, 0, 3900, 2900}
  // ends at the last source pixel (39, 29), and 8000 x 6000 is the 80 x 60 output.
  ScaleBilinear(want.data(), image.data(), {0, 0, 3900, 2900}, 40, 30, 8000, 6000);
  EXPECT_EQ(Shown(), want);
  e.config.smooth_scaling = 0;
  PresentFrame(e, 0, &frame);
  // The nearest scaler takes whole pixels, the last one included, and the output size in pixels.
  ScaleNearest(want.data(), image.data(), {0, 0, 39, 29}, 40, 30, 80, 60);
  EXPECT_EQ(Shown(), want);
  // Nothing is presented into an output without area.
  host.presenter().SetOutputSize(0, 60);
  PresentFrame(e, 0, &frame);
  // The blit count stays at the two earlier presents.
  EXPECT_EQ(host.presenter().present_counts().blits, 2);
}

// The pixels live in a static vector because `out` keeps pointing at them after the return. Each
// call refills the same 7 x 3 buffer, and any window but 0 gives no screen.
bool TestScreen(Engine& e, int window, ScreenFrame& out) {
  if (window != 0) return false;
  static std::vector<uint32_t> pixels;
  pixels.assign(7 * 3, 0);
  for (int i = 0; i < 21; ++i) pixels[size_t(i)] = 0x00102030u * uint32_t(i) + uint32_t(i);  // alpha 0
  out.pixels = pixels.data();
  out.width = 7;
  out.height = 3;
  return true;
}

// The PNG is decoded back and must report no alpha. Every pixel must equal the source with its top
// byte forced to 0xFF.
TEST_F(PresentFixture, ScreenshotWritesTheComposedScreenAsOpaquePng) {
  e.present.screen_source = TestScreen;
  std::string path = testing::TempDir() + "veltan_screenshot_test.png";
  ASSERT_TRUE(WriteScreenshot(e, path));
  ResourceFile file;
  ASSERT_TRUE(ReadHostFile(path, file.data));
  file.file_type = kFilePng;
  DecodedImage shot;
  ASSERT_EQ(DecodeImageBytes(e, shot, file, "shot.png"), 0);
  ASSERT_EQ(shot.width, 7);
  ASSERT_EQ(shot.height, 3);
  EXPECT_EQ(shot.has_alpha, 0);
  ScreenFrame f;
  TestScreen(e, 0, f);
  for (int i = 0; i < 21; ++i)
    EXPECT_EQ(LoadU32(shot.pixels.bytes() + 4 * i), f.pixels[i] | 0xFF000000u) << i;
  std::remove(path.c_str());
  // A folder that does not exist makes the write report failure.
  EXPECT_FALSE(WriteScreenshot(e, "/nonexistent-folder/x.png"));
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// A chain grandparent > parent > child of plain nodes and records.
struct Chain {
  // The parent sits at (10, 20) inside the 100 x 80 grandparent, and the child is 8 x 6.
  LayerRecord grand_r, parent_r, child_r;
  LayerNode grand, parent, child;
  Chain() {
    grand.record = &grand_r;
    parent.record = &parent_r;
    child.record = &child_r;
    parent.parent = &grand;
    child.parent = &parent;
    grand_r.width = 100, grand_r.height = 80;
    parent_r.width = 50, parent_r.height = 40;
    parent_r.x = 10, parent_r.y = 20;
    child_r.width = 8, child_r.height = 6;
  }
};

TEST(MarkDirty, GrowsEachAncestorsRectangle) {
  Chain c;
  c.child_r.x = -3, c.child_r.y = 5;
  MarkDirty(&c.child);
  EXPECT_EQ(c.parent_r.changed, 1);
  EXPECT_EQ(c.parent_r.dirty_count, 1);
  // Right and bottom are inclusive: -3 + 8 - 1 = 4 and 5 + 6 - 1 = 10.
  EXPECT_EQ(c.parent_r.dirty_left, -3);  // not clipped here
  EXPECT_EQ(c.parent_r.dirty_top, 5);
  EXPECT_EQ(c.parent_r.dirty_right, 4);
  EXPECT_EQ(c.parent_r.dirty_bottom, 10);
  // The grandparent's rectangle is the parent's whole area, x 10..59 by y 20..59, not the child's
  // part of it.
  EXPECT_EQ(c.grand_r.dirty_left, 10);
  EXPECT_EQ(c.grand_r.dirty_bottom, 59);
  c.child_r.x = 30, c.child_r.y = 30;
  MarkDirty(&c.child);
  EXPECT_EQ(c.parent_r.dirty_count, 1);  // a union, not a new rectangle
  EXPECT_EQ(c.parent_r.dirty_left, -3);
  // After the move to (30, 30), the union reaches 30 + 8 - 1 = 37 and 30 + 6 - 1 = 35, and keeps
  // the earlier left edge of -3.
  EXPECT_EQ(c.parent_r.dirty_right, 37);
  EXPECT_EQ(c.parent_r.dirty_bottom, 35);
  // A rectangle after the frame reset (dirty cleared, count kept) starts afresh.
  c.parent_r.dirty = 0;
  MarkDirty(&c.child);
  // With dirty cleared, the next mark opens a second rectangle at the child's position.
  EXPECT_EQ(c.parent_r.dirty_count, 2);
  EXPECT_EQ(c.parent_r.dirty_left, 30);
}

TEST(MarkDirty, ChildOutsideItsParentStillDirtiesTheGrandparent) {
  Chain c;
  c.child_r.x = 50;  // equal to the parent's width: invisible there
  MarkDirty(&c.child);
  // At x = 50 the child lies past the parent's last column, 49. The parent is left untouched while
  // the grandparent still gets the parent's area.
  EXPECT_EQ(c.parent_r.changed, 0);
  EXPECT_EQ(c.parent_r.dirty, 0);
  EXPECT_EQ(c.grand_r.dirty, 1);
  EXPECT_EQ(c.grand_r.dirty_left, 10);
  EXPECT_EQ(c.grand_r.dirty_right, 59);
}

}  // namespace
}  // namespace vt
