// The engine's sub-windows (1-3), the layer each window shows, window shapes and the drag layer:
// the parts of the window commands that need the layer tree and the host.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

namespace vt {

struct Engine;
struct LayerRecord;
template <class R> struct TreeNode;
using LayerNode = TreeNode<LayerRecord>;

// The size of a sub-window made without one.
inline constexpr int32_t kDefaultSubWindowSide = 128;

// Makes sub-window `index` (1-3) with a CP932 title and a logical size, shows it, and gives it
// the screen layer "W<index>" (made at that size when missing). 0, or -1 when the host could
// not make the window.
int OpenEngineWindow(Engine& e, int index, const std::string& title, int32_t width, int32_t height);
// Gives sub-window `index` a new logical size, which is its client size (it shows its picture
// unscaled); the window keeps its place.
void ResizeSubWindow(Engine& e, int index, int32_t width, int32_t height);
// Closes a sub-window (its screen layer stays in the tree).
void CloseEngineWindow(Engine& e, int index);
// Closes sub-windows 1-3 (shutdown, after the display has left full screen).
void CloseSubWindows(Engine& e);
// Makes `node` the layer a window shows (the previous one is released from the window).
void SetWindowRoot(Engine& e, int index, LayerNode* node);

// The horizontal runs of pixels whose colour is not black, one rectangle per run, row by row.
// False (and `rects` incomplete) when more than `max_rects` are needed.
bool ShapeRectsFromPixels(const uint8_t* bgra, int32_t width, int32_t height, std::vector<ShapeRect>& rects,
                          size_t max_rects = 1999);
// Shapes a window from a layer's image. False when the shape needs too many rectangles (the
// window stays as it was).
bool ApplyWindowShape(Engine& e, int index, const LayerRecord& layer);

// The layer's position in its window: the sum of its own and its ancestors' offsets below the
// window's screen layer.
void LayerPositionInWindow(const Engine& e, int index, const LayerNode* node, int64_t& x, int64_t& y);
// True when logical (x, y) of the window lies on a pixel of the drag layer that is not black.
bool DragLayerHit(Engine& e, int index, int32_t x, int32_t y);

}  // namespace vt
