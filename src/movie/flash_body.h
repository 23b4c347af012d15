// The body of a Flash movie file: everything after its 8-byte header, stored as it is, as a zlib
// stream, or as an LZMA stream (its compressed size, the coder's properties, then the data).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vt {

// The body of the movie file `file` (signature included), decompressed when the signature says
// so, at most `limit` bytes. A damaged or cut file gives the bytes that came out before the
// damage; a file without a Flash signature gives none.
std::vector<uint8_t> ReadFlashBody(const uint8_t* file, size_t size, size_t limit);

}  // namespace vt
