// The layer property and deletion commands (LAYER_SET, LAYER_DELETE). Being written now by the
// layer-commands developer in /work/wt/layers: do not implement these elsewhere.
#pragma once

namespace vt {

struct Engine;

int LayerSetCommand(Engine& e);
int LayerDeleteCommand(Engine& e);

}  // namespace vt
