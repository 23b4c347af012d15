// The BMP encoder: a 40-byte information header with no resolution, no image size and no
// palette, then the rows bottom-up.
#include "common/bytes.h"
#include "graphics/image_encode.h"

namespace vt {

std::vector<uint8_t> EncodeBmp(const ImageView& pixels, const BmpOptions& options) {
  const uint32_t depth = options.keep_alpha ? 4 : 3;
  const uint32_t width = uint32_t(pixels.width), height = uint32_t(pixels.height);
  const uint32_t stride = (width * depth + 3) & ~3u;
  constexpr uint32_t kHeaders = 14 + 40;
  std::vector<uint8_t> out(kHeaders + size_t(stride) * height, 0);
  out[0] = 'B';
  out[1] = 'M';
  StoreU32(&out[2], kHeaders + stride * height);
  StoreU32(&out[10], kHeaders);
  StoreU32(&out[14], 40);
  StoreU32(&out[18], width);
  StoreU32(&out[22], height);
  StoreU16(&out[26], 1);
  StoreU16(&out[28], uint16_t(depth * 8));
  // Compression and the five fields after it stay 0; so does each row's padding.
  uint8_t* row = out.data() + kHeaders;
  for (int32_t y = pixels.height - 1; y >= 0; --y, row += stride) {
    const uint8_t* src = pixels.bytes + size_t(y) * pixels.stride;
    for (uint32_t x = 0; x < width; ++x)
      for (uint32_t k = 0; k < depth; ++k) row[x * depth + k] = src[size_t(x) * 4 + k];
  }
  return out;
}

}  // namespace vt
