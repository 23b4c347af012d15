// PNG through libpng: every colour type and depth is turned into 8-bit BGRA by the library's
// transformations, read from the in-memory file. A read past the end of the file, a broken
// chunk or any other library error ends the decode with error kErrPngDecode.
#include <png.h>

#include <cstring>

#include "core/error_codes.h"
#include "graphics/image_decode.h"

namespace vt {
namespace {

struct MemorySource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
  auto* src = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (length > src->size - src->pos) png_error(png, "read past the end of the file");
  std::memcpy(out, src->data + src->pos, length);
  src->pos += length;
}

// Errors jump back into DecodeRows; warnings are not worth a word to the player.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

enum class RowResult { Ok, LibraryError, TooLarge, NoMemory };

// All libpng calls live here, so that a jump out of the library passes no C++ object that
// would need destroying.
RowResult DecodeRows(png_structp png, png_infop info, DecodedImage& image) {
  if (setjmp(png_jmpbuf(png))) return RowResult::LibraryError;
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
  if (width > png_uint_32(kMaxImageSide) || height > png_uint_32(kMaxImageSide)) return RowResult::TooLarge;

  if (colour == PNG_COLOR_TYPE_PALETTE || (colour == PNG_COLOR_TYPE_GRAY && depth < 8) ||
      png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_expand(png);
  if (depth == 16) png_set_strip_16(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  if (colour != PNG_COLOR_TYPE_GRAY_ALPHA && colour != PNG_COLOR_TYPE_RGB_ALPHA)
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  double file_gamma = 0;
  if (png_get_gAMA(png, info, &file_gamma)) png_set_gamma(png, 2.2, file_gamma);
  int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(width) * 4) return RowResult::LibraryError;

  // Interlaced rows are completed over several passes: that buffer starts zeroed as before.
  // Otherwise every pixel of every row is written by the library.
  const bool single_pass = passes == 1;
  if (!(single_pass ? AllocateDecodePixels(image, int32_t(width), int32_t(height))
                    : AllocatePixels(image, int32_t(width), int32_t(height))))
    return RowResult::NoMemory;
  image.has_alpha = colour == PNG_COLOR_TYPE_GRAY_ALPHA || colour == PNG_COLOR_TYPE_RGB_ALPHA;
  const bool opaque = !image.has_alpha && !png_get_valid(png, info, PNG_INFO_tRNS);
  const bool replace_rows = single_pass && !opaque && image.replace_transparent;
  uint8_t* const base = image.pixels.bytes();
  const size_t stride = size_t(4) * width;
  // Rows go to the library a few at a time, straight into the image.
  constexpr png_uint_32 kBatch = 16;
  png_bytep rows[kBatch];
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 row = 0; row < height; row += kBatch) {
      const png_uint_32 n = height - row < kBatch ? height - row : kBatch;
      for (png_uint_32 k = 0; k < n; ++k) rows[k] = base + stride * (row + k);
      png_read_rows(png, rows, nullptr, n);
      if (replace_rows)
        for (png_uint_32 k = 0; k < n; ++k) ReplaceTransparentRow(rows[k], width);
    }
  image.transparent_replaced = opaque || replace_rows;
  png_read_end(png, nullptr);
  return RowResult::Ok;
}

}  // namespace

ImageDecodeResult DecodePng(DecodedImage& image, const ResourceFile& file) {
  // libpng refuses a header built for another release, so the version is always our own.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return ImageFailure(kErrPngDecode);
  }
  MemorySource source{file.data.data(), file.data.size(), 0};
  png_set_read_fn(png, &source, ReadFromMemory);
  RowResult result = DecodeRows(png, info, image);
  png_destroy_read_struct(&png, &info, nullptr);
  switch (result) {
    case RowResult::Ok: return {};
    case RowResult::TooLarge: return ImageFailure(kErrImageTooLarge);
    case RowResult::NoMemory: return ImageFailure(kErrOutOfMemory);
    default: return ImageFailure(kErrPngDecode);
  }
}

}  // namespace vt
