// Flash movie headers: the 8-byte file header, then the first bytes of the body, decompressed
// when the signature says so (zlib through inflate, LZMA through liblzma's decoder for the
// classic stream, which the file stores without its 8-byte size field).
#include "movie/flash_header.h"

#include <lzma.h>
#include <zlib.h>

#include <array>
#include <cstring>

#include "common/bytes.h"

namespace vt {
namespace {

// The stage rectangle takes at most 17 bytes (5 + 4 × 31 bits), then 4 bytes of rate and count.
constexpr size_t kBodyNeeded = 21;
using Body = std::array<uint8_t, 32>;

// Inflates up to `body.size()` bytes; returns how many came out.
size_t Inflate(const uint8_t* in, size_t size, Body& body) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return 0;
  z.next_in = const_cast<Bytef*>(in);
  z.avail_in = uInt(std::min<size_t>(size, 1u << 30));
  z.next_out = body.data();
  z.avail_out = uInt(body.size());
  while (z.avail_out > 0) {
    const int rc = inflate(&z, Z_SYNC_FLUSH);
    if (rc != Z_OK) break;  // the end, damage, or no more input
  }
  const size_t got = body.size() - z.avail_out;
  inflateEnd(&z);
  return got;
}

// LZMA body: bytes 8-11 hold the compressed size, 12-16 the coder's properties, then the data.
// The classic decoder wants properties, an 8-byte size (all ones: unknown) and the data.
size_t Unlzma(const uint8_t* data, size_t size, Body& body) {
  if (size < 17) return 0;
  lzma_stream s = LZMA_STREAM_INIT;
  if (lzma_alone_decoder(&s, 1u << 20) != LZMA_OK) return 0;
  uint8_t head[13];
  std::memcpy(head, data + 12, 5);
  // Only the first few dozen bytes are decoded, so a small dictionary holds every distance
  // they can refer to, whatever size the file asks for.
  head[1] = 0x00;
  head[2] = 0x10;
  head[3] = 0x00;
  head[4] = 0x00;
  std::memset(head + 5, 0xFF, 8);
  s.next_out = body.data();
  s.avail_out = body.size();
  s.next_in = head;
  s.avail_in = sizeof head;
  lzma_ret rc = lzma_code(&s, LZMA_RUN);
  if (rc == LZMA_OK && s.avail_out > 0) {
    s.next_in = data + 17;
    s.avail_in = size - 17;
    while (s.avail_out > 0 && s.avail_in > 0) {
      rc = lzma_code(&s, LZMA_RUN);
      if (rc != LZMA_OK) break;
    }
  }
  const size_t got = body.size() - s.avail_out;
  lzma_end(&s);
  return got;
}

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
  Body body{};
  size_t got = 0;
  switch (out.compression) {
    case FlashCompression::None:
      got = std::min(size - 8, body.size());
      std::memcpy(body.data(), data + 8, got);
      break;
    case FlashCompression::Zlib: got = Inflate(data + 8, size - 8, body); break;
    case FlashCompression::Lzma: got = Unlzma(data, size, body); break;
  }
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
