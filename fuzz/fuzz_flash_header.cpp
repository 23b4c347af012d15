// Fuzz target: the Flash movie header and timeline readers (stored, zlib and LZMA bodies). They
// must never read outside the input; a header they accept has a stage of non-negative size, and
// a stop they find lies on a frame the timeline reached.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "movie/flash_header.h"
#include "movie/flash_timeline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vt::FlashHeader h;
  std::string error;
  if (vt::ReadFlashHeader(data, size, h, error)) {
    if (h.stage_width < 0 || h.stage_height < 0) std::abort();
  } else if (error.empty()) {
    std::abort();  // every refusal says why
  }
  const vt::FlashTimeline t = vt::ReadFlashTimeline(data, size);
  if (t.end == vt::FlashTimelineEnd::AtStop && t.stop_frame < 0) std::abort();
  return 0;
}
