// Windows bitmaps: uncompressed 1, 4, 8, 24 and 32 bits per pixel, rows stored bottom-up and
// padded to 4 bytes. Every length in the file is checked against the bytes actually present.
#include <algorithm>

#include "common/bytes.h"
#include "core/error_codes.h"
#include "graphics/image_decode.h"

namespace vt {
namespace {

// The 14-byte file header holds the 'BM' signature and, at byte 10, the offset of the pixel data.
constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;

}  // namespace

// Validates the headers, reads any palette, then converts the bottom-up file rows into the image's
// top-down BGRA rows; the bounds check guarantees every row read lies inside the file.
ImageDecodeResult DecodeBmp(DecodedImage& image, const ResourceFile& file) {
  const uint8_t* data = file.data.data();
  const size_t size = file.data.size();
  if (size < kFileHeader + kInfoHeader || data[0] != 'B' || data[1] != 'M')
    return ImageFailure(kErrBmpSignature);
  const uint32_t offset = LoadU32(data + 10);
  if (offset < 11) return ImageFailure(kErrBmpPixelOffset);
  const uint8_t* info = data + kFileHeader;
  const uint32_t header_size = LoadU32(info);
  const int32_t width = LoadI32(info + 4);
  const int32_t height = LoadI32(info + 8);
  const int bits = LoadU16(info + 14);
  const uint32_t compression = LoadU32(info + 16);
  const uint32_t colours_used = LoadU32(info + 32);
  if (width > kMaxImageSide || height > kMaxImageSide || width < 0)
    return ImageFailure(kErrImageTooLarge);
  if (height < 0) return ImageFailure(kErrBmpTopDown);
  if ((bits == 4 || bits == 8) && compression != 0) return ImageFailure(kErrBmpCompressed);

  // Rows must lie inside the file; the last row may lack its padding.
  const size_t row_bytes = (size_t(width) * size_t(bits) + 7) / 8;
  // Rows are padded to 4 bytes: width 3 at 24 bits gives row_bytes 9 and stride 12, so two rows
  // need 12 + 9 = 21 bytes after the offset.
  const size_t stride = (row_bytes + 3) & ~size_t(3);
  const bool decodable = bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
  if (decodable && height > 0 && width > 0 &&
      (offset > size || stride * size_t(height - 1) + row_bytes > size - offset))
    return ImageFailure(kErrBmpPixelOffset);

  // The palette follows the information header (a larger V4/V5 header moves it along).
  uint32_t palette[256];
  std::fill(std::begin(palette), std::end(palette), 0xFF000000u);
  if (bits == 1 || bits == 4 || bits == 8) {
    // A colours_used of 0 means the full 2^bits entries; the clamp keeps a larger count from
    // overrunning the 256-entry table.
    size_t count = colours_used ? colours_used : size_t(1) << bits;
    count = std::min(count, size_t(1) << bits);
    size_t at = kFileHeader + std::max<size_t>(header_size, kInfoHeader);
    // If a larger header would put the palette past the pixel offset, the palette is read right
    // after the 40-byte header instead.
    if (header_size > kInfoHeader && at > offset) at = kFileHeader + kInfoHeader;
    // Entries missing from a short file stay opaque black.
    for (size_t i = 0; i < count && at + 4 * i + 4 <= size; ++i)
      palette[i] = LoadU32(data + at + 4 * i) | 0xFF000000u;
  }

  if (!AllocatePixels(image, width, height)) return ImageFailure(kErrOutOfMemory);
  if (!decodable) return {};
  if (bits == 32) image.has_alpha = 1;
  for (int32_t r = 0; r < height; ++r) {
    const uint8_t* src = data + offset + stride * size_t(r);
    // File row r is image row height-1-r, because rows are stored bottom-up.
    uint32_t* dst = PixelRow(image, height - 1 - r);
    for (int32_t x = 0; x < width; ++x) {
      switch (bits) {
        // The most significant bit is the leftmost pixel: x = 9 reads byte 1, bit 6.
        case 1: dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1]; break;
        // The high nibble holds the even pixel.
        case 4: dst[x] = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
        case 8: dst[x] = palette[src[x]]; break;
        case 24: {
          const uint8_t* p = src + 3 * size_t(x);
          dst[x] = p[0] | (p[1] << 8) | (uint32_t(p[2]) << 16) | 0xFF000000u;
          break;
        }
        // The file's own alpha byte is kept, which is why has_alpha is set for 32 bits.
        case 32: dst[x] = LoadU32(src + 4 * size_t(x)); break;
      }
    }
  }
  return {};
}

}  // namespace vt
