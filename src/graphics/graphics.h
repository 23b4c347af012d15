// The graphics subsystem's entry points used by start-up, the frame step and shutdown.
#pragma once

namespace vt {

struct Engine;

// Chooses the pixel kernels by processor features and the user settings.
void SelectPixelKernels(Engine& e);
// Creates the four name trees: layers ("W0"), threads, sounds ("S0") and movies ("M0").
void CreateNameTrees(Engine& e);
void StartWorkerPool(Engine& e);
void StopWorkerPool(Engine& e);
// Composes each window's layer tree into its screen buffer (dirty areas only).
void ComposeWindows(Engine& e);
// Clears the dirty state of every layer after a presented frame.
void ResetDirtyState(Engine& e);

}  // namespace vt
