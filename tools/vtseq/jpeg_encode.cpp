// JPEG encoding for vtseq through libjpeg, into memory: the colour picture from the blue, green
// and red bytes, or a greyscale picture of the alpha bytes.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include "vtseq.h"

namespace vtseq {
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

// All libjpeg calls are here so a jump back passes no C++ object needing destruction.
bool Compress(jpeg_compress_struct& c, ErrorManager& err, const Frame& f, bool alpha, int quality,
              unsigned char** data, unsigned long* size, JSAMPLE* line) {
  if (setjmp(err.jump)) return false;
  jpeg_create_compress(&c);
  jpeg_mem_dest(&c, data, size);
  c.image_width = JDIMENSION(f.width);
  c.image_height = JDIMENSION(f.height);
  c.input_components = alpha ? 1 : 3;
  c.in_color_space = alpha ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    const uint32_t* row = f.pixels.data() + size_t(c.next_scanline) * size_t(f.width);
    for (int32_t x = 0; x < f.width; ++x) {
      const uint32_t p = row[x];
      if (alpha) {
        line[x] = JSAMPLE(p >> 24);
      } else {
        line[3 * x] = JSAMPLE((p >> 16) & 255);
        line[3 * x + 1] = JSAMPLE((p >> 8) & 255);
        line[3 * x + 2] = JSAMPLE(p & 255);
      }
    }
    JSAMPROW rows[1] = {line};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  return true;
}

}  // namespace

bool EncodeJpeg(const Frame& f, bool alpha_plane, int quality, std::vector<uint8_t>& out, std::string& error) {
  jpeg_compress_struct c{};
  ErrorManager err{};
  c.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnError;
  std::vector<JSAMPLE> line(size_t(f.width) * 3 + 16);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  const bool ok = Compress(c, err, f, alpha_plane, quality, &data, &size, line.data());
  jpeg_destroy_compress(&c);
  if (ok) out.assign(data, data + size);
  else error = err.message;
  std::free(data);
  return ok;
}

}  // namespace vtseq
