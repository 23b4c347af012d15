// The text part of LAYER_DRAW: choosing the font slot and drawing a text into a layer.
#pragma once
#include <cstdint>
#include <string_view>

#include "graphics/layer_tree.h"

namespace vt {

struct Engine;

// Makes `slot` the font slot that later text drawing uses.
void SelectDrawFontSlot(Engine& e, int64_t slot);
// Draws `text` into the layer character by character from (x, y) with the current font slot's
// colours, size and blend, `thickness` as the outline thickness; x_after is the x after the last
// character. 0, or -1 after a reported error.
int DrawTextIntoLayer(Engine& e, LayerNode* node, std::string_view text, int64_t thickness, int64_t x, int64_t y,
                      int64_t& x_after);

}  // namespace vt
