// Fuzz target: the JPEG decoder on arbitrary bytes.
#include "fuzz_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return vt::FuzzImageDecoder(data, size, vt::kFileJpg);
}
