// The processor's image scalers: nearest pixel and sharpened bilinear. They serve the
// processor presentation path and the layer commands that scale images. Both build their
// source maps once per call and hand bands of destination rows to a row runner, so that the
// worker pool can spread them; every row is written exactly once, by one band. The bilinear
// scaler has vector rows (SSE2, AVX2) that give the scalar reference's bytes.
#pragma once
#include <cstdint>
#include <functional>

namespace vt {

// Runs `band(first, end)` over destination rows [0, rows), split into bands however the runner
// likes; returns when every band is done. An empty runner runs one band on the calling thread.
using RowBand = std::function<void(int32_t first, int32_t end)>;
using RowRunner = std::function<void(int32_t rows, const RowBand& band)>;

// Runs the rows on the calling thread.
void RunRowsHere(int32_t rows, const RowBand& band);

// The sharpening curve shared with the GPU's sharpened-bilinear shader: entry f is
// clamp(trunc((f - 128) * 1.25 + 128), 0, 255), so fractions near a source pixel copy it.
const uint8_t* SharpenTable();

// The highest vector level a scaler may use (the kernel level's numbering); the processor may
// allow less. None runs the scalar reference.
enum class ScaleVector : uint8_t { None = 0, Sse2 = 1, Avx2 = 2 };

// Source rectangle in whole pixels, inclusive.
struct PixelRect {
  int32_t left, top, right, bottom;
};

// Fills dst (dst_w × dst_h pixels, rows top-down without gaps) from the source rectangle of
// src (src_w × src_h) by picking the nearest source pixel; destination pixels whose source lies
// outside the source image are 0.
void ScaleNearest(uint32_t* dst, const uint32_t* src, PixelRect rect, int32_t src_w, int32_t src_h,
                  int32_t dst_w, int32_t dst_h, const RowRunner& run = nullptr);

// The same with sub-pixel source coordinates in hundredths of a pixel and the destination size
// in hundredths (dst_w100 / 100 pixels per row), blending the four neighbours with sharpened
// 8-bit fractions, all four channels. For presentation: rect (0, 0, (SW-1)·100, (SH-1)·100),
// destination (DW·100, DH·100).
void ScaleBilinear(uint32_t* dst, const uint32_t* src, PixelRect rect100, int32_t src_w, int32_t src_h,
                   int32_t dst_w100, int32_t dst_h100, const RowRunner& run = nullptr,
                   ScaleVector vector = ScaleVector::Avx2);

}  // namespace vt
