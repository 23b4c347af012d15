// Fuzz target: the image sequence reader on arbitrary bytes. A file whose tables pass the check
// has its first, last and an out-of-range frame decoded, which must stay inside the file.
#include <cstdint>
#include <vector>

#include "graphics/image_decode.h"
#include "graphics/image_sequence.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vt::ImageSequence seq;
  if (!vt::ParseImageSequence(seq, std::vector<uint8_t>(data, data + size))) return 0;
  for (int64_t index : {int64_t(-1), int64_t(0), int64_t(seq.count) - 1, int64_t(seq.count) + 5}) {
    vt::DecodedImage image;
    vt::DecodeSequenceFrame(seq, index, image);
  }
  return 0;
}
