// The records of movie playback (one movie at a time) and of the Flash movie window, which join
// Engine. Only the script thread touches them; the decoding thread owns nothing here but what
// MoviePlayer keeps behind its lock.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "movie/flash_header.h"
#include "movie/flash_timeline.h"
#include "movie/movie_player.h"
#include "platform/audio_device.h"
#include "platform/process.h"

namespace vt {

struct MovieState {
  // What system value 109 reads and scripts may set; no movie path is resolved against it.
  std::string base_path = "M0";
  std::string name;              // normalised CP932 name ("" = none)
  int64_t x = 0, y = 0, width = 0, height = 0;  // logical rectangle
  int32_t volume = 256;
  uint8_t playing = 0;
  // The rectangle on the window (output pixels) the pictures are converted to and shown at.
  int32_t out_x = 0, out_y = 0, out_width = 0, out_height = 0;
  int32_t attenuation = 0;       // hundredths of a decibel last given to the sound buffer

  std::unique_ptr<MoviePlayer> player;  // while playing
  MoviePicture shown;                   // the picture on the window now
  uint32_t start_ms = 0;                // engine clock at the start (movies without sound)
  // The movie's sound: a looping ring on the audio device, refilled ahead of its play cursor.
  AudioBufferId buffer = 0;
  AudioDevice* device = nullptr;
  int32_t rate = 0;
  uint32_t ring_bytes = 0;
  uint32_t last_cursor = 0;
  int64_t played_frames = 0;   // frames the cursor has passed since the start
  int64_t written_frames = 0;  // frames of the movie's PCM written into the ring
  std::vector<int16_t> pcm;    // scratch for one refill
};

struct FlashState {
  int64_t x = 0, y = 0, width = 0, height = 0;  // area in logical pixels
  std::string path;            // normalised CP932 name ("" = none)
  std::string host_path;
  int64_t user_value = 0;
  int64_t total_frames = 0;
  bool shown = false;
  FlashHeader header;          // of the movie shown
  FlashTimeline timeline;      // whether it stops, and where
  uint32_t start_ms = 0;       // engine clock when it was started
  // The user's player program started for the movie shown (none when none is named).
  std::unique_ptr<ChildProcess> player;
  // The movie's variables cannot be read here: said once per movie, not on every poll.
  bool variable_reported = false;
  // The movie window's place on the main window (output pixels).
  int32_t window_x = 0, window_y = 0, window_width = 0, window_height = 0;
};

}  // namespace vt
