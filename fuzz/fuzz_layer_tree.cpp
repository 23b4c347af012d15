// Fuzz target: layer paths from scripts and the tree operations on them, then a composition of
// whatever tree resulted (random geometry, blend modes, opacities and mask paths).
// Input: lines; the first byte of a line picks the operation, the rest is a script path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/engine.h"
#include "graphics/graphics.h"
#include "graphics/layer_tree.h"
#include "platform/headless/headless_host.h"
#include "vm/script_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vt;
  HeadlessHost host;
  Engine e(host);
  e.config.screen_width = 24;
  e.config.screen_height = 16;
  SelectPixelKernels(e);
  CreateLayerTree(e);
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string path;
  int lines = 0;
  // At most 64 lines are handled, and empty lines count toward the limit because the counter rises
  // before the empty check.
  while (!in.empty() && lines++ < 64) {
    size_t end = in.find('\n');
    std::string_view line = in.substr(0, end);
    in = end == std::string_view::npos ? std::string_view() : in.substr(end + 1);
    if (line.empty()) continue;
    const uint8_t op = uint8_t(line[0]);
    std::string_view arg = line.substr(1);
    // Bit 0 of the operation byte is passed on, so the same path may come back as a different
    // kind; a negative kind drops the line.
    int8_t kind = NormalizeLayerPath(e, path, arg, e.graphics.current_layer_directory, op & 1);
    if (kind < 0) continue;
    LayerNode* root = e.graphics.layers.root;
    // For example, 'd' (100) leaves remainder 0 and creates a node, while 'a' (97) leaves 2 and
    // destroys one.
    switch (op % 5) {
      case 0:
      case 1: {
        if (kind == 1) {
          // For 'd' (100) this passes 10, 3 and 1.
          CreateGroupLayer(e, path, 1 + op % 13, 1 + op % 7, op % 3);
          break;
        }
        LayerNode* n = CreateNode(e, root, path, NodeKind::Leaf, int64_t(op % 4) - 2);
        if (!n) break;
        LayerRecord* r = AttachNewRecord(n);
        r->width = 1 + op % 9;
        r->height = 1 + (op >> 3) % 9;
        r->x = int64_t(op % 11) - 4;
        r->y = int64_t(op % 7) - 3;
        r->blend_mode = uint8_t(op % 19);
        r->has_alpha = (op >> 2) & 1;
        // These values run from 0 to 256, one past the byte range.
        r->opacity = int16_t((op * 37) % 257);
        r->mask_opacity = int16_t((op * 11) % 257);
        r->mask_param = int16_t((op * 5) % 257);
        // Taken from the second half of the argument, so "abcd" gives "cd".
        if (arg.size() > 2) r->mask_path = std::string(arg.substr(arg.size() / 2));
        if (AllocatePixels(r->pixels, r->width, r->height))
          for (size_t i = 0; i < r->pixels.size; ++i) r->pixels.bytes()[i] = uint8_t(i * op);
        MarkChanged(n);
        break;
      }
      case 2:
        if (LayerNode* n = FindNode(e, root, path, kind)) {
          // A group's subtree is destroyed before the node itself.
          if (n->is_group()) DestroyLayerSubtree(e, n);
          DestroyLayerNode(e, n);
        }
        break;
      case 3:
        // The priority runs from -128 to 127.
        if (LayerNode* n = FindNode(e, root, path, 2)) ChangePriority(n, int64_t(op) - 128);
        break;
      case 4:
        ComposeWindows(e);
        ResetDirtyState(e);
        break;
    }
  }
  // Case 4 may have reset the dirty state, so window 0's root is marked changed to make the last
  // composition draw again.
  if (LayerNode* w0 = e.windows.windows[0].root_layer) MarkChanged(w0);
  ComposeWindows(e);
  return 0;
}
