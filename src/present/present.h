// Presentation entry points: bringing the composed frames to the windows, through the GPU
// (one filtered quad) or the processor (scaled on the processor, copied into the window).
#pragma once
#include <string>

#include "platform/host.h"
#include "present/present_state.h"

namespace vt {

struct Engine;
struct LayerRecord;
template <class R> struct TreeNode;
using LayerNode = TreeNode<LayerRecord>;

// The frame a display shows: the test hook when set, else the composed screen buffer.
bool GetScreenFrame(Engine& e, int window, ScreenFrame& frame);

// Sets up GPU presentation. 0 ready, 1 the GPU cannot be used (the processor path takes over
// with bilinear smoothing; the failure has been shown), -1 a hard failure.
int InitPresentation(Engine& e);
// Presents each display whose image changed (blanking the ones that have none to show).
void PresentWindows(Engine& e);
// Presents one display; `frame` null means it has no `ScreenNode`. Returns the quit flag.
int PresentFrame(Engine& e, int window, const ScreenFrame* frame);
void ShutdownPresentation(Engine& e);
// A movie picture (BGRA, width × height, already at its window size) shown at (x, y) output
// pixels over the last presented frame: a second quad on the GPU path, a copy into the window
// (clipped to it) on the processor path.
void PresentMoviePicture(Engine& e, const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y);
// The movie has ended: the GPU path stops drawing its picture.
void EndMoviePresentation(Engine& e);
// Writes the main window's composed screen image as a PNG file. False on failure.
bool WriteScreenshot(Engine& e, const std::string& host_path);

// ---- Pieces of the two paths, exposed for tests.
// The frame texture's side for a screen side: the smallest power of two from 256 up to 4096.
int32_t FrameTextureSide(int32_t screen_side);
// Where the quad goes (output pixels), given the texture, screen and output sizes.
struct QuadPlacement {
  float x, y, w, h;
};
QuadPlacement PlaceQuad(const PresentState& p, int32_t tex_w, int32_t tex_h, int32_t screen_w,
                        int32_t screen_h, int32_t out_w, int32_t out_h);
// 0 handled (drawn or skipped), -1 the GPU path failed and the processor path must take over.
int PresentFrameGpu(Engine& e, const ScreenFrame& frame);
void PresentFrameCpu(Engine& e, int window, const ScreenFrame& frame);
// Switches to the processor path with bilinear smoothing for the rest of the run.
void FallBackToProcessor(Engine& e);
// The filter of the configured drawing method.
GpuFilter ConfiguredFilter(const Engine& e);

}  // namespace vt
