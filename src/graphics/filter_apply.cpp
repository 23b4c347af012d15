// Running a filter on a layer: the region is copied out, filtered, and becomes the pixels of the
// second layer (k >= 1) or of the source itself. Threshold and the fills keep the layer's size and
// change only the region; every other filter leaves a region-sized image behind.
#include <cstring>

#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "graphics/filters_internal.h"
#include "graphics/layer_tree.h"
#include "vm/command_args.h"
#include "vm/command_numbers.h"

namespace vt {

void FilterImage(int number, uint32_t* img, int32_t w, int32_t h, const FilterParams& f) {
  if (!img || w <= 0 || h <= 0) return;
  if (number == kFilterBlur) BoxBlur(img, w, h, f.p, f.four_bytes, f.vector);
  else FilterColour(number, img, w, h, f);
  FilterGeometry(number, img, w, h, f);
}

int ApplyFilter(Engine& e, int number, LayerNode* s_node, LayerNode* t_node, int64_t x0, int64_t y0, int64_t x1,
                int64_t y1, int64_t p, int64_t q, int k, int extra) {
  LayerRecord& s = *s_node->record;
  if (!s.pixels || s.width <= 0 || s.height <= 0) return 0;
  const int32_t rw = int32_t(x1 - x0 + 1), rh = int32_t(y1 - y0 + 1);
  const bool whole_size = number == kFilterThreshold || number == kFilterFill;
  const int32_t bw = whole_size ? s.width : rw, bh = whole_size ? s.height : rh;
  PixelBuffer buf;
  if (!AllocatePixels(buf, bw, bh)) {
    ReportLayerTooLarge(e, CommandName(e, kCmdLayerDraw), bw, bh);
    return -1;
  }
  auto* out = reinterpret_cast<uint32_t*>(buf.bytes());
  const auto* src = reinterpret_cast<const uint32_t*>(s.pixels.bytes());
  FilterParams f;
  f.p = p;
  f.q = q;
  f.extra = extra;
  f.four_bytes = s.has_alpha == 1;
  f.vector = e.graphics.kernels.vector_paths;
  f.random = &e.graphics.filter_random;
  if (whole_size) {
    std::memcpy(out, src, size_t(4) * size_t(bw) * size_t(bh));
    // The region alone, filtered and put back.
    std::vector<uint32_t> region(size_t(rw) * size_t(rh));
    for (int32_t y = 0; y < rh; ++y)
      std::memcpy(&region[size_t(y) * size_t(rw)], out + size_t(y0 + y) * size_t(bw) + size_t(x0), size_t(4) * size_t(rw));
    FilterImage(number, region.data(), rw, rh, f);
    for (int32_t y = 0; y < rh; ++y)
      std::memcpy(out + size_t(y0 + y) * size_t(bw) + size_t(x0), &region[size_t(y) * size_t(rw)], size_t(4) * size_t(rw));
  } else {
    for (int32_t y = 0; y < rh; ++y)
      std::memcpy(out + size_t(y) * size_t(rw), src + size_t(y0 + y) * size_t(s.width) + size_t(x0), size_t(4) * size_t(rw));
    FilterImage(number, out, rw, rh, f);
  }
  // The spare row and pixel after the image stay clear.
  std::memset(out + size_t(bw) * size_t(bh), 0, buf.size - size_t(4) * size_t(bw) * size_t(bh));

  uint8_t has_alpha = s.has_alpha;
  if (number == kFilterFill && (extra == 2 || extra == 3)) {
    const uint32_t alpha = extra == 2 ? uint32_t(p) & 255 : (uint32_t(p) >> 24) & 255;
    const bool whole = x0 == 0 && y0 == 0 && rw == s.width && rh == s.height;
    has_alpha = alpha == 255 && whole ? 0 : 1;
  }
  LayerNode* target_node = k >= 1 && t_node ? t_node : s_node;
  LayerRecord& t = *target_node->record;
  MarkDirty(target_node);
  if (&t != &s && number == kFilterCopyWithProperties) {
    t.frames.clear();
    t.visible = s.visible;
    t.opacity = s.opacity;
    t.x = s.x;
    t.y = s.y;
    t.mask_opacity = s.mask_opacity;
    t.mask_param = s.mask_param;
    t.blend_mode = s.blend_mode;
    t.mask_path = s.mask_path;
    t.name2 = s.name2;
  }
  t.pixels = std::move(buf);
  t.width = bw;
  t.height = bh;
  t.has_alpha = has_alpha;
  MarkChanged(target_node);
  MarkDirty(target_node);
  return 0;
}

}  // namespace vt
