// The layer writers: the layer's pixels encoded in memory, then written to the host file opened
// first (so the player hears of a file that cannot be created before anything is encoded).
#include "graphics/image_write.h"

#include <vector>

#include "graphics/image_encode.h"
#include "graphics/image_write_file.h"

namespace vt {
namespace {

ImageView LayerView(const LayerRecord& r) { return PackedView(r.pixels.bytes(), r.width, r.height); }

// -1 when the file cannot be created; -2, with the file removed, when `encode` or the write fails.
template <class Encode>
int EncodeToFile(Engine& e, const std::string& host_path, Encode encode) {
  std::FILE* f = OpenImageOutput(e, host_path);
  if (!f) return -1;
  std::vector<uint8_t> bytes;
  bool ok = encode(bytes) && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::remove(host_path.c_str());
    return -2;
  }
  return 0;
}

}  // namespace

int WriteLayerBmp(Engine& e, const LayerRecord& r, const std::string& host_path) {
  if (!HasImage(r)) return -2;
  return EncodeToFile(e, host_path, [&](std::vector<uint8_t>& out) {
    out = EncodeBmp(LayerView(r));
    return true;
  });
}

int WriteLayerPng(Engine& e, LayerRecord& r, const std::string& host_path, int level) {
  if (!HasImage(r)) return -2;
  const int written = EncodeToFile(e, host_path, [&](std::vector<uint8_t>& out) {
    // A layer without alpha may hold anything in its alpha bytes; the file says opaque.
    if (!r.has_alpha)
      for (size_t i = 3; i < size_t(r.width) * size_t(r.height) * 4; i += 4) r.pixels.bytes()[i] = 255;
    return EncodePng(LayerView(r), {true, level < 0 ? 0 : level > 9 ? 9 : level, true}, out);
  });
  if (written != 0) return written;
  return e.life.quit_flag ? 1 : 0;
}

int WriteLayerJpeg(Engine& e, const LayerRecord& r, const std::string& host_path, int quality) {
  if (!HasImage(r)) return -2;
  return EncodeToFile(e, host_path, [&](std::vector<uint8_t>& out) {
    return EncodeJpeg(LayerView(r), {quality, false}, out);
  });
}

}  // namespace vt
