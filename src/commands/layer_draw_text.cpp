// NOT WIRED YET: the seam between LAYER_DRAW and the text renderer. Both functions are to call
// the font slots and glyph drawing of src/text/ once they exist; until then selecting a slot
// changes nothing and drawing leaves the layer as it is, with x unchanged, so scripts that draw
// text into layers run on without the text.
#include "commands/layer_draw_text.h"

namespace vt {

void SelectDrawFontSlot(Engine&, int64_t) {}

int DrawTextIntoLayer(Engine&, LayerNode*, std::string_view, int64_t, int64_t x, int64_t, int64_t& x_after) {
  x_after = x;
  return 0;
}

}  // namespace vt
