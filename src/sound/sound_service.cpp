// The sound subsystem's life: opening the output, the sound thread (or the headless ticks),
// posting requests and waiting for them, reporting a failure of the thread, and shutdown.
#include <chrono>
#include <cstdio>

#include "common/sjis.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "sound/sound.h"
#include "sound/sound_stream.h"
#include "vm/script_paths.h"
#include "platform/text_encoding.h"
#include "platform/host.h"
#include "platform/threads.h"

namespace vt {

SoundState::~SoundState() {
  stop = true;
  if (thread.joinable()) thread.join();
  for (SoundNode* n : removed) {
    delete n->record;
    delete n;
  }
}

namespace {

void ReleaseSoundNode(Engine*, SoundNode* node) {
  delete node->record;
  node->record = nullptr;
}

void ThreadMain(Engine* e) {
  SoundState& s = e->sound;
  while (!s.stop) {
    bool pending;
    {
      std::lock_guard<std::mutex> lock(s.lock);
      pending = !s.queue.empty();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pending ? 3 : 20));
    std::lock_guard<std::mutex> lock(s.lock);
    const int rc = SoundTick(*e);
    if (rc < 0) {
      s.failure = rc;
      break;
    }
  }
  std::lock_guard<std::mutex> lock(s.lock);
  s.thread_ended = true;
}

// Headless: the ticks whose time has come, each on its own clock reading, at the cadence the
// thread keeps (3 ms after a tick that left requests waiting, else 20 ms), so a frame of
// 16 or 17 ms sees the same ticks a real run would.
void PumpSound(Engine& e) {
  SoundState& s = e.sound;
  if (!s.started || s.threaded || s.thread_ended) return;
  const uint32_t now = e.host->clock().NowMs();
  // After a long jump of the clock the missed ticks are not replayed one by one.
  if (int32_t(now - s.next_tick) > 1000) s.next_tick = now;
  std::lock_guard<std::mutex> lock(s.lock);
  while (int32_t(now - s.next_tick) >= 0) {
    s.tick_clock = s.next_tick;
    const int rc = SoundTick(e);
    s.tick_clock = 0;
    if (rc < 0) {
      s.failure = rc;
      s.thread_ended = true;
      return;
    }
    s.next_tick += s.queue.empty() ? 20 : 3;
  }
}

// Sleeps one millisecond outside the lock; headless hosts run the tick that falls due.
void SleepOne(Engine& e) {
  e.host->clock().SleepMs(1);
  PumpSound(e);
}

// Puts a request into the ring (lock held); -1 when the ring is full.
int PostLocked(SoundState& s, SoundNode* node, uint8_t code, int32_t argument, std::string_view name) {
  RequestQueue& q = s.queue;
  const int next = (q.write + 1) % RequestQueue::kSize;
  // Full: taking it would make the ring look empty and lose every request.
  if (next == q.read) return -1;
  const int index = q.write;
  SoundRequest& r = q.entries[size_t(index)];
  r.node = node;
  r.code = code;
  r.name.assign(name);
  r.argument = argument;
  r.done = 0;
  q.write = next;
  return index;
}

// Shows a failure of the sound thread once and ends the run, as any halting error does. It runs
// on the script side: from the frame step, and at shutdown for a failure the game outran by
// ending first.
void ReportSoundFailure(Engine& e) {
  SoundState& s = e.sound;
  int32_t failure;
  {
    std::lock_guard<std::mutex> lock(s.lock);
    failure = s.failure;
  }
  if (!failure || s.failure_reported) return;
  s.failure_reported = true;
  e.host->dialogs().ShowMessageBox("DEBUG Message", SjisToUtf8Lossy(SoundFailureMessage(failure)),
                                   {{1, "OK", true, true, true}}, MessageBoxIcon::None);
  e.life.halted_by_error = true;
  e.life.quit_flag = 1;
}

template <class Done>
bool WaitUntil(Engine& e, Done&& done) {
  SoundState& s = e.sound;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(s.lock);
      if (done()) return true;
      // A thread that failed or ended will never finish the request.
      if (!s.started || s.thread_ended || s.failure) return false;
    }
    SleepOne(e);
  }
}

}  // namespace

SoundRecord* AttachSoundRecord(Engine& e, SoundNode* node) {
  e.sound.tree.release = ReleaseSoundNode;
  node->record = new SoundRecord;
  return node->record;
}

void CreateSoundTree(Engine& e) {
  SoundState& s = e.sound;
  s.tree.Clear(&e);
  CreateNode(e, MakeRoot(s.tree), "S0", NodeKind::Group, 1);
}

