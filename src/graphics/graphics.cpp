// Start-up, per-frame and shutdown entry points of the graphics subsystem.
#include "graphics/graphics.h"

#include "core/engine.h"
#include "graphics/layer_tree.h"
#include "vm/script_paths.h"

namespace vt {

void SelectPixelKernels(Engine& e) {
  // As the processor levels build on each other: the first switch admits the basic vector
  // level, the second the widest level the processor has; either alone is enough for vectors.
  const KernelLevel supported = SupportedKernelLevel();
  KernelLevel level = KernelLevel::Scalar;
  if (supported >= KernelLevel::Sse2 && e.config.allow_sse) level = KernelLevel::Sse2;
  if (e.config.allow_sse2) level = supported;
  e.graphics.kernels = MakePixelKernels(level);
  // The other vector paths (image conversion, smooth scaling) follow the first switch only.
  e.graphics.kernels.vector_paths = supported >= KernelLevel::Sse2 && e.config.allow_sse;
}

void CreateLayerTree(Engine& e) {
  GraphicsState& g = e.graphics;
  g.layers.Clear(&e);
  g.layers.release = ReleaseLayerNode;
  LayerNode* root = MakeRoot(g.layers);
  LayerRecord* rr = AttachNewRecord(root);
  rr->width = e.config.screen_width;
  rr->height = e.config.screen_height;
  g.current_layer_directory = "W0";
  if (CreateGroupLayer(e, "W0", e.config.screen_width, e.config.screen_height, 1)) {
    LayerNode* w0 = FindNode(e, root, "W0", kSelectGroup);
    w0->record->is_screen = 1;
    e.windows.windows[0].root_layer = w0;
  }
}

void ComposeWindows(Engine& e) {
  for (WindowState& w : e.windows.windows)
    if (w.root_layer) ComposeLayer(e, w.root_layer, 0);
}

void ResetDirtyState(Engine& e) {
  if (e.graphics.layers.root) ResetDirtyStateBelow(e.graphics.layers.root);
}

ScreenImage ScreenBuffer(const Engine& e, int window) {
  ScreenImage img;
  if (window < 0 || window >= 4) return img;
  const LayerNode* node = e.windows.windows[window].root_layer;
  if (!node || !node->record || !node->record->pixels) return img;
  img.record = node->record;
  img.pixels = node->record->pixels.bytes();
  img.width = node->record->width;
  img.height = node->record->height;
  return img;
}

}  // namespace vt
