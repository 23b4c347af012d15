// Placeholder until the graphics core lands.
#include "graphics/graphics.h"

namespace vt {

void SelectPixelKernels(Engine&) {}
void CreateNameTrees(Engine&) {}
void StartWorkerPool(Engine&) {}
void StopWorkerPool(Engine&) {}
void ComposeWindows(Engine&) {}
void ResetDirtyState(Engine&) {}

}  // namespace vt
