// How a Flash movie's main timeline runs without a player to ask: a movie plays its frames and
// starts again from the first unless a frame's actions stop it. The main timeline's tags are
// read for the first frame whose actions hold a stop.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vt {

enum class FlashTimelineEnd : uint8_t {
  AtLastFrame,  // the timeline could not be read through: it is taken to stop on its last frame
  AtStop,       // a stop action halts it on `stop_frame`
  Loops,        // no frame stops it: it plays round and round
};

struct FlashTimeline {
  FlashTimelineEnd end = FlashTimelineEnd::AtLastFrame;
  int64_t stop_frame = 0;  // 0-based, for AtStop
};

// Reads the timeline from a whole movie file. A cut or damaged file, and a movie whose scripts
// are compiled bytecode (which this reader does not run), give AtLastFrame.
FlashTimeline ReadFlashTimeline(const uint8_t* file, size_t size);

}  // namespace vt
