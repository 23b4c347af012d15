// The common body of the image decoder fuzz targets: decode the input as a file of one type
// on a quiet headless engine, then check the buffer the decoder claims to have filled.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "engine/engine.h"
#include "graphics/image_decode.h"
#include "platform/headless/headless_host.h"

namespace vt {

inline int FuzzImageDecoder(const uint8_t* data, size_t size, uint8_t file_type, const char* name) {
  static HeadlessHost host;
  static Engine engine(host);
  static DecodedImage image;  // kept across inputs, as a layer keeps its GIF frame list
  host.SetQuiet(true);
  engine.errors = ErrorState{};
  engine.life.quit_flag = 0;
  ResourceFile file;
  file.data.assign(data, data + size);
  file.file_type = file_type;
  if (DecodeImageBytes(engine, image, file, name) == 0) {
    ReplaceTransparentPixels(image);
    size_t need = 4 * size_t(image.width) * (size_t(image.height) + 1) + 4;
    if (image.width < 0 || image.height < 0 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide || image.pixels.size != need)
      std::abort();
  }
  return 0;
}

}  // namespace vt
