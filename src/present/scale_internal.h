// Inside the bilinear scaler: the column map its vector rows index and the row functions of
// each vector level (scale_vector.cpp). The scalar loop in scale.cpp is the reference; these
// produce the same bytes.
#pragma once
#include <cstdint>

namespace vt {

// Horizontal blend of one source row into `count` pixels: pixel i is, per channel,
// (row[offset[i]] · wa + row[offset[i] + 1] · wb) >> 8 with weights[i] = wa | wb << 16. Columns
// outside the source have both weights 0; the right edge reads its left neighbour with weight 0,
// so every read stays inside the row.
using BilinearRowFn = void (*)(uint32_t* out, const uint32_t* row, const int32_t* offset, const uint32_t* weights,
                               int32_t count);
// Vertical blend: per channel (top · (256 − f) + bottom · f) >> 8.
using BilinearBlendFn = void (*)(uint32_t* out, const uint32_t* top, const uint32_t* bottom, uint32_t f,
                                 int32_t count);

struct BilinearVectorRows {
  BilinearRowFn row = nullptr;
  BilinearBlendFn blend = nullptr;
};

// The functions of a level (1 SSE2, 2 AVX2); both empty when this build or processor has none.
BilinearVectorRows BilinearRowsFor(int level);

}  // namespace vt
