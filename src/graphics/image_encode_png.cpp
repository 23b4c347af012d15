// The PNG encoder through libpng, into memory: 8-bit RGBA or RGB from BGRA rows (libpng swaps
// the order and drops the filler byte), every row filter allowed.
#include <png.h>

#include <csetjmp>

#include "graphics/image_encode.h"

namespace vt {
namespace {

// Where libpng's output goes; a failed append is remembered rather than thrown through C code.
struct ByteSink {
  std::vector<uint8_t>* out;
  bool failed = false;
};

void Append(png_structp png, png_bytep data, png_size_t size) {
  auto* sink = static_cast<ByteSink*>(png_get_io_ptr(png));
  if (sink->failed) return;
  try {
    sink->out->insert(sink->out->end(), data, data + size);
  } catch (...) {
    sink->failed = true;
  }
}
void Flush(png_structp) {}

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// All libpng calls live here so that a jump out of the library passes no C++ object.
bool Compress(const ImageView& p, const PngOptions& o, ByteSink& sink) {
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
  png_set_write_fn(png, &sink, Append, Flush);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  if (o.level >= 0) png_set_compression_level(png, o.level > 9 ? 9 : o.level);
  png_set_IHDR(png, info, png_uint_32(p.width), png_uint_32(p.height), 8,
               o.keep_alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (o.gamma) png_set_gAMA(png, info, 1.0 / 2.2);
  png_write_info(png, info);
  png_set_bgr(png);
  if (!o.keep_alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);  // the input's fourth byte to drop
  for (int32_t y = 0; y < p.height; ++y) png_write_row(png, p.bytes + size_t(y) * p.stride);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool EncodePng(const ImageView& pixels, const PngOptions& options, std::vector<uint8_t>& out) {
  out.clear();
  ByteSink sink{&out};
  return Compress(pixels, options, sink) && !sink.failed;
}

}  // namespace vt
