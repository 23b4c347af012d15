// Flash movie headers: the 8-byte file header, then the first bytes of the body, decompressed
// when the signature says so.
#include "movie/flash_header.h"

#include <algorithm>
#include <vector>

#include "common/bytes.h"
#include "movie/flash_body.h"

namespace vt {
namespace {

// The stage rectangle takes at most 17 bytes (5 + 4 × 31 bits), then 4 bytes of rate and count;
// the first 32 bytes of the body always hold them.
constexpr size_t kBodyNeeded = 32;

// Reads `n` bits (n <= 31) most significant first.
struct BitReader {
  const uint8_t* data;
  size_t size;
  size_t bit = 0;
  bool Read(int n, uint32_t& out) {
    out = 0;
    for (int i = 0; i < n; ++i, ++bit) {
      if (bit / 8 >= size) return false;
      out = (out << 1) | ((data[bit / 8] >> (7 - bit % 8)) & 1u);
    }
    return true;
  }
  bool ReadSigned(int n, int32_t& out) {
    uint32_t u = 0;
    if (!Read(n, u)) return false;
    // Sign-extend an n-bit value.
    out = n > 0 && (u >> (n - 1)) & 1u ? int32_t(int64_t(u) - (int64_t(1) << n)) : int32_t(u);
    return true;
  }
};

}  // namespace

bool ReadFlashHeader(const uint8_t* data, size_t size, FlashHeader& out, std::string& error) {
  out = FlashHeader{};
  if (!data || size < 8) {
    error = "the file is too short for a Flash movie header";
    return false;
  }
  if (data[1] != 'W' || data[2] != 'S' || (data[0] != 'F' && data[0] != 'C' && data[0] != 'Z')) {
    error = "not a Flash movie (no FWS, CWS or ZWS signature)";
    return false;
  }
  out.compression = data[0] == 'F' ? FlashCompression::None : data[0] == 'C' ? FlashCompression::Zlib
                                                                             : FlashCompression::Lzma;
  out.version = data[3];
  out.file_length = LoadU32(data + 4);
  const std::vector<uint8_t> body = ReadFlashBody(data, size, kBodyNeeded);
  const size_t got = body.size();
  BitReader bits{body.data(), got};
  uint32_t nbits = 0;
  int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  if (!bits.Read(5, nbits) || !bits.ReadSigned(int(nbits), xmin) || !bits.ReadSigned(int(nbits), xmax) ||
      !bits.ReadSigned(int(nbits), ymin) || !bits.ReadSigned(int(nbits), ymax)) {
    error = "the Flash movie ends inside its stage rectangle";
    return false;
  }
  const size_t at = (bits.bit + 7) / 8;
  if (at + 4 > got) {
    error = "the Flash movie ends inside its header";
    return false;
  }
  // Twentieths of a pixel; a reversed rectangle counts as empty.
  out.stage_width = int32_t(std::max<int64_t>(0, (int64_t(xmax) - xmin) / 20));
  out.stage_height = int32_t(std::max<int64_t>(0, (int64_t(ymax) - ymin) / 20));
  out.frame_rate_8_8 = LoadU16(body.data() + at);
  out.frame_count = LoadU16(body.data() + at + 2);
  return true;
}

}  // namespace vt
