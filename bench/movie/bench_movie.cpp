// bench-movie: a 1920 × 1080 H.264 movie of 10 s (25 frames per second, made by the system's
// ffmpeg into a temporary folder) decoded and converted to BGRA by the engine's movie decoder,
// beside ffmpeg's own decode of the same file with the same number of decoding threads (its
// command line, writing to the null muxer), each timed as the best of a few runs.
// The last line reads "movie/ffmpeg ratio: R", ffmpeg's time divided by ours.
// Usage: bench-movie [threads, default 2] [runs, default 2]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "movie/movie_decoder.h"
#include "platform/process.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Decodes and converts every picture; the seconds taken, or -1 when the file cannot be opened.
double DecodeWithEngine(const std::string& path, int threads, int& pictures) {
  const auto start = Clock::now();
  vt::MovieDecoder d;
  vt::MovieDecoderOptions o;
  o.out_width = 1920;
  o.out_height = 1080;
  o.audio_rate = 0;
  o.threads = threads;
  std::string error;
  if (!d.Open(path, o, error)) {
    std::fprintf(stderr, "bench-movie: %s\n", error.c_str());
    return -1;
  }
  vt::MoviePicture picture;
  std::vector<int16_t> pcm;
  pictures = 0;
  uint32_t sum = 0;
  while (d.Next(picture, pcm) != vt::MovieDecoder::Step::End) {
    ++pictures;
    sum += picture.pixels[picture.pixels.size() / 2];  // the result is used
  }
  const double t = Seconds(start);
  if (sum == 0xDEADBEEF) std::printf(" ");
  return t;
}

double DecodeWithFfmpeg(const std::string& path, int threads) {
  const std::string cmd = "ffmpeg -nostdin -v error -threads " + std::to_string(threads) + " -i '" + path +
                          "' -map 0:v -f null - >/dev/null 2>&1";
  const auto start = Clock::now();
  if (std::system(cmd.c_str()) != 0) return -1;
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int threads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("veltan-bench-movie-" + std::to_string(vt::CurrentProcessId()));
  fs::create_directories(folder);
  const std::string movie = (folder / "movie.mp4").string();
  std::printf("making a 10 s 1920x1080 H.264 movie with ffmpeg...\n");
  std::fflush(stdout);
  // A moving test picture with some grain, so that decoding does real work.
  const std::string make = "ffmpeg -nostdin -v error -y -f lavfi -i 'testsrc2=size=1920x1080:rate=25' "
                           "-vf 'noise=alls=6:allf=t' -t 10 -c:v libx264 -preset veryfast -pix_fmt yuv420p '" +
                           movie + "' >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0 || !fs::exists(movie)) {
    std::fprintf(stderr, "bench-movie: ffmpeg could not make the movie\n");
    fs::remove_all(folder);
    return 1;
  }
  double ours = 1e300, theirs = 1e300;
  int pictures = 0;
  for (int r = 0; r < runs; ++r) {
    const double a = DecodeWithEngine(movie, threads, pictures);
    const double b = DecodeWithFfmpeg(movie, threads);
    if (a < 0 || b < 0) {
      std::fprintf(stderr, "bench-movie: decoding failed\n");
      fs::remove_all(folder);
      return 1;
    }
    ours = std::min(ours, a);
    theirs = std::min(theirs, b);
  }
  fs::remove_all(folder);
  std::printf("threads: %d, pictures: %d\n", threads, pictures);
  std::printf("engine decode + BGRA conversion: %.3f s (%.1f pictures/s)\n", ours, pictures / ours);
  std::printf("ffmpeg decode:                   %.3f s (%.1f pictures/s)\n", theirs, pictures / theirs);
  std::printf("movie/ffmpeg ratio: %.3f\n", theirs / ours);
  return 0;
}
