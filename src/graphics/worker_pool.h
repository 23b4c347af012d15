// The worker pool that spreads the rows of one job over one or two workers, and the jobs it
// runs: the four layer-drawing jobs of the compositor and the three scalers of presentation.
//
// RunJob blocks until every worker has finished its rows; jobs never overlap. Worker 0 is the
// calling thread itself and worker 1 (when there are two) a thread of the pool, so a job costs
// one wake-up. The frame-step thread is the only caller.
#pragma once
#include <cstdint>

#include "graphics/pixel_kernels.h"

namespace vt {

struct Engine;
struct LayerRecord;

enum JobCode : int32_t {
  kJobNearestScale = 11,
  kJobSmoothScale = 21,
  kJobBoxReduce = 41,
  kJobOpaque = 101,
  kJobOpaqueMasked = 102,
  kJobAlpha = 103,
  kJobAlphaMasked = 104,
  kJobBands = 200,  // a band function over destination rows (image operations of LAYER_DRAW)
};

struct Job {
  int32_t code = 0;
  int32_t worker = 0;
  // Rows of this worker: layer jobs count from 0 within the drawn segment; scaling jobs give
  // destination rows.
  int32_t row_begin = 0, row_end = 0;

  // Layer jobs 101-104.
  int32_t copy_width = 0;
  int32_t src_x = 0, src_y = 0, dst_x = 0, dst_y = 0;
  LayerRecord* dst = nullptr;
  const LayerRecord* src = nullptr;
  const LayerRecord* mask = nullptr;
  BlendKernel blend = nullptr;    // 101, 103
  MaskedKernel masked = nullptr;  // 102, 104
  const int32_t* ramp = nullptr;  // 102, 104

  // Scaling jobs 11, 21, 41 (filled by presentation).
  int32_t col_begin = 0, col_end = 0;  // destination columns (11, 21)
  int32_t src_x_offset = 0;  // 11, 41: pixels; 21: 1/100 pixel
  int32_t src_y_offset = 0;  // 11, 41: rows; 21: 1/100 pixel
  int32_t src_end_y = 0;     // 21: 1/100 pixel
  int32_t src_stride = 0;    // pixels
  int32_t dst_stride = 0;    // 11: pixels; 21: pixels x 100; 41: destination width in pixels
  int32_t dst_span = 0;      // 21: destination span x 100
  uint8_t* dst_pixels = nullptr;
  const uint8_t* src_pixels = nullptr;
  const int32_t* row_map = nullptr;       // 11: source row per destination row
  const int32_t* column_table = nullptr;  // 11: source column; 21: byte offset of the left pixel
  const uint16_t* weights = nullptr;      // 21: four lanes per column, the right pixel's weight
  const uint8_t* sharpen = nullptr;       // 21: 256-byte table for the vertical fraction, or null
  const MemoryKernels* memory = nullptr;  // 41: the 2x2 reduction

  // Band jobs (200): band(context, first row, end row).
  void (*band)(const void* context, int32_t first, int32_t end) = nullptr;
  const void* band_context = nullptr;
};

// Rows [begin, end) of worker w of n for a job of `rows` rows: worker 0 takes rows/n.
struct RowRange {
  int32_t begin, end;
};
constexpr RowRange SplitRows(int32_t rows, int n, int w) {
  int32_t half = rows / n;
  return n == 1 ? RowRange{0, rows} : (w == 0 ? RowRange{0, half} : RowRange{half, rows});
}

// Runs `job` over `rows` rows (starting at `first_row` for scaling jobs) on every worker and
// returns when all have finished. Without a started pool the caller does all rows.
void RunJob(Engine& e, const Job& job, int32_t first_row, int32_t rows);
// The body of one job for the rows it carries.
void RunJobBody(const Job& job);
// Number of workers that share a job (1 or 2).
int WorkerCount(const Engine& e);

// Runs `f(first, end)` over bands of rows [0, rows) on the pool's workers; each row belongs to
// exactly one band. F must be callable from two threads at once for disjoint rows.
template <class F>
void RunBands(Engine& e, int32_t rows, const F& f) {
  if (rows <= 0) return;
  Job job;
  job.code = kJobBands;
  job.band = [](const void* c, int32_t first, int32_t end) { (*static_cast<const F*>(c))(first, end); };
  job.band_context = &f;
  RunJob(e, job, 0, rows);
}

}  // namespace vt
