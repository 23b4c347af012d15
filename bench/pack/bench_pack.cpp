// Pack lookup in a directory of 100000 entries: the hash search alone and the whole lookup
// (search, then the stored name read from the archive), by bisection and by linear scan,
// printed side by side as lookups per second.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "common/checksum.h"
#include "core/engine.h"
#include "platform/headless/headless_host.h"
#include "platform/process.h"
#include "resources/pack_directory.h"
#include "resources/pack_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Calls `op` in rounds until `seconds` have passed; operations per second.
double Rate(double seconds, size_t per_round, const std::function<void()>& op) {
  size_t done = 0;
  auto start = Clock::now();
  double elapsed = 0;
  while (elapsed < seconds) {
    for (size_t i = 0; i < per_round; ++i) op();
    done += per_round;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  }
  return double(done) / elapsed;
}

}  // namespace

int main() {
  using namespace vt;
  constexpr int kEntries = 100000;
  std::string dir =
      (std::filesystem::temp_directory_path() / ("vtpack-bench-" + std::to_string(CurrentProcessId()))).string();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (!std::filesystem::create_directory(dir, ec)) return 1;
  std::vector<PackInput> inputs;
  std::vector<std::string> names;
  for (int i = 0; i < kEntries; ++i) {
    names.push_back("cg\\ev" + std::to_string(i) + ".png");
    inputs.push_back({names.back(), {uint8_t(i)}});
  }
  std::vector<uint8_t> bytes;
  std::string error;
  if (!WritePackArchive(inputs, bytes, error)) return 1;
  std::ofstream(dir + "/data.vpf", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));

  HeadlessHost host;
  host.dialogs().SetQuiet(true);
  Engine e(host);
  e.resources.base_folder = dir + "/";
  if (BuildPackDirectory(e) != 0) return 1;
  const PackState& p = e.packs;

  // A fixed spread of names: nine in ten present, one in ten missing.
  std::vector<std::string> probes;
  std::vector<uint32_t> hashes;
  for (int i = 0; i < 1000; ++i) {
    probes.push_back(i % 10 == 9 ? "cg\\missing" + std::to_string(i) : names[size_t(i) * 97 % kEntries]);
    hashes.push_back(Crc32(probes.back()));
  }
  size_t k = 0, found = 0;
  auto next = [&] { return k = (k + 1) % probes.size(); };
  const double kSeconds = 0.25;
  double search_bisect = Rate(kSeconds, 1000, [&] { found += PackHashRange(p, hashes[next()]).first; });
  double search_linear = Rate(kSeconds, 50, [&] { found += PackHashRangeLinear(p, hashes[next()]).first; });
  ResourceFile f;
  double full_bisect = Rate(kSeconds, 200, [&] {
    size_t i = next();
    found += MatchPackCandidates(e, probes[i], PackHashRange(p, hashes[i]), f, false);
  });
  double full_linear = Rate(kSeconds, 50, [&] {
    size_t i = next();
    found += MatchPackCandidates(e, probes[i], PackHashRangeLinear(p, hashes[i]), f, false);
  });
  std::printf("pack lookup, %u entries in one archive (lookups per second)\n", p.total_entries);
  std::printf("%-36s %14s %14s %9s\n", "", "bisection", "linear scan", "speed-up");
  std::printf("%-36s %14.0f %14.0f %8.0fx\n", "hash search", search_bisect, search_linear, search_bisect / search_linear);
  std::printf("%-36s %14.0f %14.0f %8.0fx\n", "lookup (search + stored name check)", full_bisect, full_linear,
              full_bisect / full_linear);
  std::filesystem::remove_all(dir);
  return found == 0xFFFFFFFF;  // keeps the results alive
}
