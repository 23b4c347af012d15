// The movie player: a MovieDecoder running on a thread of its own, ahead of the clock, into a
// short queue of decoded pictures and a queue of PCM. The frame step takes from both. The
// thread is stopped and joined by Stop() and by the destructor, whatever state it is in.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "movie/movie_decoder.h"

namespace vt {

class MoviePlayer {
 public:
  MoviePlayer() = default;
  ~MoviePlayer();
  MoviePlayer(const MoviePlayer&) = delete;
  MoviePlayer& operator=(const MoviePlayer&) = delete;

  // Opens the file on the calling thread (so that a bad file fails at once) and starts the
  // decoding thread. False with a reason.
  bool Start(const std::string& host_path, const MovieDecoderOptions& options, std::string& error);
  // Stops and joins the decoding thread (idempotent).
  void Stop();
  const MovieStreamInfo& info() const { return decoder_.info(); }

  // ---- Taken by the frame step (all lock internally).
  // The picture to show at `clock_ms`: pictures before it are dropped. `picture` receives it,
  // converted on the calling thread, when it is newer than the one shown; true then.
  bool TakePicture(int64_t clock_ms, MoviePicture& picture);
  // Moves up to `frames` stereo frames of PCM into `out`; returns how many.
  size_t TakeSound(size_t frames, std::vector<int16_t>& out);
  // Waits (headless runs: decoding keeps step with the virtual clock) until a picture after
  // `clock_ms` is queued and `sound_frames` frames of PCM are, or the decoder has ended or
  // cannot go on before some is taken.
  void WaitFor(int64_t clock_ms, size_t sound_frames);
  // The decoder has ended and every picture has been taken.
  bool PicturesDone();
  bool SoundDone();
  // End of the last picture on the movie's clock (0 before any).
  int64_t PictureEndMs();

 private:
  void Run();
  bool WantsMore() const;              // lock held
  void DropPassed(int64_t clock_ms);   // lock held: pictures a later one replaces by now

  MovieDecoder decoder_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_decoder_, wake_taker_;
  bool stop_ = false;
  bool ended_ = false;
  std::deque<MoviePicture> pictures_;
  std::vector<uint32_t> spare_pixels_;  // the buffer of the picture shown before, reused
  std::deque<int16_t> pcm_;
  int64_t picture_end_ms_ = 0;
  int32_t audio_rate_ = 44100;
  int32_t out_width_ = 0, out_height_ = 0;  // size of the pictures decoded so far
};

}  // namespace vt
