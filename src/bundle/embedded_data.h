// Game data appended to the executable: a 16-byte block header ("VTER", the pack archive's
// offset and the preview picture's size, both relative to the block start, and a reserved
// word), the preview picture (a BMP file, present only in a screen-saver build) and one pack
// archive. The block starts where the executable image ends; the image's size is kept in the
// executable itself (see elf_section.h) and is 0 in a plain build.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

inline constexpr uint8_t kBlockMagic[4] = {'V', 'T', 'E', 'R'};
inline constexpr uint32_t kBlockHeaderSize = 16;
// The smallest pack archive: its header.
inline constexpr uint32_t kMinEmbeddedPack = 32;

// What the start-up check found.
struct EmbeddedData {
  uint32_t image_size = 0;   // the executable's own value (0: plain build)
  uint64_t file_size = 0;    // the executable file's length
  bool embedded = false;     // the pack archive lives in the executable
  bool screen_saver = false; // the block carries a preview picture
  uint32_t pack_offset = 0;  // relative to the block start
  uint32_t preview_size = 0;
  // Set when a block is there but its fields do not fit the file (then embedded is false):
  // says what is wrong, for the message.
  std::string problem;
  // Where the pack archive starts in the file.
  uint64_t pack_base() const { return uint64_t(image_size) + pack_offset; }
};

// Checks the executable at `path` for a block at `image_size`. A value of 0, 4, one at or past
// the end of the file, or bytes there that are not a block mean no appended data; a block whose
// pack or preview would lie outside the file (or overlap each other) sets `problem`.
EmbeddedData ReadEmbeddedData(const std::string& path, uint32_t image_size);

// Reads the preview picture of a screen-saver build; false when it cannot be read.
bool ReadEmbeddedPreview(const std::string& path, const EmbeddedData& data, std::vector<uint8_t>& out);

// The block header for a pack after a preview of `preview_size` bytes (the packaging tool).
std::vector<uint8_t> MakeBlockHeader(uint32_t preview_size);

}  // namespace vt
