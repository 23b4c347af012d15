// The main timeline of a Flash movie read tag by tag: ShowFrame tags count the frames, DoAction
// tags hold each frame's actions, and an End tag closes the timeline. Sprites keep their own
// timelines inside their tags, so a stop there never halts the movie.
#include "movie/flash_timeline.h"

#include <vector>

#include "common/bytes.h"
#include "movie/flash_body.h"

namespace vt {
namespace {

// More than any movie a game shows; a larger body is read no further and counts as cut.
constexpr size_t kBodyLimit = size_t(64) << 20;

enum Tag : uint32_t {
  kTagEnd = 0,
  kTagShowFrame = 1,
  kTagDoAction = 12,
  kTagFileAttributes = 69,
  kTagDoAbcOld = 72,
  kTagDoAbc = 82,
};
constexpr uint8_t kActionStop = 0x07;
constexpr uint8_t kFileAttributesBytecode = 0x08;  // the movie's scripts are compiled bytecode

// True when the action records hold a stop. Records below 0x80 are one byte; the others carry
// a 16-bit length of data.
bool HoldsStop(const uint8_t* p, size_t size) {
  size_t at = 0;
  while (at < size) {
    const uint8_t code = p[at++];
    if (code == 0) return false;
    if (code == kActionStop) return true;
    if (code >= 0x80) {
      if (at + 2 > size) return false;
      at += 2 + LoadU16(p + at);
    }
  }
  return false;
}

}  // namespace

FlashTimeline ReadFlashTimeline(const uint8_t* file, size_t size) {
  FlashTimeline t;
  const std::vector<uint8_t> body = ReadFlashBody(file, size, kBodyLimit);
  if (body.empty()) return t;
  // The stage rectangle (5 bits of field width, four fields), the rate and the frame count.
  const size_t rect_bits = 5 + 4 * size_t(body[0] >> 3);
  size_t at = (rect_bits + 7) / 8 + 4;
  int64_t frame = 0;
  bool stop_seen = false;
  while (at + 2 <= body.size()) {
    const uint16_t head = LoadU16(body.data() + at);
    at += 2;
    const uint32_t code = head >> 6;
    size_t length = head & 0x3F;
    if (length == 0x3F) {
      if (at + 4 > body.size()) return t;
      length = LoadU32(body.data() + at);
      at += 4;
    }
    if (length > body.size() - at) return t;
    const uint8_t* data = body.data() + at;
    at += length;
    switch (code) {
      case kTagEnd:
        t.end = stop_seen ? FlashTimelineEnd::AtStop : FlashTimelineEnd::Loops;
        return t;
      case kTagShowFrame: ++frame; break;
      case kTagDoAction:
        if (!stop_seen && HoldsStop(data, length)) {
          stop_seen = true;
          t.stop_frame = frame;
        }
        break;
      case kTagFileAttributes:
        if (length > 0 && (data[0] & kFileAttributesBytecode)) return t;
        break;
      case kTagDoAbcOld:
      case kTagDoAbc: return t;
      default: break;
    }
  }
  return t;  // no End tag: the file is cut
}

}  // namespace vt
