// Fuzz target: the Flash movie header reader (stored, zlib and LZMA bodies). It must never read
// outside the input, and a header it accepts has a stage of non-negative size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "movie/flash_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vt::FlashHeader h;
  std::string error;
  if (vt::ReadFlashHeader(data, size, h, error)) {
    if (h.stage_width < 0 || h.stage_height < 0) std::abort();
  } else if (error.empty()) {
    std::abort();  // every refusal says why
  }
  return 0;
}
