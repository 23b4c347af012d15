// The PNG writer through libpng: 8-bit RGBA from the layer's BGRA rows (libpng swaps the order),
// every row filter allowed, the chosen compression level, and a gamma of 1/2.2.
#include <png.h>

#include <csetjmp>

#include "graphics/image_write.h"
#include "graphics/image_write_file.h"

namespace vt {

int WriteLayerPng(Engine& e, LayerRecord& r, const std::string& host_path, int level) {
  if (!HasImage(r)) return -2;
  std::FILE* f = OpenImageOutput(e, host_path);
  if (!f) return -1;
  // With no error handler given, a libpng error jumps back to the setjmp below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    std::remove(host_path.c_str());
    return -2;
  }
  // Any library failure in the calls that follow lands here. The structures are freed, the file is
  // closed and the partial file is removed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(host_path.c_str());
    return -2;
  }
  png_init_io(png, f);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  // The level is clamped: 12 becomes 9 and -1 becomes 0.
  png_set_compression_level(png, level < 0 ? 0 : level > 9 ? 9 : level);
  png_set_IHDR(png, info, png_uint_32(r.width), png_uint_32(r.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  // Stores a file gamma of about 0.4545.
  png_set_gAMA(png, info, 1.0 / 2.2);
  png_write_info(png, info);
  // Memory rows are B, G, R, A. This makes libpng write them as RGBA.
  png_set_bgr(png);
  // This overwrites the layer's own alpha bytes, which is why the layer is taken non-const, so the
  // file reads as opaque.
  if (!r.has_alpha)
    for (int32_t y = 0; y < r.height; ++y) {
      uint8_t* row = r.pixels.bytes() + size_t(y) * size_t(r.width) * 4;
      for (int32_t x = 0; x < r.width; ++x) row[size_t(x) * 4 + 3] = 255;
    }
  // png_write_row takes a non-const pointer, but it only reads the row. Rows go top-down, as
  // stored.
  for (int32_t y = 0; y < r.height; ++y) png_write_row(png, const_cast<png_bytep>(LayerRow(r, y)));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f) != 0) {
    std::remove(host_path.c_str());
    return -2;
  }
  // The file is already complete here; 1 only reports that the engine is quitting.
  return e.life.quit_flag ? 1 : 0;
}

}  // namespace vt
