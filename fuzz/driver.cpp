// A small stand-in for libFuzzer so fuzz targets run under any compiler: it feeds the target
// every file of a corpus folder, then random mutations of them (byte flips, cuts, splices and
// random blocks) for a bounded number of runs. Usage: fuzz-NAME [--runs=N] [--seed=S] [DIR|FILE]...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Mutate(std::vector<uint8_t>& d, std::mt19937_64& rng) {
  int edits = 1 + int(rng() % 8);
  for (int i = 0; i < edits; ++i) {
    switch (rng() % 6) {
      case 0:  // flip a bit
        if (!d.empty()) d[rng() % d.size()] ^= uint8_t(1u << (rng() % 8));
        break;
      case 1:  // set a byte to an interesting value
        if (!d.empty()) {
          static const uint8_t kVals[] = {0, 1, 0x7F, 0x80, 0xFF, 0xFE, 0x5C, 0x81};
          d[rng() % d.size()] = kVals[rng() % sizeof kVals];
        }
        break;
      case 2:  // cut the tail
        if (!d.empty()) d.resize(rng() % d.size());
        break;
      case 3: {  // insert random bytes
        size_t at = d.empty() ? 0 : rng() % (d.size() + 1);
        size_t n = 1 + rng() % 16;
        std::vector<uint8_t> ins(n);
        for (auto& b : ins) b = uint8_t(rng());
        d.insert(d.begin() + long(at), ins.begin(), ins.end());
        break;
      }
      case 4:  // overwrite a 32-bit word with a large or negative value
        if (d.size() >= 4) {
          size_t at = rng() % (d.size() - 3);
          uint32_t v = (rng() & 1) ? 0xFFFFFFFFu - uint32_t(rng() % 16) : uint32_t(rng());
          std::memcpy(&d[at], &v, 4);
        }
        break;
      default:  // duplicate a block
        if (d.size() >= 2) {
          size_t a = rng() % d.size(), n = 1 + rng() % std::min<size_t>(64, d.size() - a);
          std::vector<uint8_t> blk(d.begin() + long(a), d.begin() + long(a + n));
          d.insert(d.begin() + long(rng() % d.size()), blk.begin(), blk.end());
        }
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 10000;
  uint64_t seed = 12345;
  std::vector<std::vector<uint8_t>> corpus;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--runs=", 0) == 0) { runs = std::atol(a.c_str() + 7); continue; }
    if (a.rfind("--seed=", 0) == 0) { seed = std::strtoull(a.c_str() + 7, nullptr, 10); continue; }
    std::error_code ec;
    if (std::filesystem::is_directory(a, ec)) {
      for (auto& ent : std::filesystem::directory_iterator(a, ec))
        if (ent.is_regular_file()) corpus.push_back(ReadAll(ent.path()));
    } else if (std::filesystem::is_regular_file(a, ec)) {
      corpus.push_back(ReadAll(a));
    }
  }
  for (auto& c : corpus) LLVMFuzzerTestOneInput(c.data(), c.size());
  if (corpus.empty()) corpus.push_back({});
  std::mt19937_64 rng(seed);
  for (long r = 0; r < runs; ++r) {
    std::vector<uint8_t> d = corpus[rng() % corpus.size()];
    Mutate(d, rng);
    LLVMFuzzerTestOneInput(d.data(), d.size());
  }
  std::printf("%ld runs over %zu corpus files: no crash\n", runs, corpus.size());
  return 0;
}
