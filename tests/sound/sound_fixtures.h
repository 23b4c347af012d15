// Sound files for the tests, made once per test run by other programs into a temporary folder:
// Ogg Vorbis and WAV by ffmpeg (libvorbis; mono and stereo; 22.05, 44.1 and 48 kHz; 8-bit,
// 16-bit and float), a WAV by Python's wave module, plus helpers that decode them with plain
// vorbisfile or read their PCM, for tests that compute what the engine should play.
#pragma once
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/test_folder.h"

namespace vt {

inline void MakeWithFfmpeg(const std::string& dir, const std::string& source, const std::string& codec,
                           const std::string& out) {
  std::string cmd = "ffmpeg -v error -y -f lavfi -i \"" + source + "\" " + codec + " \"" + dir + out + "\"";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// The folder with every fixture: made once in the build folder (each test runs in a process of
// its own) into a temporary folder that is then renamed into place, so parallel runs never see
// half a set.
inline const std::string& SoundFixtures() {
  static const std::string dir = [] {
    namespace fs = std::filesystem;
    const fs::path final_dir = fs::path(VELTAN_BINARY_DIR) / "sound-fixtures-1";
    if (fs::exists(final_dir / "done")) return final_dir.string() + "/";
    static TestFolder folder;
    const std::string d = folder.path();
    // Left and right channels carry different tones so pan and channel mix-ups show.
    const std::string st44 = "aevalsrc=0.3*sin(2*PI*440*t)|0.2*sin(2*PI*660*t):s=44100:d=3";
    MakeWithFfmpeg(d, st44, "-c:a libvorbis -q:a 5", "tone44s.ogg");
    MakeWithFfmpeg(d, st44, "-c:a pcm_s16le", "tone44s.wav");
    MakeWithFfmpeg(d, "aevalsrc=0.25*sin(2*PI*300*t):s=22050:d=2", "-c:a libvorbis", "tone22m.ogg");
    MakeWithFfmpeg(d, "aevalsrc=0.25*sin(2*PI*500*t)|0.25*sin(2*PI*700*t):s=48000:d=1.5",
                   "-c:a libvorbis", "tone48s.ogg");
    MakeWithFfmpeg(d, "aevalsrc=0.4*sin(2*PI*200*t):s=22050:d=1", "-c:a pcm_u8", "u8_22m.wav");
    MakeWithFfmpeg(d, "aevalsrc=0.4*sin(2*PI*200*t):s=44100:d=1", "-c:a pcm_f32le", "float.wav");
    // Python's wave module: a stereo ramp, one second at 44.1 kHz.
    const std::string py =
        "python3 -c \"import wave,struct\n"
        "w=wave.open('" + d + "py16.wav','wb')\nw.setnchannels(2)\nw.setsampwidth(2)\nw.setframerate(44100)\n"
        "w.writeframes(b''.join(struct.pack('<hh',(i%2000)*10-10000,-((i%2000)*10-10000)) for i in range(44100)))\n"
        "w.close()\"";
    EXPECT_EQ(std::system(py.c_str()), 0);
    // Two complete streams one after the other: a chained Ogg file.
    std::ifstream a(d + "tone22m.ogg", std::ios::binary), b(d + "tone48s.ogg", std::ios::binary);
    std::ofstream c(d + "chained.ogg", std::ios::binary);
    c << a.rdbuf() << b.rdbuf();
    c.close();
    std::ofstream(d + "done") << "ok";
    std::error_code ec;
    fs::path made = fs::path(d).parent_path().string() + "-ready";
    fs::rename(fs::path(d).parent_path(), made, ec);
    if (!ec) fs::rename(made, final_dir, ec);  // another run may have won the race: fine
    if (fs::exists(final_dir / "done")) return final_dir.string() + "/";
    return ec ? d : final_dir.string() + "/";
  }();
  return dir;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Every sample of an Ogg file through plain vorbisfile, 16-bit interleaved.
inline std::vector<int16_t> DecodeOgg(const std::string& path, int* channels = nullptr, long* rate = nullptr) {
  std::vector<int16_t> pcm;
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) return pcm;
  if (channels) *channels = ov_info(&vf, -1)->channels;
  if (rate) *rate = ov_info(&vf, -1)->rate;
  char buf[4096];
  int section = 0;
  for (;;) {
    long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
    if (n <= 0) break;
    const int16_t* s = reinterpret_cast<const int16_t*>(buf);
    pcm.insert(pcm.end(), s, s + n / 2);
  }
  ov_clear(&vf);
  return pcm;
}

// The 16-bit samples of a canonical 44-byte-header WAV written by ffmpeg or Python.
inline std::vector<int16_t> WavSamples16(const std::string& path) {
  std::vector<uint8_t> b = ReadBytes(path);
  size_t at = 12;
  while (at + 8 <= b.size()) {
    uint32_t size = b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | uint32_t(b[at + 7]) << 24;
    if (std::string(b.begin() + long(at), b.begin() + long(at) + 4) == "data") {
      std::vector<int16_t> s(size / 2);
      for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(b[at + 8 + 2 * i] | b[at + 9 + 2 * i] << 8);
      return s;
    }
    at += 8 + size + (size & 1);
  }
  return {};
}

}  // namespace vt
