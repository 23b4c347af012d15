// LAYER_INFO: one property of a layer into a script variable.
#pragma once

namespace vt {

struct Engine;

int LayerInfoCommand(Engine& e);

}  // namespace vt
