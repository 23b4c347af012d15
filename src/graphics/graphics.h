// The graphics subsystem's entry points used by start-up, the frame step, shutdown and the
// presentation code.
#pragma once
#include <cstdint>

namespace vt {

struct Engine;
struct LayerRecord;
template <class R> struct TreeNode;
using LayerNode = TreeNode<LayerRecord>;

// Chooses the pixel kernels by processor features and the user settings (allow_sse,
// allow_sse2): scalar reference, SSE2 or AVX2 versions.
void SelectPixelKernels(Engine& e);
// Creates the layer tree: root -> "W0", the main window's screen node. The sound subsystem and
// the script machine build their own trees (CreateSoundTree, sound/sound.h; CreateThreadTree,
// vm/thread_tree.h).
void CreateLayerTree(Engine& e);
void StartWorkerPool(Engine& e);
void StopWorkerPool(Engine& e);
// Composes each window's layer tree into its screen buffer (dirty areas only).
void ComposeWindows(Engine& e);
// Clears the dirty state of every layer after a presented frame.
void ResetDirtyState(Engine& e);

// Rebuilds the dirty area of a Group layer from its children: 0, or -1 after an error was
// reported (kErrMaskSizeMismatch, bad mask path). `nested` is 0 for a top-level target (a
// screen node, or a group a layer command needs up to date), 1 for groups inside another layer.
int ComposeLayer(Engine& e, LayerNode* node, int nested);

// The composed frame of a window: the pixel buffer of its screen node (BGRA, straight alpha,
// rows top-down, stride 4*width bytes). Valid until the next layer command or composition;
// pixels is null when the window shows no layer. The record gives the dirty and present
// rectangles of the frame.
struct ScreenImage {
  const uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  const LayerRecord* record = nullptr;
};
ScreenImage ScreenBuffer(const Engine& e, int window);

}  // namespace vt
