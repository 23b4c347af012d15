// Image sequence files: many JPEG pictures in one file, each optionally followed by a greyscale
// JPEG giving its transparency. One sequence is held at a time; scripts copy frames into layers.
//
// Layout (integers 32-bit little-endian, N frames): 8 bytes not read; N at 8; the alpha flag at
// 12 (1: every frame has a transparency part); three header values at 16, 20, 24 for scripts;
// 4 bytes not read; then N frame offsets, N colour part sizes and N transparency part sizes.
// A frame's colour part starts at its offset and its transparency part follows directly. Every
// byte i of a part is stored XOR-ed with kSequenceMask[i % 16] (common/format_constants.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/format_constants.h"
#include "core/error_report.h"

namespace vt {

struct DecodedImage;

inline constexpr size_t kSequenceHeaderSize = 32;

struct SequenceFrame {
  uint32_t offset = 0;
  uint32_t colour_size = 0;
  uint32_t alpha_size = 0;
};

struct ImageSequence {
  std::string name;           // normalised name it was loaded by (for error reports)
  std::vector<uint8_t> file;  // the whole file as read (parts still scrambled)
  int32_t count = 0;          // 0: nothing loaded
  int32_t alpha = 0;
  int32_t header[3] = {0, 0, 0};
  std::vector<SequenceFrame> frames;
};

// XOR-s a part with the mask (the same call scrambles and unscrambles).
void ScrambleSequencePart(uint8_t* part, size_t size);

// Checks the tables of a whole file and takes it: false when the frame count is negative, the
// tables or any part reach beyond the file, or a frame would have no colour part (the sequence
// is then left empty).
bool ParseImageSequence(ImageSequence& seq, std::vector<uint8_t> file);
void ReleaseImageSequence(ImageSequence& seq);

// Decodes frame `index` (clamped to the frames there are) into BGRA pixels: the colour part with
// alpha 255, then, with the alpha flag, the transparency part's samples as the alpha bytes. The
// failure to report (kErrJpegDecode, or its detail) when a part does not decode.
struct SequenceDecodeResult {
  ErrorCode error = 0;
  ErrorCode detail = 0;
  bool ok() const { return error == 0; }
};
SequenceDecodeResult DecodeSequenceFrame(const ImageSequence& seq, int64_t index, DecodedImage& out);

}  // namespace vt
