// The BMP writer: 24-bit uncompressed, rows bottom-up, each padded to a multiple of four bytes;
// the layer's alpha is dropped.
#include <vector>

#include "graphics/image_write.h"
#include "graphics/image_write_file.h"

namespace vt {
namespace {

// Writes the low byte first, so 0x1234 becomes 34 12 as BMP's little-endian fields need.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
// Low half, then high half: 0x00010036 becomes 36 00 01 00.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

}  // namespace

int WriteLayerBmp(Engine& e, const LayerRecord& r, const std::string& host_path) {
  if (!HasImage(r)) return -2;
  std::FILE* f = OpenImageOutput(e, host_path);
  if (!f) return -1;
  // Each row is padded to a multiple of four bytes: width 5 gives 15 bytes, rounded up to 16.
  const uint32_t stride = (uint32_t(r.width) * 3 + 3) & ~3u;
  const uint32_t image_bytes = stride * uint32_t(r.height);
  std::vector<uint8_t> header;
  header.push_back('B');
  header.push_back('M');
  // 54 is the 14-byte file header plus the 40-byte info header, so the file size is the headers
  // plus every padded row.
  Put32(header, 54 + image_bytes);
  Put16(header, 0);
  Put16(header, 0);
  Put32(header, 54);
  Put32(header, 40);
  Put32(header, uint32_t(r.width));
  // A positive height means rows are stored bottom-up, which is why the loop below starts at the
  // last row.
  Put32(header, uint32_t(r.height));
  Put16(header, 1);
  Put16(header, 24);
  for (int k = 0; k < 6; ++k) Put32(header, 0);  // compression and the five fields after it
  bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
  // Zeroed once; the loop only writes the first width * 3 bytes, so the padding stays zero on
  // every row.
  std::vector<uint8_t> row(stride, 0);
  for (int32_t y = r.height - 1; ok && y >= 0; --y) {
    const uint8_t* src = LayerRow(r, y);
    for (int32_t x = 0; x < r.width; ++x) {
      // Both buffers keep blue, green, red in that order; the fourth byte, alpha, is skipped.
      row[size_t(x) * 3 + 0] = src[size_t(x) * 4 + 0];
      row[size_t(x) * 3 + 1] = src[size_t(x) * 4 + 1];
      row[size_t(x) * 3 + 2] = src[size_t(x) * 4 + 2];
    }
    ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  // The file is closed even after a failed write, so the remove below acts on a closed file.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    std::remove(host_path.c_str());
    return -2;
  }
  return 0;
}

}  // namespace vt
