// The pixel operations behind LAYER_DRAW: scaling (bicubic, Lanczos and the two reduction-only
// area methods; nearest and bilinear live with presentation), rotation, the placement blends,
// trimming, padding and the pixel filters. They work on plain 32-bit BGRA buffers (rows top-down
// without gaps, w * h pixels) and know nothing of layers or scripts, so tests and benchmarks call
// them directly. Row-parallel operations take a band runner; an empty runner runs every row on
// the calling thread, and every result is the same however the rows are banded.
#pragma once
#include <cstdint>
#include <functional>

namespace vt {

// Runs band(first, end) over rows [0, rows), split however the runner likes.
using ImageBand = std::function<void(int32_t first, int32_t end)>;
using BandRunner = std::function<void(int32_t rows, const ImageBand& band)>;

inline void RunImageBands(const BandRunner& run, int32_t rows, const ImageBand& band) {
  if (rows <= 0) return;
  if (run) run(rows, band);
  else band(0, rows);
}

// A source rectangle in whole pixels, inclusive. It may reach outside the source image.
struct SourceRect {
  int32_t left, top, right, bottom;
};

// Bicubic convolution (kernel 1 - 2x^2 + |x|^3 inside 1, (|x|-1)(|x|-2)^2 out to 2, in steps of
// 1/256 scaled by 256). Target column j samples the source at left + ((j*65536/w)*sw >> 8) in
// 8.8 fixed point; the 4 x 4 neighbours weigh Wx*Wy >> 8; neighbours outside the source are
// skipped and the sum is divided by the weights used. Columns and rows whose sample position
// lies outside the source are 0. `vector` allows the vector path where the processor has one
// (same bytes).
void ScaleBicubic(uint32_t* dst, int32_t dw, int32_t dh, const uint32_t* src, int32_t sw, int32_t sh,
                  SourceRect r, bool vector, const BandRunner& run = nullptr);
// Lanczos-2 over three taps per axis around the nearest source pixel, weights L(dx)*L(dy) with
// each factor scaled by 256, normalised by the weights used. Same sample positions and edge
// rules as ScaleBicubic.
void ScaleLanczos(uint32_t* dst, int32_t dw, int32_t dh, const uint32_t* src, int32_t sw, int32_t sh,
                  SourceRect r, bool vector, const BandRunner& run = nullptr);
// Reduction only (false, nothing drawn, when the target is larger than the rectangle in either
// direction). Quarter: the mean of four bilinear samples at the quarter positions of each target
// pixel's area. Box: the truncated mean of the source pixels the area covers.
bool ScaleQuarterSamples(uint32_t* dst, int32_t dw, int32_t dh, const uint32_t* src, int32_t sw, int32_t sh,
                         SourceRect r, const BandRunner& run = nullptr);
bool ScaleBoxMean(uint32_t* dst, int32_t dw, int32_t dh, const uint32_t* src, int32_t sw, int32_t sh,
                  SourceRect r, const BandRunner& run = nullptr);

// The kernel tables (index: distance in 1/256 pixel, 0...512), exposed for tests.
const int32_t* BicubicWeights();
const int32_t* LanczosWeights();

// Rotation about (w/2, h/2) by `degrees` (reduced modulo 360, sign kept) in 16.16 fixed point:
// `smooth` interpolates the four neighbours, otherwise the nearest pixel is taken. Target pixels
// whose source lies outside the image are 0. dst and src are both w x h and must not overlap.
void RotateImage(uint32_t* dst, const uint32_t* src, int32_t w, int32_t h, int64_t degrees, bool smooth,
                 const BandRunner& run = nullptr);

// The smallest box holding every pixel with alpha != 0, as far as the edge bits allow (8 top,
// 4 bottom, 2 left, 1 right; a clear bit keeps that edge at the image border). A wholly
// transparent image keeps its full size.
SourceRect TrimBox(const uint32_t* src, int32_t w, int32_t h, int64_t edges);

// Where an image of sw x sh placed at (x, y) meets a target of dw x dh: the overlap's size and
// its top-left corner in both images. False when they do not meet.
struct Overlap {
  int32_t src_x, src_y, dst_x, dst_y, w, h;
};
bool PlaceOverlap(int64_t x, int64_t y, int32_t sw, int32_t sh, int32_t dw, int32_t dh, Overlap& o);

struct MemoryKernels;

// The placement operations over an overlap (strides are image widths in pixels):
// alpha-correct "over" with the source's opacity (nothing at 0), ...
void DrawOver(const MemoryKernels& k, uint32_t* dst, int32_t dst_w, const uint32_t* src, int32_t src_w,
              const Overlap& o, int src_opacity);
// ... "over" with the target's alpha first scaled by its own opacity, and the source's opacity
// when it is below 256, ...
void DrawOverBoth(const MemoryKernels& k, uint32_t* dst, int32_t dst_w, const uint32_t* src, int32_t src_w,
                  const Overlap& o, int dst_opacity, int src_opacity);
// ... dst = a + ((b - a) * weight >> 8) per byte, a and b read at the same coordinates, ...
void CrossFadeImages(const MemoryKernels& k, uint32_t* dst, int32_t dst_w, const uint32_t* a, int32_t a_w,
                     const uint32_t* b, int32_t b_w, const Overlap& o, int weight);
// ... and the pixels that differ from the source (keep_equal false: equal pixels become 0, others
// the source's) or those equal to it (keep_equal true: equal pixels stay, others become 0).
void KeepDifference(uint32_t* dst, int32_t dst_w, const uint32_t* src, int32_t src_w, const Overlap& o,
                    bool keep_equal);

// A new canvas of nw x nh filled with 0x00808080 with the w x h image copied to (left, top),
// clipped to the canvas.
void PadImage(uint32_t* dst, int32_t nw, int32_t nh, const uint32_t* src, int32_t w, int32_t h, int64_t left,
              int64_t top);

}  // namespace vt
