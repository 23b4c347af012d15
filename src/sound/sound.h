// The sound subsystem's entry points: start-up and shutdown, the per-frame service, posting
// requests to the sound thread and waiting for them, and the sound thread's tick.
//
// Real hosts run the sound thread; the headless host has no thread: the ticks run from the
// frame step and from the waits of the sound commands, on the virtual clock, so a headless run
// plays out the same way every time.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sound/sound_state.h"

namespace vt {

struct Engine;

// The priority of the root channel that loops the silent clip.
inline constexpr int64_t kSilentClipPriority = 999999999;

// Creates the sound tree: root -> "S0", the channel every game sound is made below.
void CreateSoundTree(Engine& e);
// Opens the host's audio output when sound output is wanted; with none, sound output is turned
// off for the run and the engine says so once on stderr.
void OpenSound(Engine& e);
// Starts the sound thread (or the headless ticks) and the root channel's silent clip.
void StartSound(Engine& e);
// Stops and joins the sound thread, releases every buffer, shows a failure of the thread that
// the frame step has not shown yet (the run then ends as a halting error does) and closes the
// output (finishing an audio capture).
void StopSound(Engine& e);
// Once per frame on the script thread: hands the window's focus state to the sound thread, runs
// a due tick on headless hosts, and reports a failure of the sound thread (which ends the run).
void ServiceSound(Engine& e);

// A new record with the defaults, attached to the node (the tree then owns it).
SoundRecord* AttachSoundRecord(Engine& e, SoundNode* node);

// Posts a request; returns its ring index, or -1 when the ring is full (kErrSoundQueueFull
// reported, the request dropped).
int PostSoundRequest(Engine& e, SoundNode* node, uint8_t code, int32_t argument,
                     std::string_view name = {});
// Waits until the request at `index` is done / until the record is idle. False when the sound
// thread has stopped instead.
bool WaitForSoundRequest(Engine& e, int index);
bool WaitForSoundIdle(Engine& e, SoundRecord* record);
// Posts an unload and waits until the sound is idle. An unload a full ring refused (reported
// once) is posted again as soon as the ring has room. False when the sound thread has stopped.
bool UnloadSoundAndWait(Engine& e, SoundNode* node);

// One tick of the sound thread (lock held by the caller): focus pausing, requests, fades,
// position tracking and refills. 0, or the negative code of a failure.
int SoundTick(Engine& e);

// The message shown when the sound thread fails with `code` (negative), in CP932.
std::string SoundFailureMessage(int32_t code);

// The 1,930-byte WAV of silence played by the root channel.
std::vector<uint8_t> SilentClip();

}  // namespace vt

namespace vt {
// The magnitude of one sample at the play cursor (channel 0 or 1; a mono sound answers with
// its only channel): 0 ... 32768 for 16 bits, 0 ... 128 for 8 bits; -1 when the sound has no
// buffer (not playing, or paused). Lock held.
int64_t SoundLevelAtCursor(Engine& e, const SoundRecord& r, int channel);
// Releases every sound's buffers and file data (shutdown; lock held).
void ReleaseAllSoundBuffers(Engine& e);
}  // namespace vt
