// CRC-32 by a 256-entry table built once; Adler-32 delegated to zlib.
#include "common/checksum.h"

#include <array>
#include <zlib.h>

namespace vt {
namespace {

std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}

const std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

uint32_t Crc32(const void* data, size_t size) {
  auto* p = static_cast<const uint8_t*>(data);
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = kCrcTable[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t Adler32(uint32_t start, const void* data, size_t size) {
  uLong a = start;
  auto* p = static_cast<const Bytef*>(data);
  // zlib takes lengths as uInt; feed large buffers in pieces.
  while (size > 0) {
    uInt n = size > 0x40000000u ? 0x40000000u : uInt(size);
    a = adler32(a, p, n);
    p += n;
    size -= n;
  }
  return uint32_t(a);
}

}  // namespace vt
