// MarkDirty: a changed layer's area, in each ancestor's coordinates, joins that ancestor's dirty
// rectangle so the next composition redraws it. Rectangles are not clipped here (composition
// clips them); a child lying wholly outside its parent leaves that parent alone, but the walk
// still goes on with the parent's own rectangle.
#include <algorithm>

#include "graphics/layer_tree.h"

namespace vt {

void MarkDirty(LayerNode* node) {
  for (LayerNode* child = node; child && child->parent; child = child->parent) {
    const LayerRecord* c = child->record;
    LayerRecord* p = child->parent->record;
    if (!c || !p) continue;
    // Defined for every layer: positions stay within 32 bits (ClampLayerPosition), sizes are 32-bit.
    const int64_t x = c->x, y = c->y, right = x + c->width - 1, bottom = y + c->height - 1;
    if (x >= p->width || y >= p->height || right < 0 || bottom < 0) continue;
    p->changed = 1;
    if (p->dirty_count == 0 || !p->dirty) {
      p->dirty_left = x;
      p->dirty_top = y;
      p->dirty_right = right;
      p->dirty_bottom = bottom;
      p->dirty = 1;
      ++p->dirty_count;
    } else {
      p->dirty_left = std::min(p->dirty_left, x);
      p->dirty_top = std::min(p->dirty_top, y);
      p->dirty_right = std::max(p->dirty_right, right);
      p->dirty_bottom = std::max(p->dirty_bottom, bottom);
    }
  }
}

}  // namespace vt
