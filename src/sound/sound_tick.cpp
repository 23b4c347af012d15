// The sound thread's tick: focus pausing, the request handlers, fades, position tracking and
// the refill of each playing sound's two-second buffer one half (one second) at a time.
// Everything here runs with the sound lock held.
#include <algorithm>
#include <cstring>

#include "core/engine.h"
#include "resources/resource.h"
#include "sound/sound.h"
#include "sound/sound_levels.h"
#include "sound/sound_stream.h"
#include "platform/host.h"
#include "sound/sound_failures.h"

namespace vt {
namespace {

// Never returns 0, because a pause_time of 0 means "not paused" throughout this file; a fixed
// tick_clock, when nonzero, takes the place of the host clock.
uint32_t Now(Engine& e) {
  return std::max<uint32_t>(e.sound.tick_clock ? e.sound.tick_clock : e.host->clock().NowMs(), 1);
}

// Visits every descendant of node depth first, each parent before its children, but never node
// itself.
template <class F>
void ForEachBelow(SoundNode* node, F&& f) {
  for (SoundNode* c = node->first_child; c; c = c->next) {
    f(c);
    if (c->first_child) ForEachBelow(c, f);
  }
}

// Drops the device buffer and the stream buffers; with `file`, the file data too.
void ReleaseBuffers(Engine& e, SoundRecord& r, bool file) {
  // With no device, only the handle is cleared; the decode and carry buffers are emptied and their
  // memory returned either way.
  if (r.buffer && e.sound.device) {
    e.sound.device->Stop(r.buffer);
    e.sound.device->ReleaseBuffer(r.buffer);
  }
  r.buffer = 0;
  r.decode_buffer.clear();
  r.decode_buffer.shrink_to_fit();
  r.carry_buffer.clear();
  r.carry_buffer.shrink_to_fit();
  CloseOggDecoder(r);
  if (file) {
    r.file_data.clear();
    r.file_data.shrink_to_fit();
    r.has_file = false;
  }
}

// The level a leaf plays at: its own level scaled by each ancestor's volume (0 where the node
// itself or an ancestor is muted).
int64_t EffectiveLevel(const SoundNode* node, int64_t level) {
  // The node's own level comes in as `level`; only ancestors multiply it. For example, 200 under a
  // parent at volume 128 gives 200 * 128 / 256 = 100, and a muted grandparent then makes it 0.
  if (node->record && !node->record->audible) return 0;
  for (const SoundNode* a = node->parent; a; a = a->parent) {
    if (!a->record) continue;
    level = level * (a->record->audible ? a->record->volume : 0) / 256;
  }
  return level;
}

void SetDeviceLevel(Engine& e, SoundNode* node, int64_t level) {
  SoundRecord& r = *node->record;
  if (r.buffer && e.sound.device)
    e.sound.device->SetVolume(r.buffer, LevelToHundredthsDb(EffectiveLevel(node, level)));
}

// A level applied to a Group re-applies every sound below it from its own stored volume.
void ApplyLevel(Engine& e, SoundNode* node, int64_t level) {
  // A group's own `level` argument is unused here; each leaf below it is re-applied through
  // EffectiveLevel, which reads the groups' stored volumes.
  if (node->is_group()) {
    ForEachBelow(node, [&](SoundNode* c) {
      if (c->record && !c->is_group()) SetDeviceLevel(e, c, c->record->volume);
    });
    return;
  }
  if (node->record) SetDeviceLevel(e, node, level);
}

void ApplyPan(Engine& e, SoundRecord& r) {
  if (r.buffer && e.sound.device) e.sound.device->SetPan(r.buffer, PanToDevicePan(r.pan));
}

void ApplyFrequency(Engine& e, SoundRecord& r) {
  if (r.buffer && e.sound.device)
    e.sound.device->SetFrequency(r.buffer, FrequencyToRate(r.format.rate, r.frequency));
}

int ReadFile(Engine& e, SoundNode* node) {
  SoundRecord& r = *node->record;
  if (r.has_file) return kSoundAlreadyOpen;
  // A node at the silent-clip priority plays the built-in silent clip instead of a named resource.
  if (node->priority == kSilentClipPriority) {
    r.file_data = SilentClip();
  } else {
    ResourceFile file;
    if (OpenResource(e, file, r.name, false) != 0) return kSoundFileUnopenable;
    r.file_data = std::move(file.data);
  }
  r.has_file = true;
  // Given the device, OpenStream also creates the sound's device buffer.
  return OpenStream(r, e.sound.device.get());
}

// Decodes the next half and writes it into the device buffer at fill_offset.
int FillAndWrite(Engine& e, SoundRecord& r) {
  // Without a buffer or device the half is still decoded, so the stream position keeps advancing.
  const int64_t produced = FillHalf(r);
  if (produced < 0) return int(produced);
  if (r.buffer && e.sound.device &&
      !e.sound.device->Write(r.buffer, uint32_t(r.fill_offset), r.decode_buffer.data(),
                             uint32_t(r.bytes_per_second)))
    return kSoundBufferWriteFailed;
  return 0;
}

// Starts the stream at start_pos: seek, first half, volume 0, pan, frequency, looping play.
int StartStream(Engine& e, SoundNode* node, int play_error) {
  SoundRecord& r = *node->record;
  // A start at or past end_pos plays from the beginning.
  const int64_t start = r.start_pos < r.end_pos ? r.start_pos : 0;
  int rc = SeekStream(r, start);
  if (rc < 0) return rc;
  // Played bytes are counted from the decoder's position, so TrackPosition measures against
  // end_pos in the same units.
  r.bytes_played = StreamBytePosition(r);
  r.fill_offset = 0;
  // The first half goes to offset 0; next_half 1 makes Refill wait for the cursor to be in that
  // half before it fills the second.
  r.next_half = 1;
  rc = FillAndWrite(e, r);
  if (rc < 0) return rc;
  // On success the caller's play_error is returned unchanged; every caller here passes 0.
  return play_error;
}

// ---- Pausing ----------------------------------------------------------------------------------

void AdvancePlayed(Engine& e, SoundRecord& r) {
  uint32_t cursor = 0;
  if (!r.buffer || !e.sound.device || !e.sound.device->GetPlayCursor(r.buffer, cursor)) return;
  int64_t advance = int64_t(cursor) - int64_t(r.last_cursor);
  // The cursor wrapped past the buffer's end. With a 352800-byte buffer, going from 300000 to
  // 20000 is -280000 + 352800 = 72800 bytes played.
  if (advance < 0) advance += r.buffer_size;
  r.bytes_played += advance;
  r.last_cursor = cursor;
}

void PauseOne(Engine& e, SoundNode* node) {
  SoundRecord* r = node->record;
  if (!r || r->state <= kSoundLoaded || r->pause_time != 0) return;
  // The position is taken before the buffer is released, so a resume can restart where playback
  // was; the file data stays loaded.
  AdvancePlayed(e, *r);
  ReleaseBuffers(e, *r, false);
  r->pause_time = Now(e);
}

int ResumeOne(Engine& e, SoundNode* node) {
  SoundRecord* r = node->record;
  if (!r || r->state <= kSoundLoaded || r->pause_time == 0 || e.sound.all_paused) return 0;
  // A sound stays paused while it or any ancestor is paused or muted.
  for (const SoundNode* a = node; a; a = a->parent)
    if (a->record && (a->record->paused || !a->record->audible)) return 0;
  // The played bytes become the restart time: 264600 bytes at 176400 bytes per second gives 1500
  // ms.
  r->start_pos = int32_t(r->bytes_played * 1000 / std::max<int64_t>(r->bytes_per_second, 1));
  r->bytes_played = 0;
  r->last_cursor = 0;
  r->carry_bytes = 0;
  r->pending_silence = 0;
  // OpenStream resets end_pos from the file, so the end set by the scripts is kept aside and put
  // back.
  const int32_t end_pos = r->end_pos;
  ReleaseBuffers(e, *r, false);
  int rc = OpenStream(*r, e.sound.device.get());
  if (rc < 0) return rc;
  r->end_pos = end_pos;
  if (r->start_pos >= r->end_pos) r->start_pos = 0;
  rc = StartStream(e, node, 0);
  if (rc < 0) return rc;
  // Resumes at the fade's target level rather than at the level it had reached.
  SetDeviceLevel(e, node, r->fade_to);
  ApplyPan(e, *r);
  ApplyFrequency(e, *r);
  if (r->buffer && e.sound.device) e.sound.device->Play(r->buffer, true);
  r->pause_time = 0;
  return 0;
}

int PauseOrResumeTree(Engine& e, SoundNode* node, bool pause) {
  int rc = 0;
  // After the first failure the remaining nodes are skipped, and that failure is what gets
  // returned.
  auto one = [&](SoundNode* n) {
    if (rc < 0) return;
    if (pause) PauseOne(e, n);
    else rc = ResumeOne(e, n);
  };
  one(node);
  if (node->is_group()) ForEachBelow(node, one);
  return rc;
}

int FocusPausing(Engine& e) {
  SoundState& s = e.sound;
  bool pause, resume;
  // Unless told to keep running, losing window focus pauses everything; the inactive-pause flag
  // pauses under either policy.
  if (!s.keep_running_when_inactive) {
    pause = (s.inactive_pause || !s.window_active) && !s.all_paused;
    resume = !s.inactive_pause && s.window_active && s.all_paused;
  } else {
    pause = s.inactive_pause && !s.all_paused;
    resume = !s.inactive_pause && s.all_paused;
  }
  SoundNode* root = e.sound.tree.root;
  if (pause) {
    ForEachBelow(root, [&](SoundNode* n) { PauseOne(e, n); });
    s.all_paused = true;
  } else if (resume) {
    // Cleared before resuming, because ResumeOne refuses while all_paused is set.
    s.all_paused = false;
    int rc = 0;
    ForEachBelow(root, [&](SoundNode* n) {
      if (rc >= 0) rc = ResumeOne(e, n);
    });
    return rc;
  }
  return 0;
}

// ---- Fades ------------------------------------------------------------------------------------

void Fade(Engine& e, SoundNode* node, uint32_t now) {
  SoundRecord& r = *node->record;
  if (r.state != kSoundFading && r.state != kSoundStopping) return;
  if (r.pause_time != 0) {
    // Paused time does not count towards the fade.
    r.fade_start += now - r.pause_time;
    r.pause_time = now;
    return;
  }
  // Going through uint32_t keeps the elapsed time correct when the millisecond clock wraps.
  const int64_t elapsed = int64_t(uint32_t(now - r.fade_start));
  // With fade_to 256 over 1000 ms the rate is 262: after 500 ms the level is 500 * 262 / 1024 =
  // 127, and it reaches 256 at 1001 ms.
  int64_t level = elapsed * r.fade_rate / 1024 + r.fade_from;
  // A fade of no time is done the moment it starts.
  const bool finished =
      r.fade_time <= 0 || (r.fade_rate < 0 ? level <= r.fade_to : level >= r.fade_to);
  if (finished) level = r.fade_to;
  ApplyLevel(e, node, level);
  r.volume = int32_t(level);
  if (!finished) return;
  r.fade_end = 1;
  if (r.state == kSoundFading) {
    r.state = kSoundSteady;
  } else {
    // A stop that has finished puts the fade fields back to full volume for the next load and
    // drops the file.
    r.volume = 256;
    r.fade_from = 0;
    r.fade_to = 256;
    r.fade_prev_target = 256;
    ReleaseBuffers(e, r, true);
    r.state = kSoundIdle;
  }
}

// ---- Request handlers: 1 done, 0 retry on the next tick, negative failure -----------------------

int32_t Ratio(int64_t delta, int32_t time) { return int32_t(time ? delta * 1024 / time : delta * 1024); }

int Load(Engine& e, SoundNode* node, SoundRecord& r, const SoundRequest& q) {
  // A loaded or playing sound is first torn down; returning 0 retries the load on the next tick
  // from the idle state.
  if (r.state != kSoundIdle) {
    r.volume = 0;
    ApplyLevel(e, node, 0);
    ReleaseBuffers(e, r, true);
    r.state = kSoundIdle;
    return 0;
  }
  r.name = q.name;
  r.loops_left = 0;
  r.next_half = 1;
  r.pan = 256;
  r.frequency = 256;
  r.start_pos = r.loop_start = r.end_pos = 0;
  r.bytes_played = 0;
  int rc = ReadFile(e, node);
  if (rc < 0) return rc;
  r.state = kSoundLoaded;
  return 1;
}

int Play(Engine& e, SoundNode* node, SoundRecord& r, const SoundRequest& q) {
  r.fade_time = q.argument;
  const uint32_t now = Now(e);
  // Loaded sounds fail with kSoundPlayUnavailable; a sound that has just been read from the idle
  // state fails with kSoundPlayFailed.
  int play_error = kSoundPlayUnavailable;
  switch (r.state) {
    case kSoundIdle: {
      // An idle sound with no name has nothing to play, and the request is simply taken as done.
      if (r.name.empty()) return 1;
      r.next_half = 1;
      r.start_pos = 0;
      r.bytes_played = 0;
      r.last_cursor = 0;
      r.carry_bytes = 0;
      r.pending_silence = 0;
      r.fade_start = now;
      r.fade_end = 0;
      int rc = ReadFile(e, node);
      if (rc < 0) return rc;
      play_error = kSoundPlayFailed;
      [[fallthrough]];
    }
    case kSoundLoaded: {
      r.last_cursor = 0;
      r.carry_bytes = 0;
      r.pending_silence = 0;
      r.fade_start = now;
      r.fade_end = 0;
      int rc = StartStream(e, node, 0);
      if (rc < 0) return rc;
      r.volume = 0;
      SetDeviceLevel(e, node, 0);
      ApplyPan(e, r);
      ApplyFrequency(e, r);
      if (!r.buffer || !e.sound.device) return kSoundNoBuffer;
      r.fade_from = 0;
      r.fade_rate = Ratio(r.fade_to, r.fade_time);
      r.state = kSoundFading;
      // The fade's level at this moment (the target itself when there is no fade) is set
      // before the buffer starts, so the first sample is heard at it and not skipped silently
      // until the next tick.
      Fade(e, node, now);
      if (!e.sound.device->Play(r.buffer, true)) return play_error;
      return 1;
    }
    case kSoundFading:
    case kSoundSteady:
      r.fade_start = now;
      r.fade_end = 0;
      // A play during a fade or at steady volume re-aims the fade from the current level instead
      // of restarting the stream.
      r.fade_from = r.volume;
      r.fade_rate = Ratio(int64_t(r.fade_to) - (r.state == kSoundFading ? r.fade_prev_target : r.volume),
                          r.fade_time);
      r.state = kSoundFading;
      return 1;
    default:  // fading out to stop: tear down, then start afresh on the next tick
      // The name and file state survive this teardown; returning 0 makes the next tick handle the
      // same request through the idle path.
      std::swap(r.fade_from, r.fade_to);
      r.volume = 0;
      SetDeviceLevel(e, node, 0);
      ReleaseBuffers(e, r, true);
      r.state = kSoundIdle;
      return 0;
  }
}

int Pause(Engine& e, SoundNode* node, SoundRecord& r, const SoundRequest& q) {
  // An argument of 1 pauses and any other value resumes; the stored flag also keeps descendants
  // paused through ResumeOne.
  r.paused = uint8_t(q.argument);
  int rc = PauseOrResumeTree(e, node, q.argument == 1);
  return rc < 0 ? rc : 1;
}

int Stop(Engine& e, SoundNode*, SoundRecord& r, const SoundRequest& q) {
  // A sound that is not playing has nothing to stop.
  if (r.state < kSoundFading) return 1;
  r.fade_time = q.argument;
  r.fade_start = Now(e);
  r.fade_end = 0;
  r.fade_from = r.volume;
  r.fade_to = 0;
  r.fade_rate = Ratio(-int64_t(r.state == kSoundFading ? r.fade_prev_target : r.volume), r.fade_time);
  r.state = kSoundStopping;
  return 1;
}

int Volume(Engine& e, SoundNode* node, SoundRecord& r, const SoundRequest& q) {
  // All three are set, so later fades and rate calculations start from this level.
  r.volume = r.fade_to = r.fade_prev_target = q.argument;
  ApplyLevel(e, node, r.volume);
  return 1;
}

int FadeTarget(Engine&, SoundNode*, SoundRecord& r, const SoundRequest& q) {
  // The previous target is what Play and Stop use to work out the rate of an ongoing fade.
  r.fade_prev_target = r.fade_to;
  r.fade_to = q.argument;
  return 1;
}

int Plays(Engine&, SoundNode*, SoundRecord& r, const SoundRequest& q) {
  if (r.state != kSoundIdle) r.loops_left = q.argument;
  return 1;
}

int EndPos(Engine&, SoundNode*, SoundRecord& r, const SoundRequest& q) {
  // An end beyond the duration is clamped to it, whereas out-of-range start and loop positions
  // fall back to 0.
  if (r.state != kSoundIdle) r.end_pos = q.argument < r.duration ? q.argument : int32_t(r.duration);
  return 1;
}

int StartPos(Engine&, SoundNode*, SoundRecord& r, const SoundRequest& q) {
  if (r.state != kSoundIdle) r.start_pos = q.argument < r.duration ? q.argument : 0;
  return 1;
}

int LoopStart(Engine&, SoundNode*, SoundRecord& r, const SoundRequest& q) {
  if (r.state != kSoundIdle) r.loop_start = q.argument < r.duration ? q.argument : 0;
  return 1;
}

int Pan(Engine& e, SoundNode*, SoundRecord& r, const SoundRequest& q) {
  if (r.state != kSoundIdle) {
    r.pan = q.argument;
    ApplyPan(e, r);
  }
  return 1;
}

int Frequency(Engine& e, SoundNode*, SoundRecord& r, const SoundRequest& q) {
  if (r.state != kSoundIdle) {
    r.frequency = q.argument;
    ApplyFrequency(e, r);
  }
  return 1;
}

int Exists(Engine&, SoundNode* node, SoundRecord&, const SoundRequest&) { return node ? 1 : 0; }

int Unload(Engine& e, SoundNode* node, SoundRecord& r, const SoundRequest&) {
  if (r.state != kSoundIdle) {
    r.name.clear();
    r.volume = 0;
    SetDeviceLevel(e, node, 0);
    ReleaseBuffers(e, r, true);
    r.state = kSoundIdle;
  }
  return 1;
}

using RequestHandler = int (*)(Engine&, SoundNode*, SoundRecord&, const SoundRequest&);
// Indexed by request code; code 0 has no handler.
constexpr RequestHandler kHandlers[15] = {nullptr,   Load,     Play,      Pause,     Stop,
                                          Volume,    FadeTarget, Plays,   EndPos,    StartPos,
                                          LoopStart, Pan,      Frequency, Exists,    Unload};

int ConsumeRequests(Engine& e) {
  RequestQueue& q = e.sound.queue;
  while (!q.empty()) {
    SoundRequest& req = q.entries[size_t(q.read)];
    int rc = 1;
    // Requests with no record or an unknown code are marked done without any action.
    if (req.node && req.node->record && req.code >= 1 && req.code <= 14)
      rc = kHandlers[req.code](e, req.node, *req.node->record, req);
    if (rc < 0) return rc;
    // A retry leaves the request at the read position and stops the loop, so later requests never
    // overtake it.
    if (rc == 0) return 0;
    req.done = 1;
    q.read = (q.read + 1) % RequestQueue::kSize;
  }
  return 0;
}

// ---- Per-node work ----------------------------------------------------------------------------

bool Running(const Engine& e, const SoundRecord& r) {
  // A sound only advances while it has a device buffer and is neither paused itself nor under a
  // global pause.
  return r.state >= kSoundFading && r.pause_time == 0 && !e.sound.all_paused && r.buffer != 0;
}

void TrackPosition(Engine& e, SoundNode* node) {
  SoundRecord& r = *node->record;
  if (!Running(e, r) || r.bytes_per_second <= 0) return;
  AdvancePlayed(e, r);
  const int64_t end_bytes = r.bytes_per_second * r.end_pos / 1000;
  // A sound shorter than a tick may end more than once in one; each end counts.
  while (r.bytes_played * 1000 / r.bytes_per_second >= r.end_pos) {
    const int32_t plays = r.plays_done + 1;
    if (plays == r.play_limit) {
      r.play_limit = 0;
      r.plays_done = 0;
      r.bytes_played = 0;
      ReleaseBuffers(e, r, true);
      r.state = kSoundIdle;
      return;
    }
    r.plays_done = plays;
    const int64_t loop = r.loop_start < r.end_pos ? r.loop_start : 0;
    // What was played beyond the end belongs to the next play, so loops do not drift.
    const int64_t next = loop * r.bytes_per_second / 1000 + (r.bytes_played - end_bytes);
    // An empty loop range would end again on every pass, so the position is set to the loop point
    // and the loop stops.
    if (end_bytes - loop * r.bytes_per_second / 1000 <= 0) {
      r.bytes_played = loop * r.bytes_per_second / 1000;
      break;
    }
    r.bytes_played = next;
  }
}

int Refill(Engine& e, SoundNode* node) {
  SoundRecord& r = *node->record;
  if (!Running(e, r)) return 0;
  uint32_t cursor = 0;
  if (!e.sound.device->GetPlayCursor(r.buffer, cursor)) return kSoundPositionUnreadable;
  const int64_t half = r.bytes_per_second;
  // next_half 1 waits for the cursor in the first half and then fills the second; next_half 2
  // waits for it in the second and then fills the first.
  if (r.next_half == 1 && cursor < half) {
    r.fill_offset = half;
    r.next_half = 2;
  } else if (r.next_half == 2 && cursor >= half) {
    r.fill_offset = 0;
    r.next_half = 1;
  } else {
    return 0;
  }
  return FillAndWrite(e, r);
}

}  // namespace

int SoundTick(Engine& e) {
  SoundNode* root = e.sound.tree.root;
  if (!root) return 0;
  int rc = FocusPausing(e);
  if (rc < 0) return rc;
  rc = ConsumeRequests(e);
  if (rc < 0) return rc;
  const uint32_t now = Now(e);
  // All fades share one timestamp, and they run before tracking and refilling so both see this
  // tick's levels.
  ForEachBelow(root, [&](SoundNode* n) {
    if (n->record) Fade(e, n, now);
  });
  ForEachBelow(root, [&](SoundNode* n) {
    if (n->record) TrackPosition(e, n);
  });
  ForEachBelow(root, [&](SoundNode* n) {
    // Refilling stops at the first failure, and that code is what the tick returns.
    if (rc >= 0 && n->record) rc = Refill(e, n);
  });
  return rc < 0 ? rc : 0;
}

void ReleaseAllSoundBuffers(Engine& e) {
  auto drop = [&](SoundNode* n) {
    if (n->record) ReleaseBuffers(e, *n->record, true);
  };
  if (e.sound.tree.root) ForEachBelow(e.sound.tree.root, drop);
  // Nodes already taken out of the tree still own buffers and are released too.
  for (SoundNode* n : e.sound.removed) drop(n);
}

}  // namespace vt
