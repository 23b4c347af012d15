// The composition pass: rebuilds the dirty rectangle of a Group layer from its children, from
// the topmost child that covers the whole rectangle upwards, one worker job per child.
#include <algorithm>

#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "graphics/graphics.h"
#include "graphics/layer_tree.h"
#include "graphics/worker_pool.h"
#include "vm/script_paths.h"

namespace vt {
namespace {

// True when the child is drawn opaquely over the whole inclusive rectangle: visible, normal blend
// at opacity 256, no alpha, no mask unless its opacity is 256, and bounds reaching every edge.
// Nothing beneath such a child can show.
bool Covers(const LayerRecord& s, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return s.visible == 1 && s.blend_mode == uint8_t(BlendMode::Normal) && s.opacity == 256 &&
         s.has_alpha == 0 &&
         (s.mask_path.empty() || s.mask_opacity == 256) && s.x <= left && s.y <= top &&
         s.x + s.width - 1 >= right && s.y + s.height - 1 >= bottom;
}

bool HasPixelsFor(const LayerRecord& r) {
  return r.pixels && r.width > 0 && r.height > 0 &&
         r.pixels.size >= size_t(4) * size_t(r.width) * size_t(r.height);
}

}  // namespace

int ComposeLayer(Engine& e, LayerNode* node, int nested) {
  if (!node || !node->record) return 0;
  LayerRecord& p = *node->record;
  // Set before any early return: a top-level target (nested 0) gets has_alpha 1, and a group
  // composed inside another gets 0.
  p.has_alpha = uint8_t(1 - nested);
  if (!p.pixels || !p.dirty || !HasPixelsFor(p)) return 0;
  // Clamping to 0..width-1 and 0..height-1 is valid because HasPixelsFor has just proved width and
  // height positive. With width 640, dirty_left -5 becomes 0 and dirty_right 700 becomes 639.
  const int64_t left = std::clamp<int64_t>(p.dirty_left, 0, p.width - 1);
  const int64_t right = std::clamp<int64_t>(p.dirty_right, 0, p.width - 1);
  const int64_t top = std::clamp<int64_t>(p.dirty_top, 0, p.height - 1);
  const int64_t bottom = std::clamp<int64_t>(p.dirty_bottom, 0, p.height - 1);
  p.dirty_left = left;
  p.dirty_right = right;
  p.dirty_top = top;
  p.dirty_bottom = bottom;
  // The present rectangle only grows, taking in each clamped dirty rectangle; a pending full
  // refresh then widens it to the whole layer once.
  p.present_left = std::min(p.present_left, left);
  p.present_top = std::min(p.present_top, top);
  p.present_right = std::max(p.present_right, right);
  p.present_bottom = std::max(p.present_bottom, bottom);
  if (p.full_refresh) {
    p.full_refresh = 0;
    p.present_left = p.present_top = 0;
    p.present_right = p.width - 1;
    p.present_bottom = p.height - 1;
  }
  // An inverted rectangle, such as left 10 and right 5, survives clamping and stops the pass here,
  // after the bookkeeping above.
  if (left > right || top > bottom) return 0;

  const PixelKernels& k = e.graphics.kernels;
  LayerNode* first = nullptr;
  // Drawing starts at the topmost child that Covers the rectangle, since everything under it would
  // be overdrawn.
  for (LayerNode* c = node->last_child; c; c = c->prev)
    if (c->record && Covers(*c->record, left, top, right, bottom)) {
      first = c;
      break;
    }
  // Without such a child, each row of the rectangle is cleared first at 4 bytes per pixel (left 10
  // to right 19 clears 40 bytes), and drawing starts at the bottom child.
  if (!first) {
    const size_t n = size_t(4) * size_t(right - left + 1);
    for (int64_t y = top; y <= bottom; ++y)
      k.memory.clear(p.pixels.bytes() + 4 * (y * p.width + left), n);
    first = node->first_child;
  }

  int32_t ramp[256];
  std::string mask_path;
  for (LayerNode* c = first; c; c = c->next) {
    if (!c->record) continue;  // a node without a record counts as absent
    LayerRecord& s = *c->record;
    // A child group is composed first, as nested, so its pixels are current before it is drawn;
    // its failure aborts this pass too.
    if (c->is_group() && ComposeLayer(e, c, 1) != 0) return -1;
    if (s.visible == 0 || s.opacity <= 0 || (!s.mask_path.empty() && s.mask_opacity == 0)) continue;
    if (s.x > right || s.y > bottom || s.x + s.width <= left || s.y + s.height <= top) continue;
    // Inclusive intersection with the rectangle: a child at x 5 of width 10 against left 0 and
    // right 8 gives dx 5 and dx1 8.
    const int64_t dx = std::max(s.x, left), dy = std::max(s.y, top);
    const int64_t dx1 = std::min(s.x + s.width - 1, right), dy1 = std::min(s.y + s.height - 1, bottom);

    const LayerRecord* mask = nullptr;
    if (!s.mask_path.empty()) {
      if (NormalizeLayerPath(e, mask_path, s.mask_path, e.graphics.current_layer_directory, false) < 0)
        return -1;
      // A mask that names no Leaf layer is simply not used.
      LayerNode* m = FindNode<LayerRecord>(e.graphics.layers.root, mask_path, kSelectLeaf);
      if (m && m->record) mask = m->record;
    }
    if (!HasPixelsFor(s)) continue;

    Job job;
    job.dst = &p;
    job.src = &s;
    job.dst_x = int32_t(dx);
    job.dst_y = int32_t(dy);
    job.src_x = int32_t(dx - s.x);
    job.src_y = int32_t(dy - s.y);
    job.copy_width = int32_t(dx1 - dx + 1);
    const int mode = s.blend_mode < kBlendModeCount ? s.blend_mode : 0;
    const int slot = BlendSlot(mode, s.opacity);
    // The mask takes part only when its opacity is below 256. A mask of another size stops the
    // whole pass with an error naming both layers.
    if (mask && s.mask_opacity < 256) {
      const LayerRecord& m = *mask;
      if (m.width != s.width || m.height != s.height) {
        LayerNode* mnode = FindNode<LayerRecord>(e.graphics.layers.root, mask_path, kSelectLeaf);
        ReportScriptError(e, kErrMaskSizeMismatch, true,
                          {c->name, s.width, s.height, mnode ? mnode->name : std::string(), m.width, m.height});
        return -1;
      }
      if (!HasPixelsFor(m)) continue;
      // The ramp is rebuilt for each masked child from the mask opacity, the mask parameter and
      // the child's opacity capped at 256.
      BuildMaskRamp(ramp, s.mask_opacity, s.mask_param, std::min<int>(s.opacity, 256));
      job.mask = &m;
      job.ramp = ramp;
      job.code = s.has_alpha ? kJobAlphaMasked : kJobOpaqueMasked;
      // Alpha-masked kernels are picked by mode alone; every other table uses the slot that
      // BlendSlot derives from mode and opacity.
      job.masked = s.has_alpha ? k.alpha_masked[mode * 2] : k.opaque_masked[slot];
    } else {
      job.code = s.has_alpha ? kJobAlpha : kJobOpaque;
      job.blend = s.has_alpha ? k.alpha[slot] : k.opaque[slot];
    }
    RunJob(e, job, 0, int32_t(dy1 - dy + 1));
  }
  return 0;
}

}  // namespace vt
