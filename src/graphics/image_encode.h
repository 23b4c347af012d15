// The image encoders: pixels in memory to the bytes of a BMP, PNG or JPEG file, with no engine
// and no file behind them. The layer writers, the screenshot and vtseq all encode through these.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

// Pixels as BGRA bytes (blue first, the engine's layout), rows top-down `stride` bytes apart.
struct ImageView {
  const uint8_t* bytes = nullptr;
  int32_t width = 0, height = 0;
  size_t stride = 0;
};

// Rows of 32-bit words packed one after the other, as the composed screen and decoded images hold them.
inline ImageView PackedView(const void* pixels, int32_t width, int32_t height) {
  return {static_cast<const uint8_t*>(pixels), width, height, size_t(width) * 4};
}

struct BmpOptions {
  bool keep_alpha = false;  // 32 bits per pixel with the alpha byte; otherwise 24, alpha dropped
};
// Uncompressed, rows bottom-up, each padded to a multiple of four bytes.
std::vector<uint8_t> EncodeBmp(const ImageView& pixels, const BmpOptions& options = {});

struct PngOptions {
  bool keep_alpha = true;  // 8-bit RGBA; otherwise 8-bit RGB with the alpha byte dropped
  int level = -1;          // zlib compression 0-9; -1 the library's default
  bool gamma = false;      // a gAMA chunk of 1/2.2
};
// False when the library fails (out of memory).
bool EncodePng(const ImageView& pixels, const PngOptions& options, std::vector<uint8_t>& out);

struct JpegOptions {
  int quality = 90;          // 1-100 (clamped), baseline tables
  bool alpha_plane = false;  // a greyscale picture of the alpha bytes in place of the colours
};
// False when the library fails; `error`, when given, gets its message.
bool EncodeJpeg(const ImageView& pixels, const JpegOptions& options, std::vector<uint8_t>& out,
                std::string* error = nullptr);

}  // namespace vt
