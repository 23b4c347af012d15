// bench-startup: the engine as a whole process, headless. Start-up to the first frame of a
// trivial game (one script, no text, movie or tray icon) and 300 frames of the demo, each run
// several times; the processor time (user and system) and the peak resident memory come from
// the operating system when the process is reaped, and the median of the runs is printed with
// its spread. The ratio lines divide the goal by the median: 1 or more meets the goal.
// Usage: bench-startup [runs]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/process.h"

namespace {

namespace fs = std::filesystem;

struct Figures {
  std::vector<double> cpu_ms, peak_mib;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Spread(const std::vector<double>& v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f-%.1f", *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()));
  return text;
}

// Runs a program to its end; false (with a message) when it could not start or failed.
bool RunTool(const std::string& program, const std::vector<std::string>& args, const fs::path& log,
             bool search = false) {
  vt::ChildProcess child;
  child.SetSearchPath(search);
  child.SetErrorOutput(log.string());
  if (!child.Start(program, args, "")) {
    std::fprintf(stderr, "bench-startup: cannot start %s\n", program.c_str());
    return false;
  }
  const vt::ChildUsage u = child.Wait();
  if (u.exit_code != 0) std::fprintf(stderr, "bench-startup: %s failed (see %s)\n", program.c_str(), log.c_str());
  return u.exit_code == 0;
}

// Runs the engine headless on `game` for `frames` frames, `runs` times.
bool Measure(const fs::path& game, int frames, int runs, const fs::path& log, Figures& out) {
  for (int i = 0; i < runs; ++i) {
    vt::ChildProcess engine;
    engine.SetErrorOutput(log.string());
    if (!engine.Start(VELTAN_EXE, {"--game", game.string(), "--headless", "--max-frames", std::to_string(frames)},
                      "")) {
      std::fprintf(stderr, "bench-startup: cannot start %s\n", VELTAN_EXE);
      return false;
    }
    const vt::ChildUsage u = engine.Wait();
    // 3: the frame limit was reached, as asked.
    if (u.exit_code != 3 && u.exit_code != 0) {
      std::fprintf(stderr, "bench-startup: the engine exited with %d (see %s)\n", u.exit_code, log.c_str());
      return false;
    }
    out.cpu_ms.push_back(u.cpu_seconds * 1000);
    out.peak_mib.push_back(double(u.peak_resident_bytes) / (1024 * 1024));
  }
  return true;
}

void Print(const char* what, const Figures& f) {
  std::printf("%-28s processor %7.1f ms (%s)   peak resident %6.1f MiB (%s)\n", what, Median(f.cpu_ms),
              Spread(f.cpu_ms).c_str(), Median(f.peak_mib), Spread(f.peak_mib).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const fs::path work = fs::temp_directory_path() / ("veltan-bench-startup-" + std::to_string(vt::CurrentProcessId()));
  fs::create_directories(work / "trivial-src");
  const fs::path log = work / "stderr.txt";
  {
    std::ofstream(work / "trivial-src" / "project.vtp") << "title = \"start-up\"\nscreen = 640 x 480\n"
                                                           "scripts = main.vts\n";
    std::ofstream(work / "trivial-src" / "main.vts") << "label SYSTEM_START\nloop {\n  wait frames: 1\n}\n";
  }
  const fs::path trivial = work / "trivial", demo = work / "demo";
  fs::create_directories(demo);
  bool ok = RunTool(VTCOM_EXE, {(work / "trivial-src").string(), "-o", trivial.string()}, log) &&
            RunTool("python3", {DEMO_SOURCE "/make_assets.py", demo.string()}, log, true) &&
            RunTool(VTCOM_EXE, {DEMO_SOURCE, "-o", demo.string()}, log);
  Figures small, full;
  ok = ok && Measure(trivial, 1, runs, log, small) && Measure(demo, 300, runs, log, full);
  if (ok) {
    std::printf("%d runs each, median (min-max); the processor time is user and system\n", runs);
    Print("trivial game, first frame", small);
    Print("demo, 300 frames", full);
    std::printf("trivial start-up goal/ours ratio: %.2f (goal 15 ms)\n", 15 / Median(small.cpu_ms));
    std::printf("trivial peak memory goal/ours ratio: %.2f (goal 24 MiB)\n", 24 / Median(small.peak_mib));
    std::printf("demo peak memory goal/ours ratio: %.2f (goal 64 MiB)\n", 64 / Median(full.peak_mib));
  }
  std::error_code ignored;
  if (ok) fs::remove_all(work, ignored);
  return ok ? 0 : 1;
}
