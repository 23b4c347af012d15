// The decoding thread and the two queues between it and the frame step. The thread decodes
// while either queue is short: pictures up to a few frames ahead, sound up to a second ahead;
// either queue may grow past its share (within hard limits) while the other one waits for
// data that lies further on in the file. Queued pictures stay in the decoder's own format
// (a 400 x 300 4:2:0 picture is 180 kB, a tenth of its BGRA at 800 x 600) and are converted
// by the frame step when taken, so pictures dropped unseen are never converted.
#include "movie/movie_player.h"

#include <algorithm>

namespace vt {
namespace {

constexpr size_t kPicturesAhead = 4;
// Pictures queued while sound waits, counted at their converted size (an upper bound).
constexpr size_t kPictureBytesLimit = size_t(256) << 20;
// Sound is decoded half a second ahead: what the frame step keeps written ahead of the play
// cursor (so what a headless run waits for). More would only queue pictures: every second of
// sound ahead holds a second of decoded pictures.
size_t SoundAhead(size_t rate) { return rate / 2; }
constexpr size_t kSoundSecondsLimit = 10;

}  // namespace

MoviePlayer::~MoviePlayer() { Stop(); }

bool MoviePlayer::Start(const std::string& host_path, const MovieDecoderOptions& options, std::string& error) {
  MovieDecoderOptions kept = options;
  kept.keep_decoded = true;
  if (!decoder_.Open(host_path, kept, error)) return false;
  audio_rate_ = std::max(1, options.audio_rate);
  thread_ = std::thread([this] { Run(); });
  return true;
}

void MoviePlayer::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_decoder_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool MoviePlayer::WantsMore() const {
  if (stop_ || ended_) return false;
  const MovieStreamInfo& in = decoder_.info();
  const size_t sound_frames = pcm_.size() / 2;
  const size_t rate = size_t(audio_rate_);
  // Very large pictures are queued fewer ahead (at least two, so one is always in hand).
  const size_t bytes = size_t(std::max(1, out_width_)) * size_t(std::max(1, out_height_)) * 4;
  const size_t ahead = std::clamp<size_t>(kPictureBytesLimit / 2 / bytes, 2, kPicturesAhead);
  const size_t picture_limit = std::max(ahead, kPictureBytesLimit / bytes);
  if (pictures_.size() < ahead && sound_frames < kSoundSecondsLimit * rate) return true;
  return in.has_audio && sound_frames < SoundAhead(rate) && pictures_.size() < picture_limit;
}

void MoviePlayer::Run() {
  MoviePicture picture;
  std::vector<int16_t> pcm;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_decoder_.wait(lock, [this] { return stop_ || WantsMore(); });
      if (stop_) return;
    }
    pcm.clear();
    const MovieDecoder::Step step = decoder_.Next(picture, pcm);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      switch (step) {
        case MovieDecoder::Step::Picture:
          picture_end_ms_ = std::max(picture_end_ms_, picture.pts_ms + picture.duration_ms);
          out_width_ = picture.width;
          out_height_ = picture.height;
          pictures_.push_back(std::move(picture));
          picture = MoviePicture{};
          break;
        case MovieDecoder::Step::Sound:
          pcm_.insert(pcm_.end(), pcm.begin(), pcm.end());
          break;
        case MovieDecoder::Step::End:
          ended_ = true;
          break;
      }
    }
    wake_taker_.notify_all();
    if (step == MovieDecoder::Step::End) return;
  }
}

void MoviePlayer::DropPassed(int64_t clock_ms) {
  while (pictures_.size() >= 2 && pictures_[1].pts_ms <= clock_ms) pictures_.pop_front();
}

bool MoviePlayer::TakePicture(int64_t clock_ms, MoviePicture& picture) {
  MoviePicture next;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    DropPassed(clock_ms);
    if (!pictures_.empty() && pictures_.front().pts_ms <= clock_ms) {
      next = std::move(pictures_.front());
      pictures_.pop_front();
    }
  }
  wake_decoder_.notify_all();
  if (!next.decoded) return false;
  // Converted into the spare buffer, so the picture shown stays whole when this one cannot be
  // converted (it is skipped, as the decoder skips a picture it cannot read).
  next.pixels = std::move(spare_pixels_);
  if (!decoder_.Convert(next)) {
    spare_pixels_ = std::move(next.pixels);
    return false;
  }
  spare_pixels_ = std::move(picture.pixels);
  picture = std::move(next);
  return true;
}

size_t MoviePlayer::TakeSound(size_t frames, std::vector<int16_t>& out) {
  size_t n;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    n = std::min(frames, pcm_.size() / 2);
    out.insert(out.end(), pcm_.begin(), pcm_.begin() + long(n * 2));
    pcm_.erase(pcm_.begin(), pcm_.begin() + long(n * 2));
  }
  wake_decoder_.notify_all();
  return n;
}

void MoviePlayer::WaitFor(int64_t clock_ms, size_t sound_frames) {
  const MovieStreamInfo& in = decoder_.info();
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    DropPassed(clock_ms);
    const bool picture_known = !in.has_video || (!pictures_.empty() && pictures_.back().pts_ms > clock_ms);
    const bool sound_known = !in.has_audio || pcm_.size() / 2 >= sound_frames;
    if ((picture_known && sound_known) || ended_ || stop_) return;
    // Dropping may have made room: let the decoder see it before deciding it cannot go on.
    wake_decoder_.notify_all();
    if (!WantsMore()) return;
    wake_taker_.wait(lock);
  }
}

bool MoviePlayer::PicturesDone() {
  std::lock_guard<std::mutex> lock(mutex_);
  return ended_ && pictures_.empty();
}

bool MoviePlayer::SoundDone() {
  std::lock_guard<std::mutex> lock(mutex_);
  return ended_ && pcm_.size() < 2;
}

int64_t MoviePlayer::PictureEndMs() {
  std::lock_guard<std::mutex> lock(mutex_);
  return picture_end_ms_;
}

}  // namespace vt
