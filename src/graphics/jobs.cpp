// The bodies of the pool's jobs: drawing one layer segment through a blend kernel (101-104)
// and the presentation scalers (11 nearest, 21 smooth, 41 box reduction).
#include <algorithm>
#include <cstring>

#include "graphics/layer_tree.h"
#include "graphics/worker_pool.h"

namespace vt {
namespace {

// Each row i of the job's range blends copy_width pixels of the source at (src_x, src_y + i) onto
// the destination at (dst_x, dst_y + i). Offsets are computed in 64 bits because y times width can
// exceed 32 bits. n counts bytes, 4 per pixel.
void LayerRows(const Job& j) {
  const LayerRecord& s = *j.src;
  LayerRecord& d = *j.dst;
  const size_t n = size_t(4) * size_t(j.copy_width);
  for (int32_t i = j.row_begin; i < j.row_end; ++i) {
    uint8_t* dst = d.pixels.bytes() + 4 * (int64_t(j.dst_y + i) * d.width + j.dst_x);
    const uint8_t* src = s.pixels.bytes() + 4 * (int64_t(j.src_y + i) * s.width + j.src_x);
    // The two unmasked codes blend with the source layer's opacity. The other codes reach
    // LayerRows only as masked draws, whose weights come from the mask and ramp.
    if (j.code == kJobOpaque || j.code == kJobAlpha) {
      j.blend(dst, src, s.opacity, n);
    } else {
      const LayerRecord& m = *j.mask;
      // The mask is indexed with the source's x and y but stepped by its own width.
      const uint8_t* mask = m.pixels.bytes() + 4 * (int64_t(j.src_y + i) * m.width + j.src_x);
      j.masked(dst, src, mask, j.ramp, n);
    }
  }
}

// Strides are counted in 32-bit pixels here. Columns outside [col_begin, col_end) are zeroed.
// Column c takes source column column_table[c] of source row src_y_offset + row_map[i]; for
// example, row_map[i] = 1 with src_y_offset 10 reads source row 11.
void NearestScale(const Job& j) {
  auto* dst = reinterpret_cast<uint32_t*>(j.dst_pixels);
  auto* src = reinterpret_cast<const uint32_t*>(j.src_pixels);
  for (int32_t i = j.row_begin; i < j.row_end; ++i) {
    uint32_t* row = dst + int64_t(i) * j.dst_stride;
    std::fill(row, row + j.col_begin, 0u);
    std::fill(row + j.col_end, row + j.dst_stride, 0u);
    const uint32_t* srow = src + int64_t(j.src_y_offset + j.row_map[i]) * j.src_stride + j.src_x_offset;
    for (int32_t c = j.col_begin; c < j.col_end; ++c) row[c] = srow[j.column_table[c]];
  }
}

void SmoothScale(const Job& j) {
  // Source offsets are in hundredths of a pixel. For src_y_offset 250, y0 = 2 and f0 = 50 * 256 /
  // 100 = 128, the start fraction in 1/256 steps.
  const int64_t x0 = j.src_x_offset / 100, y0 = j.src_y_offset / 100;
  const int64_t f0 = ((j.src_y_offset % 100) * 256) / 100;
  const int64_t span = j.src_end_y - j.src_y_offset;
  const int64_t big = j.dst_span;
  // When dst_span is exactly 100 the divisor falls back to 100, so the division below never
  // divides by zero.
  const int64_t divisor = big - 100 != 0 ? big - 100 : 100;
  const int64_t stride = j.dst_stride / 100;
  // When the destination is taller than the source span the start fraction is added after the
  // division, otherwise before it.
  const int64_t a = big >= span ? 0 : f0, b = big >= span ? f0 : 0;
  for (int32_t i = j.row_begin; i < j.row_end; ++i) {
    // v is the source row position in 1/256 pixel steps: v >> 8 is the row offset below y0 and the
    // low byte is the weight of the row below. For example, v = 640 gives row y0 + 2 with fy =
    // 128.
    int64_t v = (span * (256 * int64_t(i) + a)) / divisor + b;
    // The sharpen table replaces only the fraction byte; the whole-row part is kept.
    if (j.sharpen) v = (v & ~int64_t(255)) | j.sharpen[v & 255];
    const uint8_t* top = j.src_pixels + 4 * (int64_t(j.src_stride) * (y0 + (v >> 8)) + x0);
    const uint8_t* bottom = top + 4 * int64_t(j.src_stride);
    const int fy = int(v & 255);
    uint8_t* row = j.dst_pixels + 4 * int64_t(i) * stride;
    // A negative col_begin counts as zero, so nothing is cleared before the row.
    std::memset(row, 0, 4 * size_t(std::max(j.col_begin, 0)));
    for (int32_t c = j.col_begin; c < j.col_end; ++c) {
      const int32_t o = j.column_table[c];
      uint8_t* out = row + 4 * int64_t(c);
      for (int ch = 0; ch < 4; ++ch) {
        const int h = j.weights[4 * int64_t(c) + ch];
        // h weighs the pixel 4 bytes to the right against pixel o, on the upper and the lower row
        // separately.
        const int t = std::min(top[o + ch] * (256 - h) + top[o + 4 + ch] * h, 65535);
        const int u = std::min(bottom[o + ch] * (256 - h) + bottom[o + 4 + ch] * h, 65535);
        // Each product carries 16 fraction bits, 8 from h and 8 from fy. With t = u = 65280 and fy
        // = 128, each half is 127 and r = 254.
        const int r = ((t * (256 - fy)) >> 16) + ((u * fy) >> 16);
        out[ch] = uint8_t(std::clamp(r, 0, 255));
      }
    }
    if (stride > j.col_end) std::memset(row + 4 * int64_t(j.col_end), 0, 4 * size_t(stride - j.col_end));
  }
}

// The reduction factor k is the whole number of source pixels per destination pixel. For
// src_stride 1000 and width 250, k = 4, and each destination byte is the truncated mean of 16
// source bytes.
void BoxReduce(const Job& j) {
  const int32_t width = j.dst_stride;
  if (width <= 0) return;
  const int32_t k = j.src_stride / width;
  // A source narrower than the destination gives k = 0, and then nothing is written.
  if (k <= 0) return;
  for (int32_t i = j.row_begin; i < j.row_end; ++i) {
    uint8_t* row = j.dst_pixels + 4 * int64_t(i) * width;
    const uint8_t* src =
        j.src_pixels + 4 * ((int64_t(j.src_y_offset) + int64_t(k) * i) * j.src_stride + j.src_x_offset);
    // A factor of 2 goes to the memory kernel, which reads the row at src and the row src_stride
    // pixels below it.
    if (k == 2) {
      j.memory->reduce2(row, src, 4 * size_t(j.src_stride), 4 * size_t(width));
      continue;
    }
    for (int32_t c = 0; c < width; ++c) {
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int32_t y = 0; y < k; ++y) {
        const uint8_t* p = src + 4 * (int64_t(y) * j.src_stride + int64_t(k) * c);
        for (int32_t x = 0; x < k; ++x)
          for (int ch = 0; ch < 4; ++ch) sum[ch] += p[4 * x + ch];
      }
      for (int ch = 0; ch < 4; ++ch) row[4 * c + ch] = uint8_t(sum[ch] / uint32_t(k * k));
    }
  }
}

}  // namespace

// The four layer codes share LayerRows, which tells the masked ones from the unmasked. A band job
// calls its callback with the row range, but only when one is set. Any other code does nothing.
void RunJobBody(const Job& j) {
  switch (j.code) {
    case kJobOpaque:
    case kJobOpaqueMasked:
    case kJobAlpha:
    case kJobAlphaMasked: LayerRows(j); break;
    case kJobNearestScale: NearestScale(j); break;
    case kJobSmoothScale: SmoothScale(j); break;
    case kJobBoxReduce: BoxReduce(j); break;
    case kJobBands:
      if (j.band) j.band(j.band_context, j.row_begin, j.row_end);
      break;
    default: break;
  }
}

}  // namespace vt
