// The JPEG encoder through libjpeg, into memory: 24-bit RGB from the BGRA rows, or a greyscale
// picture of the alpha bytes, at the chosen quality with baseline tables.
#include <cstdio>
// jpeglib.h needs <cstdio> before it.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>

#include "graphics/image_encode.h"

namespace vt {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr info) {
  auto* err = reinterpret_cast<ErrorManager*>(info->err);
  info->err->format_message(info, err->message);
  std::longjmp(err->jump, 1);
}
void Silent(j_common_ptr) {}

// All libjpeg calls are here so a jump back passes no C++ object needing destruction.
bool Compress(jpeg_compress_struct& c, ErrorManager& err, const ImageView& p, const JpegOptions& o,
              unsigned char** data, unsigned long* size, JSAMPLE* line) {
  if (setjmp(err.jump)) return false;
  jpeg_create_compress(&c);
  jpeg_mem_dest(&c, data, size);
  c.image_width = JDIMENSION(p.width);
  c.image_height = JDIMENSION(p.height);
  c.input_components = o.alpha_plane ? 1 : 3;
  c.in_color_space = o.alpha_plane ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, o.quality < 1 ? 1 : o.quality > 100 ? 100 : o.quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    const uint8_t* src = p.bytes + size_t(c.next_scanline) * p.stride;
    for (int32_t x = 0; x < p.width; ++x, src += 4) {
      if (o.alpha_plane) {
        line[x] = src[3];
      } else {
        line[3 * x] = src[2];
        line[3 * x + 1] = src[1];
        line[3 * x + 2] = src[0];
      }
    }
    JSAMPROW rows[1] = {line};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  return true;
}

}  // namespace

bool EncodeJpeg(const ImageView& pixels, const JpegOptions& options, std::vector<uint8_t>& out,
                std::string* error) {
  jpeg_compress_struct c{};
  ErrorManager err{};
  c.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnError;
  err.base.output_message = Silent;  // warnings go nowhere: nobody reads a library's console
  std::vector<JSAMPLE> line(size_t(pixels.width > 0 ? pixels.width : 0) * 3 + 16);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  const bool ok = Compress(c, err, pixels, options, &data, &size, line.data());
  jpeg_destroy_compress(&c);
  if (ok) out.assign(data, data + size);
  else if (error) *error = err.message;
  std::free(data);
  return ok;
}

}  // namespace vt
