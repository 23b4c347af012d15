// Flash movie bodies: zlib through inflate, LZMA through liblzma's decoder for the classic
// stream, which the file stores without the stream's 8-byte size field.
#include "movie/flash_body.h"

#if VELTAN_HAVE_LZMA
#include <lzma.h>
#endif
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "common/bytes.h"

namespace vt {
namespace {

// The output grows as the decoder fills it, up to `limit`: a header may declare a length far
// beyond what the data holds, and room is only paid for when bytes arrive to fill it.
constexpr size_t kFirstRoom = 64 * 1024;

// Makes room for more output once the decoder has filled what there is; false at the limit.
template <typename Stream, typename Byte>
bool GrowOutput(std::vector<uint8_t>& out, size_t limit, Stream& s, Byte*& next_out) {
  const size_t used = out.size() - size_t(s.avail_out);
  if (used >= limit) return false;
  out.resize(std::min(limit, std::max(kFirstRoom, used * 2)));
  next_out = reinterpret_cast<Byte*>(out.data() + used);
  s.avail_out = decltype(s.avail_out)(out.size() - used);
  return true;
}

void Inflate(const uint8_t* in, size_t size, size_t limit, std::vector<uint8_t>& out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return;
  z.next_in = const_cast<Bytef*>(in);
  z.avail_in = uInt(std::min<size_t>(size, 1u << 30));
  bool more = true;
  while (more && GrowOutput(out, limit, z, z.next_out)) {
    while (more && z.avail_out > 0) {
      more = inflate(&z, Z_SYNC_FLUSH) == Z_OK;  // not at the end, damage, or no more input
    }
  }
  out.resize(out.size() - z.avail_out);
  inflateEnd(&z);
}

// Bytes 8-11 hold the compressed size, 12-16 the coder's properties, then the data. The classic
// decoder wants properties, an 8-byte size (all ones: unknown) and the data.
void Unlzma(const uint8_t* data, size_t size, size_t limit, std::vector<uint8_t>& out) {
#if !VELTAN_HAVE_LZMA
  // A build without liblzma (Windows, for now) reads such a body as empty: a damaged movie.
  (void)data, (void)size, (void)limit, (void)out;
  return;
#else
  if (size < 17) return;
  uint8_t head[13];
  std::memcpy(head, data + 12, 5);
  // No distance reaches further back than the bytes decoded, so a dictionary of the output's
  // size holds them all, however large a one the file asks for.
  const uint32_t wanted = LoadU32(head + 1);
  const uint32_t dictionary = uint32_t(std::clamp<uint64_t>(limit, 4096, std::max<uint32_t>(wanted, 4096)));
  StoreU32(head + 1, dictionary);
  std::memset(head + 5, 0xFF, 8);
  lzma_stream s = LZMA_STREAM_INIT;
  if (lzma_alone_decoder(&s, uint64_t(dictionary) + (16u << 20)) != LZMA_OK) return;
  s.next_in = head;
  s.avail_in = sizeof head;
  bool fed = false;
  while (GrowOutput(out, limit, s, s.next_out)) {
    lzma_ret rc = LZMA_OK;
    while (rc == LZMA_OK && s.avail_out > 0) {
      if (s.avail_in == 0) {
        if (fed) break;
        s.next_in = data + 17;  // the coder's header is taken; the data follows
        s.avail_in = size - 17;
        fed = true;
      }
      rc = lzma_code(&s, LZMA_RUN);
    }
    if (rc != LZMA_OK || s.avail_out > 0) break;  // the end, damage, or no more input
  }
  out.resize(out.size() - s.avail_out);
  lzma_end(&s);
#endif
}

}  // namespace

std::vector<uint8_t> ReadFlashBody(const uint8_t* file, size_t size, size_t limit) {
  std::vector<uint8_t> out;
  if (!file || size < 8 || file[1] != 'W' || file[2] != 'S') return out;
  // The header gives the whole uncompressed file's length: no more room is taken than that,
  // though a wrong length is trusted no further than a small body.
  const uint32_t declared = LoadU32(file + 4);
  limit = std::min<size_t>(limit, std::max<size_t>(declared > 8 ? declared - 8 : 0, 4096));
  switch (file[0]) {
    case 'F':
      out.assign(file + 8, file + 8 + std::min(size - 8, limit));
      break;
    case 'C':
      Inflate(file + 8, size - 8, limit, out);
      break;
    case 'Z':
      Unlzma(file, size, limit, out);
      break;
    default: break;
  }
  return out;
}

}  // namespace vt
