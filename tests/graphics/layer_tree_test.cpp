// The layer tree: start-up shape, shared records, change marking, destruction of screen nodes.
#include <gtest/gtest.h>

#include "core/engine.h"
#include "graphics/graphics.h"
#include "graphics/layer_tree.h"
#include "platform/headless/headless_host.h"
#include "vm/script_paths.h"
#include "vm/thread_tree.h"

namespace vt {
namespace {

// Each test starts from the tree that CreateLayerTree builds for a 64 × 48 screen, so the start-up
// shape checked below is the base state for every test.
struct LayerTreeTest : ::testing::Test {
  HeadlessHost host;
  Engine e{host};
  void SetUp() override {
    e.config.screen_width = 64;
    e.config.screen_height = 48;
    // The screen size is set first because the W0 record takes its width, height and pixel buffer
    // size from the config, as StartUpTrees checks.
    CreateLayerTree(e);
  }
  LayerNode* Root() { return e.graphics.layers.root; }
};

TEST_F(LayerTreeTest, StartUpTrees) {
  LayerNode* w0 = Root()->first_child;
  ASSERT_NE(w0, nullptr);
  EXPECT_EQ(w0->name, "W0");
  EXPECT_TRUE(w0->is_group());
  EXPECT_EQ(w0->priority, 1);
  EXPECT_EQ(e.windows.windows[0].root_layer, w0);
  LayerRecord& r = *w0->record;
  EXPECT_EQ(r.width, 64);
  EXPECT_EQ(r.height, 48);
  EXPECT_EQ(r.is_screen, 1);
  EXPECT_EQ(r.full_refresh, 1);
  EXPECT_EQ(r.pixels.size, PixelBufferBytes(64, 48));
  EXPECT_EQ(Root()->record->width, 64);
  EXPECT_EQ(e.graphics.current_layer_directory, "W0");
  // Window 0's screen image points straight at W0's pixel bytes; window 1 has no screen node and
  // gets a null buffer.
  ScreenImage img = ScreenBuffer(e, 0);
  EXPECT_EQ(img.pixels, r.pixels.bytes());
  EXPECT_EQ(ScreenBuffer(e, 1).pixels, nullptr);

  // The thread tree is built on its own: an unnamed group comes first and SYSTEM, priority 100, is
  // the root's last child.
  ThreadNode* system = CreateThreadTree(e);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->name, "SYSTEM");
  EXPECT_EQ(e.vm.threads.root->first_child->name, "");
  EXPECT_TRUE(e.vm.threads.root->first_child->is_group());
  EXPECT_EQ(e.vm.threads.root->last_child, system);
  EXPECT_EQ(system->priority, 100);
}

TEST_F(LayerTreeTest, MarkChangedGrowsEveryAncestor) {
  LayerRecord* g = CreateGroupLayer(e, "W0/g", 20, 10, 0);
  ASSERT_NE(g, nullptr);
  // Clears the marks left by creating g, so the counts below come only from the two MarkChanged
  // calls.
  ResetDirtyState(e);
  LayerNode* gn = FindNode(e, Root(), "W0/g", kSelectGroup);
  LayerNode* leaf = CreateNode(e, Root(), "W0/g/a", NodeKind::Leaf, 0);
  LayerRecord* a = AttachNewRecord(leaf);
  a->x = 3;
  a->y = 4;
  a->width = 5;
  a->height = 6;
  // Leaf at (3, 4), size 5 × 6: right edge 3 + 5 - 1 = 7, bottom edge 4 + 6 - 1 = 9.
  MarkChanged(leaf);
  EXPECT_EQ(a->dirty_count, 1);
  EXPECT_EQ(a->dirty_right, 7);
  EXPECT_EQ(a->dirty_bottom, 9);
  g->x = -2;
  MarkChanged(gn);
  // Second mark: the left edge moves to x, the right edge to x + width - 1 at most.
  EXPECT_EQ(g->dirty_count, 2);
  EXPECT_EQ(g->dirty_left, -2);
  // 19 is 0 + 20 - 1 from the leaf's mark, when g still sat at x 0; the new edge -2 + 20 - 1 = 17
  // does not shrink it.
  EXPECT_EQ(g->dirty_right, 19);
  EXPECT_EQ(g->changed, 1);
  LayerRecord* w0 = Root()->first_child->record;
  // Both marks reached W0 as well, so its count is 2 like g's.
  EXPECT_EQ(w0->dirty, 1);
  EXPECT_EQ(w0->dirty_count, 2);
  ResetDirtyState(e);
  EXPECT_EQ(a->dirty, 0);
  EXPECT_EQ(a->dirty_count, 0);
  EXPECT_EQ(w0->changed, 0);
  // After a reset the present box is inverted (left 999999999, right -999999999), so any real edge
  // replaces it on the next min/max.
  EXPECT_EQ(w0->present_left, 999999999);
  EXPECT_EQ(w0->present_right, -999999999);
}

TEST_F(LayerTreeTest, SharedRecordsAndScreenNodeDestruction) {
  LayerNode* a = CreateNode(e, Root(), "W0/a", NodeKind::Leaf, 0);
  LayerNode* b = CreateNode(e, Root(), "W0/b", NodeKind::Leaf, 0);
  LayerRecord* r = AttachNewRecord(a);
  ASSERT_TRUE(AllocatePixels(r->pixels, 2, 2));
  r->pixels.bytes()[0] = 77;
  AttachSharedRecord(b, r);
  EXPECT_EQ(r->ref_count, 2);
  // Destroying one holder only drops the count; b still reads the shared pixel 77.
  DestroyLayerNode(e, a);
  EXPECT_EQ(r->ref_count, 1);
  EXPECT_EQ(b->record->pixels.bytes()[0], 77);
  DestroyLayerNode(e, b);

  LayerNode* w0 = Root()->first_child;
  CreateGroupLayer(e, "W0/g", 4, 4, 0);
  // Removes W0's children but keeps W0, so the screen node itself is destroyed separately just
  // below.
  DestroyLayerSubtree(e, w0);
  EXPECT_EQ(w0->child_count, 0);
  DestroyLayerNode(e, w0);
  EXPECT_EQ(e.windows.windows[0].root_layer, nullptr);
  EXPECT_EQ(ScreenBuffer(e, 0).pixels, nullptr);
  ComposeWindows(e);  // nothing to show, nothing fails
  EXPECT_TRUE(e.errors.history.empty());
}

}  // namespace
}  // namespace vt
