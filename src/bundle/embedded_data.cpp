// Reading the block appended to the executable. Only the 16-byte header and the preview are
// read here; the pack archive is read through the pack directory at its offset.
#include "bundle/embedded_data.h"

#include <cstring>

#include "common/bytes.h"
#include "platform/files.h"

namespace vt {

EmbeddedData ReadEmbeddedData(const std::string& path, uint32_t image_size) {
  EmbeddedData d;
  d.image_size = image_size;
  if (image_size == 0) return d;  // a plain build runs from the files beside it
  ReadOnlyFile f;
  if (!f.Open(path)) return d;
  d.file_size = f.size();
  // A value of 4 never marks data (a placeholder some builds carry); a value at or past the
  // end means nothing was appended.
  if (image_size == 4 || uint64_t(image_size) + sizeof kBlockMagic > d.file_size) return d;
  uint8_t header[kBlockHeaderSize] = {};
  if (!f.ReadAt(image_size, header, sizeof kBlockMagic) || std::memcmp(header, kBlockMagic, 4) != 0) return d;
  if (!f.ReadAt(image_size, header, sizeof header)) {
    d.problem = "the block header is cut short";
    return d;
  }
  d.pack_offset = LoadU32(header + 4);
  d.preview_size = LoadU32(header + 8);
  const uint64_t block_size = d.file_size - image_size;
  if (d.pack_offset < kBlockHeaderSize || d.pack_offset > block_size ||
      block_size - d.pack_offset < kMinEmbeddedPack) {
    d.problem = "the pack offset " + std::to_string(d.pack_offset) + " lies outside the " +
                std::to_string(block_size) + " bytes of appended data";
    return d;
  }
  if (d.preview_size > d.pack_offset - kBlockHeaderSize) {
    d.problem = "the preview picture of " + std::to_string(d.preview_size) +
                " bytes runs into the pack archive at " + std::to_string(d.pack_offset);
    return d;
  }
  d.embedded = true;
  d.screen_saver = d.preview_size != 0;
  return d;
}

bool ReadEmbeddedPreview(const std::string& path, const EmbeddedData& data, std::vector<uint8_t>& out) {
  out.clear();
  if (!data.embedded || data.preview_size == 0) return false;
  ReadOnlyFile f;
  if (!f.Open(path)) return false;
  out.resize(data.preview_size);
  if (!f.ReadAt(uint64_t(data.image_size) + kBlockHeaderSize, out.data(), out.size())) {
    out.clear();
    return false;
  }
  return true;
}

std::vector<uint8_t> MakeBlockHeader(uint32_t preview_size) {
  std::vector<uint8_t> h(kBlockHeaderSize, 0);
  std::memcpy(h.data(), kBlockMagic, 4);
  StoreU32(h.data() + 4, kBlockHeaderSize + preview_size);
  StoreU32(h.data() + 8, preview_size);
  return h;
}

}  // namespace vt
