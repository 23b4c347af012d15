// Screenshots: the main display's composed screen image written as an RGB PNG (what the player
// sees: the alpha of the composition is dropped). Without a composed image the window's
// current contents are written.
#include <png.h>

#include <cstdio>
#include <vector>

#include "core/engine.h"
#include "present/present.h"

namespace vt {
namespace {

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// All libpng calls live here so that a jump out of the library passes no C++ object.
bool WriteRows(std::FILE* out, const uint32_t* pixels, int32_t w, int32_t h) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);  // the input carries a fourth byte to drop
  for (int32_t y = 0; y < h; ++y)
    png_write_row(png, reinterpret_cast<png_const_bytep>(pixels + size_t(y) * size_t(w)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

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
  bool ok = WriteRows(out, pixels, w, h);
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    std::remove(host_path.c_str());
    std::fprintf(stderr, "veltan: writing the screenshot %s failed\n", host_path.c_str());
  }
  return ok;
}

}  // namespace vt
