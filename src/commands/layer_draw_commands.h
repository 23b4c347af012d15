// LAYER_DRAW: the one command that changes layer pixels (scaling, rotation, filters, fills,
// placement blends, cross-fades, trimming, padding, copies, swaps and text).
#pragma once

namespace vt {

struct Engine;

int LayerDrawCommand(Engine& e);

}  // namespace vt
