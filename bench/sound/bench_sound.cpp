// bench-sound: eight Ogg Vorbis streams played by the sound engine for 60 s of audio on the
// headless clock (decoding, refills, loops and the mixer), beside plain vorbisfile decoding of
// the same 60 s of each file in the same run. The last line is the ratio of the two times.
// The files are made by ffmpeg into a temporary folder.
// Usage: bench-sound [seconds of audio, default 60]
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/engine.h"
#include "platform/headless/headless_host.h"
#include "sound/sound.h"
#include "vm/script_paths.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kStreams = 8;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Plain decoding: `seconds` of audio from the file, starting again at its end.
double DecodeTime(const std::string& path, int seconds) {
  auto start = Clock::now();
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) return 0;
  const vorbis_info* vi = ov_info(&vf, -1);
  const long want = long(seconds) * vi->rate * vi->channels * 2;
  long got = 0;
  char buf[4096];
  int section = 0;
  while (got < want) {
    long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
    if (n == 0) ov_pcm_seek(&vf, 0);
    if (n < 0) break;
    got += n;
  }
  ov_clear(&vf);
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("veltan-bench-sound-" + std::to_string(std::rand()));
  std::filesystem::create_directories(dir);
  std::vector<std::string> names;
  for (int i = 0; i < kStreams; ++i) {
    // Tones with a little noise, of different lengths so the loops fall at different places.
    const std::string name = "s" + std::to_string(i) + ".ogg";
    const std::string cmd = "ffmpeg -v error -y -f lavfi -i \"aevalsrc=0.2*sin(2*PI*" + std::to_string(220 + 70 * i) +
                            "*t)+0.02*(random(0)-0.5)|0.2*sin(2*PI*" + std::to_string(330 + 50 * i) +
                            "*t):s=44100:d=" + std::to_string(7 + i) + "\" -c:a libvorbis \"" + (dir / name).string() + "\"";
    if (std::system(cmd.c_str()) != 0) {
      std::fprintf(stderr, "bench-sound: ffmpeg could not make the test files (run scripts/setup)\n");
      return 1;
    }
    names.push_back(name);
  }

  // The engine: eight sounds looping endlessly, ticked and mixed for `seconds` of virtual time.
  vt::HeadlessHost host;
  host.dialogs().SetQuiet(true);
  double engine_time = 0;
  {
    vt::Engine e(host);
    e.resources.base_folder = dir.string() + "/";
    e.config.sound_output = 1;
    vt::CreateSoundTree(e);
    vt::OpenSound(e);
    vt::StartSound(e);
    auto start = Clock::now();
    for (int i = 0; i < kStreams; ++i) {
      vt::SoundNode* n;
      {
        std::lock_guard<std::mutex> lock(e.sound.lock);
        n = vt::CreateNode(e, e.sound.tree.root, "S0/b" + std::to_string(i), vt::NodeKind::Leaf, 1);
        vt::AttachSoundRecord(e, n)->kind = vt::kSoundOgg;
      }
      vt::WaitForSoundRequest(e, vt::PostSoundRequest(e, n, vt::kReqLoad, 0, names[size_t(i)]));
      vt::PostSoundRequest(e, n, vt::kReqVolume, 128);
      vt::PostSoundRequest(e, n, vt::kReqPlay, 0);
    }
    // Frames of 16-17 ms, as the frame step advances the clock.
    for (int64_t frame = 0, ms = 0; ms < seconds * 1000; ++frame) {
      const int64_t next = (frame + 1) * 1000 / 60;
      host.clock().Advance(uint32_t(next - ms));
      vt::ServiceSound(e);
      ms = next;
    }
    vt::StopSound(e);
    engine_time = Seconds(start);
    if (e.sound.failure) {
      std::fprintf(stderr, "bench-sound: the sound thread failed with %d\n", e.sound.failure);
      return 1;
    }
  }

  double decode_time = 0;
  for (const std::string& name : names) decode_time += DecodeTime((dir / name).string(), seconds);
  std::filesystem::remove_all(dir);

  std::printf("streams: %d Ogg Vorbis, 44.1 kHz stereo; %d s of audio each\n", kStreams, seconds);
  std::printf("engine (decode, refill, loop, mix): %.3f s (%.0fx real time)\n", engine_time, seconds / engine_time);
  std::printf("plain vorbisfile decode:            %.3f s\n", decode_time);
  std::printf("mix/decode ratio: %.3f\n", engine_time / decode_time);
  return 0;
}
