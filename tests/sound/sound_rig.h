// A headless engine with only its sound subsystem running: the null audio device on the
// virtual clock (optionally captured to a WAV), the sound tree with "S0", and the ticks driven
// by advancing the clock one millisecond at a time, as the frame step and the waits do.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/engine.h"
#include "platform/headless/headless_host.h"
#include "sound/sound.h"
#include "sound_fixtures.h"
#include "vm/script_paths.h"

namespace vt {

struct SoundRig {
  HeadlessHost host;
  Engine e{host};

  explicit SoundRig(const std::string& capture = "", const std::string& folder = SoundFixtures()) {
    host.dialogs().SetQuiet(true);
    e.resources.base_folder = folder;
    e.config.sound_output = 1;
    e.options.audio_capture = capture;
    CreateSoundTree(e);
    OpenSound(e);
    StartSound(e);
  }
  ~SoundRig() { StopSound(e); }

  // Advances the clock by `ms`, running the ticks that fall due.
  void Run(int ms) {
    for (int i = 0; i < ms; ++i) {
      host.clock().Advance(1);
      ServiceSound(e);
    }
  }

  // A node below the tree's root with a fresh record ("S0/bgm", or "S0/music" as a channel).
  SoundNode* Node(const std::string& path, bool group = false) {
    std::lock_guard<std::mutex> lock(e.sound.lock);
    SoundNode* n = CreateNode(e, e.sound.tree.root, path, group ? NodeKind::Group : NodeKind::Leaf, 1);
    AttachSoundRecord(e, n);
    return n;
  }

  // Loads a fixture file (its kind from the extension) and waits for the load.
  bool Load(SoundNode* n, const std::string& file) {
    {
      std::lock_guard<std::mutex> lock(e.sound.lock);
      n->record->kind = file.ends_with(".wav") ? kSoundWav : kSoundOgg;
    }
    return WaitForSoundRequest(e, PostSoundRequest(e, n, kReqLoad, 0, file));
  }

  bool Post(SoundNode* n, uint8_t code, int32_t argument = 0, bool wait = false) {
    const int i = PostSoundRequest(e, n, code, argument);
    return wait ? WaitForSoundRequest(e, i) : i >= 0;
  }

  // The fields tests look at, read under the lock.
  struct Snapshot {
    uint8_t state, paused;
    int32_t volume, plays_done, play_limit, end_pos, fade_to;
    int64_t bytes_played, bytes_per_second, duration;
    AudioBufferId buffer;
    uint32_t pause_time;
    bool has_file;
  };
  Snapshot Read(SoundNode* n) {
    std::lock_guard<std::mutex> lock(e.sound.lock);
    const SoundRecord& r = *n->record;
    Snapshot c;
    c.state = r.state; c.volume = r.volume; c.paused = r.paused; c.plays_done = r.plays_done;
    c.play_limit = r.play_limit; c.bytes_played = r.bytes_played; c.bytes_per_second = r.bytes_per_second;
    c.buffer = r.buffer; c.pause_time = r.pause_time; c.duration = r.duration; c.end_pos = r.end_pos;
    c.fade_to = r.fade_to; c.has_file = r.has_file;
    return c;
  }
  int64_t PositionMs(SoundNode* n) {
    Snapshot r = Read(n);
    return r.bytes_per_second ? r.bytes_played * 1000 / r.bytes_per_second : 0;
  }
  int64_t Level(SoundNode* n, int channel) {
    std::lock_guard<std::mutex> lock(e.sound.lock);
    return SoundLevelAtCursor(e, *n->record, channel);
  }
};

}  // namespace vt
