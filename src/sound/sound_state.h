// The records of the sound subsystem: the sound tree with one SoundRecord per node, the request
// ring between the script thread and the sound thread, and SoundState, which joins Engine.
//
// One lock (SoundState::lock) guards the ring, the records and every change to the shape of the
// sound tree. The script thread may walk the tree without it (only the script thread changes the
// tree's shape); the sound thread holds it for a whole tick.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/name_tree.h"
#include "platform/audio_device.h"

namespace vt {

struct OggDecoder;  // an open Vorbis stream kept between refills (sound_stream.cpp)

enum SoundKind : uint8_t { kSoundNone = 0, kSoundOgg = 1, kSoundWav = 2 };

enum SoundPlayState : uint8_t {
  kSoundIdle = 0,
  kSoundLoaded = 1,
  kSoundFading = 2,    // playing, fading towards fade_to
  kSoundSteady = 3,    // playing
  kSoundStopping = 4,  // fading out, then idle
};

struct SoundRecord {
  SoundRecord();
  ~SoundRecord();

  std::string name;  // the file name as the script wrote it (resolved); empty = none
  uint8_t kind = kSoundNone;
  uint8_t audible = 1;
  uint8_t state = kSoundIdle;
  uint8_t paused = 0;  // paused by the script
  int32_t play_limit = 0;  // plays after which the sound ends; 0 = endless
  int32_t plays_done = 0;
  int32_t loops_left = 0;  // plays the decoder still has to produce; 0 = endless, 1 = last
  int64_t bytes_played = 0;  // play position in bytes (negative during leading silence)
  int64_t duration = 0;      // ms
  int32_t start_pos = 0, loop_start = 0, end_pos = 0;  // ms
  uint32_t pause_time = 0;   // clock when paused by focus or script; 0 = not paused
  int32_t pan = 256, frequency = 256, volume = 256;
  int32_t fade_from = 0, fade_to = 256, fade_prev_target = 256;
  int32_t fade_time = 0;
  int32_t fade_rate = 0;     // volume units per 1024 ms
  uint32_t fade_start = 0;
  uint32_t fade_end = 0;

  bool has_file = false;
  std::vector<uint8_t> file_data;
  std::vector<uint8_t> decode_buffer;  // one half plus 4096 bytes; empty = not allocated
  std::vector<uint8_t> carry_buffer;   // 4096 bytes; empty = not allocated
  int64_t fill_offset = 0;
  uint32_t last_cursor = 0;
  int64_t decoded_bytes = 0;  // PCM bytes of the current play decoded so far (end test)
  uint8_t next_half = 1;      // 1: first half filled last, 2: second half
  int64_t source_pos = 0;     // Ogg: PCM frame to resume at; WAV: byte offset in the data chunk
  int32_t carry_bytes = 0;
  int64_t pending_silence = 0;
  int64_t bytes_per_second = 0;  // one half of the buffer
  AudioBufferId buffer = 0;
  int64_t read_pos = 0;          // the Ogg callbacks' position in file_data
  size_t wav_data = 0, wav_data_size = 0;  // the WAV data chunk inside file_data
  int64_t buffer_size = 0;
  AudioFormat format;
  std::unique_ptr<OggDecoder> ogg;  // kept open between refills while it is where we left it
};

using SoundNode = TreeNode<SoundRecord>;

// Request codes of the ring (0 unused).
enum SoundRequestCode : uint8_t {
  kReqLoad = 1, kReqPlay = 2, kReqPause = 3, kReqStop = 4, kReqVolume = 5, kReqFadeTarget = 6,
  kReqPlays = 7, kReqEndPos = 8, kReqStartPos = 9, kReqLoopStart = 10, kReqPan = 11,
  kReqFrequency = 12, kReqExists = 13, kReqUnload = 14,
};

struct SoundRequest {
  SoundNode* node = nullptr;  // null: dropped
  uint8_t code = 0;
  std::string name;
  int32_t argument = 0;
  int32_t done = 0;
};

struct RequestQueue {
  static constexpr int kSize = 1024;
  std::array<SoundRequest, kSize> entries;
  int32_t write = 0, read = 0;  // read == write: empty
  bool empty() const { return read == write; }
};

struct SoundState {
  SoundState() = default;
  ~SoundState();
  SoundState(const SoundState&) = delete;
  SoundState& operator=(const SoundState&) = delete;

  // Declared first so it goes last: the thread is joined (in the destructor) and the device
  // closed before the records it reads go away.
  NameTree<SoundRecord> tree;  // root -> "S0" (made by CreateSoundTree)
  // What system value 107 reads; sound commands resolve their paths below "S0" whatever it says.
  std::string base_path = "S0";

  std::mutex lock;
  RequestQueue queue;
  std::unique_ptr<AudioDevice> device;  // null: no output (records still work, silently)

  // The thread (real hosts) or the ticks run from the frame step (headless hosts).
  std::thread thread;
  bool started = false;
  bool threaded = false;
  std::atomic<bool> stop{false};
  bool thread_ended = false;
  uint32_t next_tick = 0;  // headless: clock of the next tick
  uint32_t tick_clock = 0;  // headless: the clock reading of the tick running (0: the host's)

  // A failure of the sound thread (a negative code), reported on the script side; 0 = none.
  int32_t failure = 0;
  bool failure_reported = false;

  // Focus pausing: what the frame step saw, copied in under the lock.
  uint8_t window_active = 1;
  uint8_t inactive_pause = 0;
  uint8_t keep_running_when_inactive = 1;
  bool all_paused = false;
  bool quitting = false;

  // Nodes SOUND_DELETE unlinked: a request still in the ring may name them, so they live until
  // the subsystem shuts down.
  std::vector<SoundNode*> removed;
};

}  // namespace vt