void OpenSound(Engine& e) {
  SoundNode* root = e.sound.tree.root;
  if (root) {
    SoundNode* s0 = FindNode(root, "S0", kSelectGroup);
    if (s0 && !s0->record) AttachSoundRecord(e, s0);
  }
  if (!e.config.sound_output) return;
  AudioDeviceOptions options;
  options.capture_path = e.options.audio_capture;
  e.sound.device = e.host->audio().OpenAudioDevice(options);
  if (!e.sound.device) {
    std::fprintf(stderr, "veltan: no audio output device; running without sound\n");
    e.config.sound_output = 0;
  }
}

void StartSound(Engine& e) {
  SoundState& s = e.sound;
  if (s.started || !e.config.sound_output) return;
  s.started = true;
  s.stop = false;
  s.thread_ended = false;
  s.threaded = kHostHasThreads && !e.host->IsHeadless();
  s.next_tick = e.host->clock().NowMs();
  if (s.threaded) s.thread = std::thread(ThreadMain, &e);
  // The root channel loops the silent clip at a level of 2 for the whole run.
  SoundNode* root = e.sound.tree.root;
  if (!root) return;
  SoundNode* node;
  {
    std::lock_guard<std::mutex> lock(s.lock);
    node = CreateNode(e, root, "ROOT", NodeKind::Leaf, kSilentClipPriority);
    if (node) {
      AttachSoundRecord(e, node)->name = " ";
      node->record->kind = kSoundWav;
    }
  }
  if (!node) return;
  PostSoundRequest(e, node, kReqVolume, 2);
  PostSoundRequest(e, node, kReqLoad, 0, " ");
  PostSoundRequest(e, node, kReqPlay, 0);
}

void StopSound(Engine& e) {
  SoundState& s = e.sound;
  s.stop = true;
  if (s.thread.joinable()) s.thread.join();
  {
    std::lock_guard<std::mutex> lock(s.lock);
    s.thread_ended = true;
    ReleaseAllSoundBuffers(e);
  }
  ReportSoundFailure(e);
  if (s.device) {
    s.device->Close();
    s.device.reset();
  }
}

void ServiceSound(Engine& e) {
  SoundState& s = e.sound;
  if (!s.started) return;
  {
    std::lock_guard<std::mutex> lock(s.lock);
    s.window_active = e.windows.windows[0].active;
    s.inactive_pause = e.life.script_paused;
    s.keep_running_when_inactive = e.life.keep_running_when_inactive;
  }
  PumpSound(e);
  ReportSoundFailure(e);
}

int PostSoundRequest(Engine& e, SoundNode* node, uint8_t code, int32_t argument, std::string_view name) {
  int index;
  {
    std::lock_guard<std::mutex> lock(e.sound.lock);
    index = PostLocked(e.sound, node, code, argument, name);
  }
  if (index < 0) ReportError(e, kErrSoundQueueFull, false);
  return index;
}

bool UnloadSoundAndWait(Engine& e, SoundNode* node) {
  // The ring drains on every tick, so an unload it refused gets in soon after; without it the
  // sound would never become idle and the wait would never end.
  if (PostSoundRequest(e, node, kReqUnload, 0) < 0 &&
      !WaitUntil(e, [&] { return PostLocked(e.sound, node, kReqUnload, 0, {}) >= 0; }))
    return false;
  return !node->record || WaitForSoundIdle(e, node->record);
}

int64_t SoundLevelAtCursor(Engine& e, const SoundRecord& r, int channel) {
  const AudioFormat& f = r.format;
  if (!r.buffer || !e.sound.device || f.channels < 1 || f.channels > 2 || (f.bits != 8 && f.bits != 16))
    return -1;
  uint32_t cursor = 0;
  uint8_t frame[4] = {};
  if (!e.sound.device->GetPlayCursor(r.buffer, cursor) ||
      !e.sound.device->Read(r.buffer, cursor, frame, uint32_t(f.block_align())))
    return -1;
  const int c = f.channels == 1 ? 0 : channel;
  if (f.bits == 16) {
    const int v = int16_t(uint16_t(frame[2 * c] | frame[2 * c + 1] << 8));
    return v < 0 ? -int64_t(v) : v;
  }
  const int v = int(frame[c]) - 128;
  return v < 0 ? -v : v;
}

bool WaitForSoundRequest(Engine& e, int index) {
  if (index < 0) return false;
  return WaitUntil(e, [&] { return e.sound.queue.entries[size_t(index)].done != 0; });
}

bool WaitForSoundIdle(Engine& e, SoundRecord* record) {
  return WaitUntil(e, [&] { return record->state == kSoundIdle; });
}

}  // namespace vt
