// Movie files for the movie tests, written by the system's ffmpeg into the build folder the first
// time a test asks for them (CTest runs every test in a process of its own, so they are kept
// for the next): small pictures, a few frames, with or without a tone. A format whose encoder
// the local ffmpeg lacks yields "" and its tests skip it.
#pragma once
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/process.h"

namespace vt {

struct MovieFormat {
  const char* name;
  const char* extension;
  const char* video;  // ffmpeg's encoder options
  const char* audio;
};

// The formats games ship.
inline const std::vector<MovieFormat>& MovieFormats() {
  static const std::vector<MovieFormat> formats = {
      {"mpeg1", "mpg", "-c:v mpeg1video -f mpeg", "-c:a mp2"},
      {"mpeg2", "mpg", "-c:v mpeg2video -f vob", "-c:a mp2"},
      {"h264", "mp4", "-c:v libx264 -pix_fmt yuv420p", "-c:a aac"},
      {"wmv", "wmv", "-c:v wmv2", "-c:a wmav2"},
      {"theora", "ogv", "-c:v libtheora", "-c:a libvorbis"},
      {"vp8", "webm", "-c:v libvpx", "-c:a libvorbis"},
      {"vp9", "webm", "-c:v libvpx-vp9 -deadline realtime -cpu-used 8", "-c:a libopus"},
  };
  return formats;
}

class MovieFiles {
 public:
  static MovieFiles& Get() {
    static MovieFiles files;
    return files;
  }
  const std::string& folder() const { return folder_; }

  // A movie of `format` with `frames` frames of `picture` (an ffmpeg source such as
  // "testsrc2" or "color=c=0x2050C0") at 25 frames per second, w × h pixels, with a 1 kHz
  // tone when `sound`. The host path, or "" when ffmpeg cannot write it.
  std::string Make(const MovieFormat& format, int w, int h, bool sound, int frames = 8,
                   const std::string& picture = "testsrc2") {
    const std::string key = std::string(format.name) + "-" + std::to_string(w) + "x" + std::to_string(h) +
                            (sound ? "-s" : "") + "-" + std::to_string(frames) + "-" + Safe(picture);
    auto it = made_.find(key);
    if (it != made_.end()) return it->second;
    const std::string out = folder_ + "/" + key + "." + format.extension;
    if (std::filesystem::exists(out)) return made_[key] = out;
    // Written under a name of this process and renamed, so that tests running side by side
    // never read a half-written movie.
    const std::string part = folder_ + "/" + key + ".part" + std::to_string(CurrentProcessId()) + "." + format.extension;
    const double seconds = frames / 25.0;
    const char* join = picture.find('=') == std::string::npos ? "=" : ":";
    std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i '" + picture + join + "size=" + std::to_string(w) + "x" +
                      std::to_string(h) + ":rate=25'";
    if (sound) cmd += " -f lavfi -i 'sine=frequency=1000:sample_rate=44100'";
    cmd += " -t " + std::to_string(seconds) + " " + format.video;
    cmd += sound ? std::string(" ") + format.audio : std::string(" -an");
    cmd += " '" + part + "' >/dev/null 2>&1";
    const bool ok = std::system(cmd.c_str()) == 0 && std::filesystem::exists(part) &&
                    std::filesystem::file_size(part) > 0;
    std::error_code ec;
    if (ok) std::filesystem::rename(part, out, ec);
    else std::filesystem::remove(part, ec);
    return made_[key] = ok && !ec ? out : "";
  }

  static std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

 private:
  MovieFiles() {
    folder_ = std::string(VELTAN_BINARY_DIR) + "/test-movies";
    std::filesystem::create_directories(folder_);
  }
  static std::string Safe(const std::string& s) {
    std::string r;
    for (char c : s) r += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return r;
  }
  std::string folder_;
  std::map<std::string, std::string> made_;
};

inline const MovieFormat& Format(const std::string& name) {
  for (const MovieFormat& f : MovieFormats())
    if (name == f.name) return f;
  return MovieFormats().front();
}

}  // namespace vt
