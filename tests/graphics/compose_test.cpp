// The composition pass: occlusion, clearing, dirty clipping, nested groups, masks and their
// size error, and the worker split; plus the presentation scaling jobs.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/engine.h"
#include "graphics/graphics.h"
#include "graphics/layer_tree.h"
#include "graphics/worker_pool.h"
#include "platform/headless/headless_host.h"
#include "vm/script_paths.h"

namespace vt {
namespace {

struct ComposeTest : ::testing::Test {
  HeadlessHost host;
  Engine e{host};
  void SetUp() override {
    e.config.screen_width = 16;
    e.config.screen_height = 8;
    SelectPixelKernels(e);
    CreateLayerTree(e);
  }
  LayerNode* W0() { return e.graphics.layers.root->first_child; }
  // A Leaf image layer filled with one colour.
  LayerRecord* Image(const char* path, int64_t x, int64_t y, int w, int h, uint32_t colour,
                     int64_t priority = 0) {
    LayerNode* n = CreateNode(e, e.graphics.layers.root, path, NodeKind::Leaf, priority);
    LayerRecord* r = AttachNewRecord(n);
    r->x = x;
    r->y = y;
    r->width = w;
    r->height = h;
    EXPECT_TRUE(AllocatePixels(r->pixels, w, h));
    auto* p = reinterpret_cast<uint32_t*>(r->pixels.bytes());
    std::fill(p, p + w * h, colour);
    MarkChanged(n);
    return r;
  }
  uint32_t At(int x, int y) {
    uint32_t v;
    std::memcpy(&v, W0()->record->pixels.bytes() + 4 * (y * 16 + x), 4);
    return v;
  }
  void FillScreen(uint32_t v) {
    auto* p = reinterpret_cast<uint32_t*>(W0()->record->pixels.bytes());
    std::fill(p, p + 16 * 8, v);
  }
  void SetDirty(int l, int t, int r, int b) {
    LayerRecord& w = *W0()->record;
    w.dirty = 1;
    w.dirty_left = l;
    w.dirty_top = t;
    w.dirty_right = r;
    w.dirty_bottom = b;
  }
  size_t ErrorsWith(int code) {
    size_t n = 0;
    for (auto& [c, text] : e.errors.history) n += c == code;
    return n;
  }
};

TEST_F(ComposeTest, EmptyGroupClearsOnlyTheDirtyRectangle) {
  FillScreen(0xABABABAB);
  SetDirty(2, 1, 5, 3);
  EXPECT_EQ(ComposeLayer(e, W0(), 0), 0);
  EXPECT_EQ(At(2, 1), 0u);
  EXPECT_EQ(At(5, 3), 0u);
  EXPECT_EQ(At(6, 3), 0xABABABABu);
  EXPECT_EQ(At(2, 4), 0xABABABABu);
  EXPECT_EQ(W0()->record->has_alpha, 1);
  EXPECT_EQ(W0()->record->present_right, 15);  // the first composition presents everything
  EXPECT_EQ(W0()->record->full_refresh, 0);
}

// A lower child whose mask has the wrong size fails the composition when it is drawn, so the
// error shows whether drawing started below the covering child.
TEST_F(ComposeTest, OcclusionScan) {
  struct Case {
    int16_t opacity;
    uint8_t visible;
    bool lower_drawn;
  };
  const Case cases[] = {{256, 1, false}, {255, 1, true}, {256, 2, true}};
  for (const Case& c : cases) {
    SetUp();
    LayerRecord* low = Image("W0/low", 0, 0, 4, 4, 0xFF0000FF, 0);
    Image("W0/badmask", 0, 0, 2, 2, 0xFFFFFFFF, 0);
    low->mask_path = "badmask";
    low->mask_opacity = 100;
    LayerRecord* top = Image("W0/top", 0, 0, 16, 8, 0xFF00FF00, 5);
    top->opacity = c.opacity;
    top->visible = c.visible;
    e.errors.history.clear();
    int r = ComposeLayer(e, W0(), 0);
    EXPECT_EQ(r, c.lower_drawn ? -1 : 0) << c.opacity << " " << int(c.visible);
    EXPECT_EQ(ErrorsWith(100310), c.lower_drawn ? 1u : 0u);
    if (!c.lower_drawn) {
      EXPECT_EQ(At(7, 7), 0xFF00FF00u);
    }
  }
}

TEST_F(ComposeTest, MaskSizeMattersOnlyBelowFullProgress) {
  LayerRecord* a = Image("W0/a", 0, 0, 4, 4, 0xFF102030);
  Image("W0/m", 0, 0, 3, 3, 0xFFFFFFFF, -1);
  a->mask_path = ":W0/m";
  a->mask_opacity = 256;
  EXPECT_EQ(ComposeLayer(e, W0(), 0), 0);
  EXPECT_EQ(At(0, 0), 0xFF102030u);
  a->mask_opacity = 255;
  SetDirty(0, 0, 15, 7);
  EXPECT_EQ(ComposeLayer(e, W0(), 0), -1);
  EXPECT_EQ(ErrorsWith(100310), 1u);
  // A mask path that names no layer draws without mask and without error.
  a->mask_path = "nowhere/m";
  SetDirty(0, 0, 15, 7);
  EXPECT_EQ(ComposeLayer(e, W0(), 0), 0);
  EXPECT_EQ(e.errors.history.size(), 1u);
  // A path with a space is refused.
  a->mask_path = "a b/m";
  SetDirty(0, 0, 15, 7);
  EXPECT_EQ(ComposeLayer(e, W0(), 0), -1);
  EXPECT_EQ(ErrorsWith(100242), 1u);
}

TEST_F(ComposeTest, MaskedDrawFollowsTheMask) {
  LayerRecord* a = Image("W0/a", 0, 0, 2, 1, 0xFF0000C8);  // red 200
  a->has_alpha = 0;
  LayerRecord* m = Image("W0/m", 0, 0, 2, 1, 0, -1);
  m->visible = 0;
  m->pixels.bytes()[0] = 255;  // first pixel fully in, second (blue 0) out
  a->mask_path = "m";
  a->mask_opacity = 128;
  a->mask_param = 256;
  ComposeLayer(e, W0(), 0);
  EXPECT_EQ(At(0, 0) & 0xFF, 200u);
  EXPECT_EQ(At(1, 0), 0u);
}

TEST_F(ComposeTest, ChildLeftOfTheDirtyAreaIsSkipped) {
  LayerRecord* c = Image("W0/c", 5, 0, 5, 8, 0xFF123456);
  Image("W0/m", 0, 0, 1, 1, 0, -1);
  c->mask_path = "m";
  c->mask_opacity = 10;  // would fail with 100310 if it were drawn
  SetDirty(10, 0, 15, 7);
  EXPECT_EQ(ComposeLayer(e, W0(), 0), 0);
  c->x = 6;  // one column inside now
  SetDirty(10, 0, 15, 7);
  EXPECT_EQ(ComposeLayer(e, W0(), 0), -1);
}

TEST_F(ComposeTest, NestedGroupsAndClipping) {
  LayerRecord* g = CreateGroupLayer(e, "W0/g", 4, 4, 1);
  g->x = 14;  // half outside the screen
  g->y = 6;
  Image("W0/g/in", 1, 1, 2, 2, 0x80FF0000);
  Image("W0/below", 0, 0, 16, 8, 0xFF000010, 0);
  EXPECT_EQ(ComposeLayer(e, W0(), 0), 0);
  EXPECT_EQ(g->has_alpha, 0);  // a nested group is drawn as opaque
  EXPECT_EQ(At(14, 6), 0u);    // the group's cleared corner hides what is below
  EXPECT_EQ(At(15, 7), 0x80FF0000u);  // its child's pixel went through opaque copy
  EXPECT_EQ(At(13, 7), 0xFF000010u);
  // Present rectangle and reset.
  ResetDirtyState(e);
  EXPECT_EQ(W0()->record->dirty, 0);
  EXPECT_EQ(ComposeLayer(e, W0(), 0), 0);  // nothing dirty: nothing done
}

TEST(WorkerSplit, RowRanges) {
  EXPECT_EQ(SplitRows(7, 1, 0).end, 7);
  EXPECT_EQ(SplitRows(7, 2, 0).begin, 0);
  EXPECT_EQ(SplitRows(7, 2, 0).end, 3);
  EXPECT_EQ(SplitRows(7, 2, 1).begin, 3);
  EXPECT_EQ(SplitRows(7, 2, 1).end, 7);
}

// The same scene composed with one and with two workers, at odd heights, gives the same bytes.
TEST_F(ComposeTest, TwoWorkersGiveTheSameFrame) {
  std::vector<uint8_t> frames[2];
  for (int workers = 1; workers <= 2; ++workers) {
    SetUp();
    e.life.worker_count = workers;
    StartWorkerPool(e);
    EXPECT_EQ(WorkerCount(e), workers);
    for (int i = 0; i < 5; ++i) {
      std::string path = "W0/l" + std::to_string(i);
      LayerRecord* r = Image(path.c_str(), i - 2, i, 7 + i, 3 + 2 * i, 0x40302010u * uint32_t(i + 1), i);
      r->has_alpha = i & 1;
      r->opacity = int16_t(256 - 40 * i);
      r->blend_mode = uint8_t(i * 4);
      auto* p = r->pixels.bytes();
      for (size_t k = 0; k < size_t(4 * r->width * r->height); ++k) p[k] = uint8_t(k * 37 + i);
    }
    ComposeWindows(e);
    frames[workers - 1].assign(W0()->record->pixels.bytes(), W0()->record->pixels.bytes() + 16 * 8 * 4);
    StopWorkerPool(e);
  }
  EXPECT_EQ(frames[0], frames[1]);
}

TEST(ScaleJobs, NearestSmoothAndBox) {
  // Source 4x4 with pixel value = 16*row + column in every channel.
  std::vector<uint32_t> src(4 * 5);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src[y * 4 + x] = 0x01010101u * uint32_t(16 * y + x);
  std::vector<uint32_t> dst(16, 0xDEADBEEF);
  int32_t rows[2] = {0, 2}, cols[4] = {0, 0, 3, 3};
  Job j;
  j.code = kJobNearestScale;
  j.row_begin = 0;
  j.row_end = 2;
  j.col_begin = 1;
  j.col_end = 3;
  j.src_stride = 4;
  j.dst_stride = 4;
  j.src_y_offset = 1;
  j.dst_pixels = reinterpret_cast<uint8_t*>(dst.data());
  j.src_pixels = reinterpret_cast<const uint8_t*>(src.data());
  j.row_map = rows;
  j.column_table = cols;
  RunJobBody(j);
  EXPECT_EQ(dst[0], 0u);
  EXPECT_EQ(dst[1], 0x10101010u);  // row 1 + 0, column 0
  EXPECT_EQ(dst[2], 0x13131313u);
  EXPECT_EQ(dst[3], 0u);
  EXPECT_EQ(dst[6], 0x33333333u);

  // Smooth: halfway between columns 0 and 1 (weight 128), rows at 1:1.
  std::fill(dst.begin(), dst.end(), 0xDEADBEEF);
  int32_t offs[2] = {0, 4};
  uint16_t weights[8] = {128, 128, 128, 128, 0, 0, 0, 0};
  j = Job{};
  j.code = kJobSmoothScale;
  j.row_begin = 0;
  j.row_end = 2;
  j.col_begin = 0;
  j.col_end = 2;
  j.src_stride = 4;
  j.dst_stride = 400;
  j.src_end_y = 200;
  j.dst_span = 300;  // divisor 200 for a span of 200: one source row per destination row
  j.dst_pixels = reinterpret_cast<uint8_t*>(dst.data());
  j.src_pixels = reinterpret_cast<const uint8_t*>(src.data());
  j.column_table = offs;
  j.weights = weights;
  RunJobBody(j);
  EXPECT_EQ(dst[0] & 0xFF, 0u);   // (0*128 + 1*128) * 256 >> 16 = 0 (the product truncates)
  EXPECT_EQ(dst[1] & 0xFF, 1u);
  EXPECT_EQ(dst[4 + 1] & 0xFF, 17u);
  EXPECT_EQ(dst[2], 0u);
  EXPECT_EQ(dst[3], 0u);

  // Box reduction by 2 and by 4 (source stride 4, destination widths 2 and 1).
  const PixelKernels k = MakePixelKernels(KernelLevel::Scalar);
  std::fill(dst.begin(), dst.end(), 0xDEADBEEF);
  j = Job{};
  j.code = kJobBoxReduce;
  j.row_begin = 0;
  j.row_end = 2;
  j.src_stride = 4;
  j.dst_stride = 2;
  j.dst_pixels = reinterpret_cast<uint8_t*>(dst.data());
  j.src_pixels = reinterpret_cast<const uint8_t*>(src.data());
  j.memory = &k.memory;
  RunJobBody(j);
  EXPECT_EQ(dst[0] & 0xFF, (0u + 1 + 16 + 17) / 4);
  EXPECT_EQ(dst[3] & 0xFF, (34u + 35 + 50 + 51) / 4);
  j.dst_stride = 1;
  j.row_end = 1;
  RunJobBody(j);
  uint32_t sum = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) sum += 16 * y + x;
  EXPECT_EQ(dst[0] & 0xFF, sum / 16);
}

}  // namespace
}  // namespace vt
