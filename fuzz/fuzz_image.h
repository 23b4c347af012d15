// The common body of the image decoder fuzz targets: decode the input as a file of one type,
// then check the buffer the decoder claims to have filled. The decoders need no engine and no
// host, so nothing outlives an input but the image kept on purpose, and the leak checker sees
// every allocation a decode leaves behind.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "graphics/image_decode.h"

namespace vt {

inline int FuzzImageDecoder(const uint8_t* data, size_t size, uint8_t file_type) {
  static DecodedImage image;  // kept across inputs, as a layer keeps its GIF frame list
  ResourceFile file;
  file.data.assign(data, data + size);
  file.file_type = file_type;
  const ImageDecodeResult r = DecodeImage(image, file);
  if (r.ok()) {
    ReplaceTransparentPixels(image);
    size_t need = 4 * size_t(image.width) * (size_t(image.height) + 1) + 4;
    if (image.width < 0 || image.height < 0 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide || image.pixels.size != need)
      std::abort();
  }
  return 0;
}

}  // namespace vt
