// Sub-windows, the layer each window shows, window shapes and the drag layer.
#include "window/engine_windows.h"

#include <algorithm>
#include <cstdio>

#include "common/sjis.h"
#include "display/display.h"
#include "core/engine.h"
#include "graphics/layer_tree.h"
#include "vm/script_paths.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

namespace vt {

// The old root keeps is_screen while another window still shows it; the loop runs after the
// replacement, so this window no longer counts.
void SetWindowRoot(Engine& e, int index, LayerNode* node) {
  WindowState& w = e.windows.windows[index];
  LayerNode* old = w.root_layer;
  w.root_layer = node;
  if (old && old != node && old->record) {
    bool still_shown = false;
    for (const WindowState& other : e.windows.windows)
      if (other.root_layer == old) still_shown = true;
    if (!still_shown) old->record->is_screen = 0;
  }
  if (node && node->record) node->record->is_screen = 1;
  RedrawWindow(e, index);
}

// The host window adds the kept menu-bar rows, while logical_height is the picture alone: height 0
// with 20 bar rows asks for 21 rows and a 1-row picture.
int OpenEngineWindow(Engine& e, int index, const std::string& title, int32_t width, int32_t height) {
  WindowState& w = e.windows.windows[index];
  WindowRecord& r = e.display.windows[index];
  WindowSpec spec;
  // An empty title becomes a single space.
  r.title = title.empty() ? " " : title;
  spec.title = SjisToUtf8Lossy(r.title);
  spec.width = std::max(width, 1);
  spec.height = std::max(height, 1) + r.menu_bar_rows;  // a bar kept from before sits above the picture
  spec.caption = true;
  spec.resizable = false;
  spec.visible = true;
  if (!e.host->windows().OpenSubWindow(index, spec)) {
    std::fprintf(stderr, "veltan: window %d could not be made\n", index);
    return -1;
  }
  w.index = index;
  w.logical_width = spec.width;
  w.logical_height = std::max(height, 1);
  w.exists = 1;
  w.close_mode = 3;  // closing a sub-window closes only that window until a script says otherwise
  r.visible = 1;
  WindowFacts f = e.host->windows().GetWindowFacts(index);
  r.x = f.x;
  r.y = f.y;
  const std::string name = "W" + std::to_string(index);
  LayerNode* node = FindNode(e.graphics.layers.root, name, kSelectGroup);
  // The group "W" plus the index is reused or made; if neither works the window stays open without
  // a root and 0 is still returned.
  if (!node && CreateGroupLayer(e, name, w.logical_width, w.logical_height, index + 1))
    node = FindNode(e.graphics.layers.root, name, kSelectGroup);
  if (node) SetWindowRoot(e, index, node);
  return 0;
}

// Window 0 and windows not open are left alone; sizes are clamped to 1..8192.
void ResizeSubWindow(Engine& e, int index, int32_t width, int32_t height) {
  WindowState& w = e.windows.windows[index];
  if (index == 0 || w.exists != 1) return;
  w.logical_width = std::clamp(width, 1, 8192);
  w.logical_height = std::clamp(height, 1, 8192);
  // The menu bar sits above the picture: the client area holds both.
  e.host->windows().ResizeClientOf(index, w.logical_width, w.logical_height + e.display.windows[index].menu_bar_rows);
  RedrawWindow(e, index);
}

void CloseEngineWindow(Engine& e, int index) {
  WindowState& w = e.windows.windows[index];
  if (index == 0 || w.exists != 1) return;
  e.host->windows().CloseSubWindow(index);
  w.exists = 0;
  w.active = 0;
  e.display.windows[index].visible = 0;
  // Clearing the root through SetWindowRoot drops the layer's is_screen unless another window
  // still shows it.
  SetWindowRoot(e, index, nullptr);
  e.present.shows_frame[index] = false;
}

void CloseSubWindows(Engine& e) {
  // Only sub-windows 1 to 3; window 0 is not closed here.
  for (int i = 1; i < 4; ++i) CloseEngineWindow(e, i);
}

// One rectangle per horizontal run of non-black pixels, one row high: a row black, red, red,
// black, blue gives {1, y, 2, 1} and {4, y, 1, 1}. Returns false once one more run would pass
// max_rects, keeping the runs found so far.
bool ShapeRectsFromPixels(const uint8_t* bgra, int32_t width, int32_t height, std::vector<ShapeRect>& rects,
                          size_t max_rects) {
  rects.clear();
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = bgra + size_t(y) * size_t(width) * 4;
    int32_t x = 0;
    while (x < width) {
      // Black (RGB 0) is the transparent key; the alpha byte does not count.
      auto coloured = [&](int32_t i) { return (row[4 * i] | row[4 * i + 1] | row[4 * i + 2]) != 0; };
      while (x < width && !coloured(x)) ++x;
      if (x >= width) break;
      const int32_t start = x;
      while (x < width && coloured(x)) ++x;
      if (rects.size() >= max_rects) return false;
      rects.push_back({start, y, x - start, 1});
    }
  }
  return true;
}

bool ApplyWindowShape(Engine& e, int index, const LayerRecord& layer) {
  std::vector<ShapeRect> rects;
  // No pixels or too many runs leaves the window as it is and returns false.
  if (!layer.pixels || !ShapeRectsFromPixels(layer.pixels.bytes(), layer.width, layer.height, rects)) return false;
  // A host that cannot shape windows still counts as success: a note is printed once and the
  // window is redrawn.
  if (!e.host->windows().SetWindowShape(index, layer.width, layer.height, rects)) {
    static bool said = false;  // once per process: the window system cannot shape windows
    if (!said) std::fprintf(stderr, "veltan: this display cannot shape windows; the window stays rectangular\n");
    said = true;
  }
  RedrawWindow(e, index);
  return true;
}

// Sums x and y of the node and each ancestor below the window's root layer; that root and the tree
// root are not counted.
void LayerPositionInWindow(const Engine& e, int index, const LayerNode* node, int64_t& x, int64_t& y) {
  x = y = 0;
  const LayerNode* root = e.windows.windows[index].root_layer;
  for (const LayerNode* n = node; n && n != root && n->parent; n = n->parent)
    if (n->record) {
      x += n->record->x;
      y += n->record->y;
    }
}

// Uses the same black key as window shapes: a point hits only on a non-black pixel of the drag
// layer.
bool DragLayerHit(Engine& e, int index, int32_t x, int32_t y) {
  const std::string& path = e.display.windows[index].drag_layer;
  if (path.empty()) return false;
  LayerNode* node = FindNode(e.graphics.layers.root, path, kSelectAny);
  if (!node || !node->record || !node->record->pixels) return false;
  const LayerRecord& r = *node->record;
  int64_t lx = 0, ly = 0;
  LayerPositionInWindow(e, index, node, lx, ly);
  // Window coordinates become layer coordinates by subtracting the summed offset.
  const int64_t px = int64_t(x) - lx, py = int64_t(y) - ly;
  if (px < 0 || py < 0 || px >= r.width || py >= r.height) return false;
  const uint8_t* p = r.pixels.bytes() + 4 * (py * r.width + px);
  return (p[0] | p[1] | p[2]) != 0;
}

}  // namespace vt
