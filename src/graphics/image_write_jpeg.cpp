// The JPEG writer through libjpeg: 24-bit RGB from the layer's BGRA rows at the chosen quality
// (baseline forced); a library error jumps back, releases everything and removes the file.
#include <cstdio>
// jpeglib.h needs <cstdio> before it.
#include <jpeglib.h>

#include <csetjmp>
#include <vector>

#include "graphics/image_write.h"
#include "graphics/image_write_file.h"

namespace vt {
namespace {

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void JumpBack(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); }
void Silent(j_common_ptr) {}

}  // namespace

int WriteLayerJpeg(Engine& e, const LayerRecord& r, const std::string& host_path, int quality) {
  if (!HasImage(r)) return -2;
  std::FILE* f = OpenImageOutput(e, host_path);
  if (!f) return -1;
  jpeg_compress_struct c{};
  JpegError err{};
  c.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JumpBack;
  err.mgr.output_message = Silent;
  std::vector<uint8_t> row(size_t(r.width) * 3);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&c);
    std::fclose(f);
    std::remove(host_path.c_str());
    return -2;
  }
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = JDIMENSION(r.width);
  c.image_height = JDIMENSION(r.height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  for (int32_t y = 0; y < r.height; ++y) {
    const uint8_t* src = LayerRow(r, y);
    for (int32_t x = 0; x < r.width; ++x) {
      row[size_t(x) * 3 + 0] = src[size_t(x) * 4 + 2];
      row[size_t(x) * 3 + 1] = src[size_t(x) * 4 + 1];
      row[size_t(x) * 3 + 2] = src[size_t(x) * 4 + 0];
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  if (std::fclose(f) != 0) {
    std::remove(host_path.c_str());
    return -2;
  }
  return 0;
}

}  // namespace vt
