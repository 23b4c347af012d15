// The header of a Flash movie file, read without a player: the signature tells how the body is
// stored (as it is, zlib, or LZMA), and the body starts with the stage rectangle (in twentieths
// of a pixel, as a bit-packed rectangle), the frame rate (8.8 fixed point) and the frame count.
// Only the first bytes of the body are ever decompressed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace vt {

enum class FlashCompression : uint8_t { None, Zlib, Lzma };

struct FlashHeader {
  FlashCompression compression = FlashCompression::None;
  uint8_t version = 0;
  uint32_t file_length = 0;     // the length the header gives for the whole uncompressed file
  int32_t stage_width = 0;      // pixels
  int32_t stage_height = 0;
  uint16_t frame_rate_8_8 = 0;  // frames per second × 256
  uint16_t frame_count = 0;
  double frame_rate() const { return frame_rate_8_8 / 256.0; }
};

// Reads the header from the first bytes of a file (the more of the file, the better for the
// compressed kinds: a few hundred bytes are plenty in practice). False with a reason for a file
// that is not a Flash movie or ends inside its header.
bool ReadFlashHeader(const uint8_t* data, size_t size, FlashHeader& out, std::string& error);

}  // namespace vt
