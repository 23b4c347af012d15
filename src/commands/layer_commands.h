// The layer property and deletion commands (LAYER_SET, LAYER_DELETE).
#pragma once

namespace vt {

struct Engine;

int LayerSetCommand(Engine& e);
int LayerDeleteCommand(Engine& e);

}  // namespace vt
