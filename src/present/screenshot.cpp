// Screenshots: the main display's composed screen image written as an RGB PNG (what the player
// sees: the alpha of the composition is dropped). Without a composed image the window's
// current contents are written.
#include <cstdio>
#include <vector>

#include "core/engine.h"
#include "graphics/image_encode.h"
#include "present/present.h"
#include "platform/host.h"

namespace vt {

bool WriteScreenshot(Engine& e, const std::string& host_path) {
  ScreenFrame frame;
  std::vector<uint32_t> window;
  const uint32_t* pixels = nullptr;
  int32_t w = 0, h = 0;
  // While a movie plays the window shows its picture over the layers: write what is shown.
  if (!e.present.movie_playing && GetScreenFrame(e, 0, frame) && frame.pixels) {
    pixels = frame.pixels;
    w = frame.width;
    h = frame.height;
  } else if (e.host->presenter().ReadBackWindow(window, w, h) && !window.empty()) {
    pixels = window.data();
  }
  if (!pixels || w < 1 || h < 1) {
    std::fprintf(stderr, "veltan: no screen image to write to %s\n", host_path.c_str());
    return false;
  }
  std::FILE* out = std::fopen(host_path.c_str(), "wb");
  if (!out) {
    std::fprintf(stderr, "veltan: cannot write the screenshot %s\n", host_path.c_str());
    return false;
  }
  std::vector<uint8_t> bytes;
  PngOptions options;
  options.keep_alpha = false;
  bool ok = EncodePng(PackedView(pixels, w, h), options, bytes) &&
            std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    std::remove(host_path.c_str());
    std::fprintf(stderr, "veltan: writing the screenshot %s failed\n", host_path.c_str());
  }
  return ok;
}

}  // namespace vt
