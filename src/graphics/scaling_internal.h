// Inside the scalers: the per-axis sample maps both the scalar reference and the vector rows
// index, and the vector row functions (scaling_avx2.cpp).
#pragma once
#include <cstdint>
#include <vector>

namespace vt {

// One axis of a convolution scaler: per target index the first tap's source index and the tap
// weights (taps beyond the source have weight 0 and `valid` clear), and whether the sample
// position lies inside the source at all.
struct ConvAxis {
  int taps = 0;                 // 4 bicubic, 3 Lanczos
  std::vector<int32_t> first;   // source index of tap 0
  std::vector<int32_t> weight;  // taps per index
  std::vector<uint8_t> valid;   // taps per index: the tap lies inside the source
  std::vector<uint8_t> inside;  // the sample position lies inside the source
  std::vector<uint8_t> whole;   // every tap lies inside the source
};

// Rows [first, end) of a target, interior columns only (whole taps), through the vector path.
// Both return false when this build has no vector path.
bool BicubicRowsVector(uint32_t* dst, int32_t dw, const uint32_t* src, int32_t sw, const ConvAxis& cols,
                       const ConvAxis& rows, int32_t first, int32_t end);
bool LanczosRowsVector(uint32_t* dst, int32_t dw, const uint32_t* src, int32_t sw, const ConvAxis& cols,
                       const ConvAxis& rows, int32_t first, int32_t end);
bool VectorScalingAvailable();

}  // namespace vt
