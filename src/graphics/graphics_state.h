// The layer tree and its records, the selected pixel kernels and the worker pool.
#pragma once
#include <memory>
#include <string>

#include "graphics/image_sequence.h"
#include "graphics/layer_tree.h"
#include "graphics/pixel_kernels.h"

namespace vt {

struct WorkerPool;

struct GraphicsState {
  GraphicsState();
  ~GraphicsState();

  LayerTree layers;                  // root -> "W0" (the main window's screen node)
  std::string current_layer_directory = "W0";  // base of relative layer paths
  PixelKernels kernels;              // chosen by SelectPixelKernels
  std::unique_ptr<WorkerPool> pool;  // started by StartWorkerPool
  uint32_t filter_random = 1;        // state of the pixel scatter's generator
  ImageSequence sequence;            // the one loaded image sequence file
};

}  // namespace vt
