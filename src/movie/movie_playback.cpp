// Playback of the one movie over the main window: start, the per-frame service (sound refill,
// the picture due now, the end of the movie) and stop. Headless runs wait for the decoder at
// every frame, so a run on the virtual clock shows the same pictures every time.
#include <algorithm>
#include <cstdio>
#include <mutex>

#include "core/engine.h"
#include "graphics/layer_tree.h"
#include "movie/movie.h"
#include "present/present.h"
#include "sound/sound_levels.h"
#include "platform/host.h"

namespace vt {
namespace {

constexpr int32_t kMaxSide = 8192;
constexpr uint32_t kRingSeconds = 2;

// Sound is kept this far ahead of the play cursor; past what is written the ring is zeroed a
// little further, so a late decoder or the movie's end plays silence, never old sound.
int64_t FillAhead(int32_t rate) { return rate / 2; }
int64_t SilenceAhead(int32_t rate) { return rate / 4; }

void ReleaseSound(MovieState& m) {
  if (m.buffer && m.device) {
    m.device->Stop(m.buffer);
    m.device->ReleaseBuffer(m.buffer);
  }
  m.buffer = 0;
  m.device = nullptr;
}

// The whole screen image is drawn again at the next frame, so the window loses the movie.
void RepaintScreen(Engine& e) {
  LayerNode* node = e.windows.windows[0].root_layer;
  if (!node || !node->record) return;
  LayerRecord& r = *node->record;
  r.changed = 1;
  r.dirty = 1;
  r.dirty_left = 0;
  r.dirty_top = 0;
  r.dirty_right = std::max<int64_t>(0, r.width - 1);
  r.dirty_bottom = std::max<int64_t>(0, r.height - 1);
  ++r.dirty_count;
}

// Frames the play cursor moved since the last look.
void FollowCursor(MovieState& m) {
  uint32_t cursor = 0;
  if (!m.device->GetPlayCursor(m.buffer, cursor)) return;
  const uint32_t moved = (cursor + m.ring_bytes - m.last_cursor) % m.ring_bytes;
  m.last_cursor = cursor;
  m.played_frames += moved / 4;
}

// Writes the movie's PCM from where the last refill stopped up to FillAhead past the cursor.
void RefillSound(MovieState& m, bool wait, int64_t clock_ms) {
  const int64_t ring_frames = m.ring_bytes / 4;
  // A cursor that overtook what was written (a slow decoder): what it passed is dropped, so
  // sound and pictures stay together.
  if (m.written_frames < m.played_frames) {
    const size_t behind = size_t(m.played_frames - m.written_frames);
    m.pcm.clear();
    m.written_frames += int64_t(m.player->TakeSound(behind, m.pcm));
    if (m.written_frames < m.played_frames) m.written_frames = m.played_frames;
  }
  const int64_t want = m.played_frames + FillAhead(m.rate) - m.written_frames;
  if (want <= 0) return;
  if (wait) m.player->WaitFor(clock_ms, size_t(want));
  m.pcm.clear();
  const size_t got = m.player->TakeSound(size_t(want), m.pcm);
  auto write = [&](int64_t frame, const void* data, size_t frames) {
    const uint32_t offset = uint32_t((frame % ring_frames) * 4);
    m.device->Write(m.buffer, offset, data, uint32_t(frames * 4));
  };
  if (got) write(m.written_frames, m.pcm.data(), got);
  m.written_frames += int64_t(got);
  static const std::vector<int16_t> silence(size_t(2) * 48000, 0);
  int64_t zeros = std::min<int64_t>(SilenceAhead(m.rate), int64_t(silence.size() / 2));
  zeros = std::min(zeros, ring_frames - FillAhead(m.rate) - 1);
  if (zeros > 0) write(m.written_frames, silence.data(), size_t(zeros));
}

int64_t MovieClock(Engine& e) {
  MovieState& m = e.movie;
  if (m.buffer) return m.played_frames * 1000 / m.rate;
  return int64_t(uint32_t(e.host->clock().NowMs() - m.start_ms));
}

}  // namespace

MovieRect MovieOutputRect(const Engine& e) {
  const MovieState& m = e.movie;
  const WindowState& w = e.windows.windows[0];
  const int32_t lw = std::max(1, w.logical_width), lh = std::max(1, w.logical_height);
  int32_t ow = 0, oh = 0;
  e.host->presenter().GetOutputSize(ow, oh);
  // Where the screen image lies on the window and how large it is drawn.
  const QuadPlacement q = PlaceQuad(e.present, lw, lh, lw, lh, ow, oh);
  const int64_t sw = int64_t(q.w), sh = int64_t(q.h);
  auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  // Positions and sizes are far inside 64 bits after scaling: the script's values are clamped
  // to 32 bits first and the scaled size is at most 8192 times larger.
  auto c32 = [](int64_t v) { return std::clamp<int64_t>(v, INT32_MIN, INT32_MAX); };
  MovieRect r;
  r.x = clamp32(int64_t(q.x) + c32(m.x) * sw / lw);
  r.y = clamp32(int64_t(q.y) + c32(m.y) * sh / lh);
  r.width = clamp32(c32(m.width) * sw / lw);
  r.height = clamp32(c32(m.height) * sh / lh);
  return r;
}

std::string StartMovie(Engine& e, const std::string& host_path) {
  StopMovie(e);
  MovieState& m = e.movie;
  const MovieRect r = MovieOutputRect(e);
  if (r.width < 1 || r.height < 1) return "the movie rectangle is empty";
  if (r.width > kMaxSide || r.height > kMaxSide) return "the movie rectangle is too large";
  m.out_x = r.x;
  m.out_y = r.y;
  m.out_width = r.width;
  m.out_height = r.height;
  AudioDevice* device = e.config.sound_output ? e.sound.device.get() : nullptr;
  MovieDecoderOptions options;
  options.out_width = r.width;
  options.out_height = r.height;
  options.audio_rate = device ? device->OutputRate() : 0;
  std::string error;
  // FFmpeg is loaded by the first movie; where it is missing every movie fails alike, said once
  // on the terminal (the script sees the movie as one that cannot be played).
  if (!MovieDecodingAvailable(error)) {
    static std::once_flag said;
    std::call_once(said, [&] { std::fprintf(stderr, "veltan: %s; movies will not play\n", error.c_str()); });
    return error;
  }
  auto player = std::make_unique<MoviePlayer>();
  if (!player->Start(host_path, options, error)) return error;
  m.player = std::move(player);
  m.shown = MoviePicture{};
  m.start_ms = e.host->clock().NowMs();
  m.played_frames = m.written_frames = 0;
  m.last_cursor = 0;
  if (device && m.player->info().has_audio) {
    m.rate = options.audio_rate;
    m.ring_bytes = uint32_t(m.rate) * kRingSeconds * 4;
    m.buffer = device->CreateBuffer(AudioFormat{2, m.rate, 16}, m.ring_bytes);
    if (m.buffer) {
      m.device = device;
      ApplyMovieVolume(e);
      RefillSound(m, e.host->IsHeadless(), 0);
      device->Play(m.buffer, true);
    }
  }
  e.present.movie_playing = true;
  return "";
}

void StopMovie(Engine& e) {
  MovieState& m = e.movie;
  if (m.player) m.player->Stop();
  ReleaseSound(m);
  m.player.reset();
  m.shown = MoviePicture{};
  if (e.present.movie_playing) {
    e.present.movie_playing = false;
    EndMoviePresentation(e);
    RepaintScreen(e);
  }
}

void ApplyMovieVolume(Engine& e) {
  MovieState& m = e.movie;
  m.attenuation = LevelToHundredthsDb(m.volume);
  if (m.buffer && m.device) m.device->SetVolume(m.buffer, m.attenuation);
}

void ServiceMovie(Engine& e) {
  MovieState& m = e.movie;
  if (!m.player) return;
  const bool wait = e.host->IsHeadless();
  if (m.buffer) FollowCursor(m);
  const int64_t clock = MovieClock(e);
  if (m.buffer) RefillSound(m, wait, clock);
  if (wait) m.player->WaitFor(clock, 0);
  if (m.player->TakePicture(clock, m.shown) && !m.shown.pixels.empty())
    PresentMoviePicture(e, m.shown.pixels.data(), m.shown.width, m.shown.height, m.out_x, m.out_y);
  const bool sound_over = !m.buffer || (m.player->SoundDone() && m.played_frames >= m.written_frames);
  if (m.player->PicturesDone() && sound_over && clock >= m.player->PictureEndMs()) {
    // The movie ended by itself: as after a stop, scripts read it as not playing.
    StopMovie(e);
    m.playing = 0;
  }
}

}  // namespace vt
