// The text part of LAYER_DRAW: choosing the font slot and drawing a text into a layer with the
// glyph drawing of the text window, in the current slot's style.
#include "commands/layer_draw_text.h"

#include <algorithm>

#include "core/engine.h"
#include "text/fonts.h"

namespace vt {

void SelectDrawFontSlot(Engine& e, int64_t slot) {
  if (slot >= 0 && slot < kFontSlotCount) SelectFontSlot(e, int(slot));
}

int DrawTextIntoLayer(Engine& e, LayerNode* node, std::string_view text, int64_t thickness, int64_t x, int64_t y,
                      int64_t& x_after) {
  const FontSlot& slot = CurrentFontSlot(e);
  TextStyle style;
  style.size = slot.size;
  style.height = slot.height;
  style.colour1 = slot.colour1;
  style.colour2 = slot.colour2;
  style.bold = slot.bold != 0;
  style.antialias = slot.antialias != 0;
  style.blend = slot.blend != 0;
  // Coordinates and thickness were already held to sane ranges by the command; these clamps
  // only keep the glyph code's 32-bit arithmetic defined.
  style.thickness = int32_t(std::clamp<int64_t>(thickness, 0, 256));
  const int32_t y32 = int32_t(std::clamp<int64_t>(y, INT32_MIN / 2, INT32_MAX / 2));
  while (!text.empty()) {
    const SjisChar c = FirstSjisChar(text);
    if (c.length <= 0) break;
    text.remove_prefix(size_t(std::min<int>(c.length, int(text.size()))));
    const int32_t x32 = int32_t(std::clamp<int64_t>(x, INT32_MIN / 2, INT32_MAX / 2));
    x += DrawText(e, node, c.code, style, x32, y32);
  }
  x_after = x;
  return 0;
}

}  // namespace vt
