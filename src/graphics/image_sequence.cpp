// Reading image sequence files. The tables are checked once when the file is taken, so every
// later frame lookup stays inside the file; each part is unscrambled into a copy when its frame
// is decoded, which leaves the held file as it was read.
#include "graphics/image_sequence.h"

#include <algorithm>

#include "common/bytes.h"
#include "core/error_codes.h"
#include "graphics/image_decode.h"

namespace vt {

void ScrambleSequencePart(uint8_t* part, size_t size) {
  for (size_t i = 0; i < size; ++i) part[i] ^= kSequenceMask[i & 15];
}

void ReleaseImageSequence(ImageSequence& seq) {
  seq.name.clear();
  seq.file.clear();
  seq.file.shrink_to_fit();
  seq.frames.clear();
  seq.count = 0;
  seq.alpha = 0;
  seq.header[0] = seq.header[1] = seq.header[2] = 0;
}

bool ParseImageSequence(ImageSequence& seq, std::vector<uint8_t> file) {
  ReleaseImageSequence(seq);
  const size_t size = file.size();
  if (size < kSequenceHeaderSize) return false;
  auto u32 = [&](size_t at) { return LoadU32(file.data() + at); };
  const int32_t count = int32_t(u32(8));
  if (count < 0 || uint64_t(count) * 12 > size - kSequenceHeaderSize) return false;
  std::vector<SequenceFrame> frames(static_cast<size_t>(count));
  for (size_t k = 0; k < size_t(count); ++k) {
    SequenceFrame& f = frames[k];
    f.offset = u32(kSequenceHeaderSize + 4 * k);
    f.colour_size = u32(kSequenceHeaderSize + 4 * (size_t(count) + k));
    f.alpha_size = u32(kSequenceHeaderSize + 4 * (2 * size_t(count) + k));
    if (f.colour_size == 0 || uint64_t(f.offset) + f.colour_size + f.alpha_size > size) return false;
  }
  seq.alpha = int32_t(u32(12));
  for (int i = 0; i < 3; ++i) seq.header[i] = int32_t(u32(16 + 4 * size_t(i)));
  seq.count = count;
  seq.frames = std::move(frames);
  seq.file = std::move(file);
  return true;
}

namespace {

ImageDecodeResult DecodePart(const ImageSequence& seq, uint32_t offset, uint32_t size, DecodedImage& out) {
  ResourceFile part;
  part.file_type = kFileJpg;
  part.data.assign(seq.file.begin() + offset, seq.file.begin() + offset + size);
  ScrambleSequencePart(part.data.data(), part.data.size());
  return DecodeJpeg(out, part);
}

}  // namespace

SequenceDecodeResult DecodeSequenceFrame(const ImageSequence& seq, int64_t index, DecodedImage& out) {
  if (seq.count <= 0) return {kErrJpegDecode, 0};
  const SequenceFrame& f = seq.frames[size_t(std::clamp<int64_t>(index, 0, seq.count - 1))];
  ImageDecodeResult r = DecodePart(seq, f.offset, f.colour_size, out);
  if (!r.ok()) return {r.error, r.detail};
  out.has_alpha = seq.alpha == 1 ? 1 : 0;
  if (seq.alpha != 1) return {};
  DecodedImage mask;
  r = DecodePart(seq, f.offset + f.colour_size, f.alpha_size, mask);
  if (!r.ok()) return {r.error, r.detail};
  // A transparency picture of another size covers what the two have in common.
  const int32_t w = std::min(out.width, mask.width), h = std::min(out.height, mask.height);
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* row = PixelRow(out, y);
    const uint32_t* m = PixelRow(mask, y);
    for (int32_t x = 0; x < w; ++x) row[x] = (row[x] & 0x00FFFFFFu) | ((m[x] & 255) << 24);
  }
  return {};
}

}  // namespace vt
