// The movie decoder: one movie file demuxed and decoded with FFmpeg's libraries. Pictures come
// out converted by libswscale to the presentation's pixel format (BGRA, rows top-down) at the
// size they will be shown at; sound comes out as 16-bit stereo PCM at the audio device's rate.
// Single-threaded: the player runs it on a thread of its own, the benchmark on the caller's.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vt {

struct MovieDecoderOptions {
  int32_t out_width = 0, out_height = 0;  // picture size to convert to (0: the movie's own)
  int32_t audio_rate = 44100;             // PCM rate wanted; 0 skips the sound stream
  int threads = 0;                        // decoding threads (0: as many as the codec likes)
  // Next hands pictures out unconverted (MoviePicture::decoded): a queue of them holds the
  // decoder's compact frames instead of full-size BGRA, and pictures dropped unseen are never
  // converted.
  bool keep_decoded = false;
};

struct MovieStreamInfo {
  int32_t width = 0, height = 0;  // the movie's own picture size (0 without pictures)
  bool has_video = false;
  bool has_audio = false;
  double frame_rate = 0;          // frames per second, 0 when unknown
  int64_t duration_ms = -1;       // -1 when unknown
};

// A decoded picture in the decoder's own format, holding a reference to the decoder's buffer.
struct MovieFrame;
struct MovieFrameRelease {
  void operator()(MovieFrame* frame) const;
};

// One picture and where it belongs on the movie's clock: converted (pixels), or still decoded
// (decoded set, pixels untouched) until MovieDecoder::Convert.
struct MoviePicture {
  std::vector<uint32_t> pixels;  // out_width × out_height BGRA
  std::unique_ptr<MovieFrame, MovieFrameRelease> decoded;
  int32_t width = 0, height = 0;  // the converted size, also while still decoded
  int64_t pts_ms = 0;            // from the start of the movie
  int64_t duration_ms = 0;
};

struct MovieDecoderImpl;

// Whether this build and this machine can decode movies: false with the reason when FFmpeg's
// libraries cannot be loaded or the build has no decoder. The answer is the same for the whole
// run.
bool MovieDecodingAvailable(std::string& error);

class MovieDecoder {
 public:
  MovieDecoder();
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  // Opens `host_path` and the decoders of its first picture and sound streams. False with a
  // reason when the file cannot be read as a movie (no picture and no sound stream either).
  bool Open(const std::string& host_path, const MovieDecoderOptions& options, std::string& error);
  const MovieStreamInfo& info() const;

  enum class Step { Picture, Sound, End };
  // Reads and decodes until a picture (into `picture`, whose buffer is reused) or some PCM
  // (appended to `pcm`, interleaved stereo) comes out, or the movie has ended. Damaged packets
  // are skipped; a file that cannot be read further ends the movie.
  Step Next(MoviePicture& picture, std::vector<int16_t>& pcm);
  // Converts a picture Next kept decoded into its pixels (whose buffer is reused) and releases
  // the decoded frame. False (the pixels then undefined) when it cannot be converted.
  bool Convert(MoviePicture& picture);

 private:
  std::unique_ptr<MovieDecoderImpl> impl_;
};

}  // namespace vt
