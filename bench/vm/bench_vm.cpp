// bench-vm: a compiled script running a loop of a million iterations, each a LET with integer
// arithmetic and an array access plus a LET counting the loop, against the same loop in Lua 5.4
// (global variables, the same arithmetic) measured in the same run.
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../../tests/vm/game_builder.h"
#include "common/sjis.h"

using namespace vt;
using namespace vt::test;

namespace {

constexpr int64_t kIterations = 1000000;

double RunVm(int64_t& checksum) {
  HeadlessHost host;
  host.SetQuiet(true);
  Engine e(host);
  Game g;
  const int kArr = 1000, kI = 1001;
  g.Int(kArr, 0, {100});
  g.Int(kI, 1);
  Code slot = At(kArr, {H(kI) + I(100) + Op('%')});
  g.main() = {
      Ins{kCmdLoop, {A(0, I(kIterations)), Target(1, 3)}},
      Let(slot, slot + H(kI) + I(3) + Op('*') + Op('+') + I(7) + Op('+')),
      Let(H(kI), I(1), kAssignAdd),
      Ins{kCmdLoopEnd, {}},
      Wait(1000000)};
  g.labels.push_back({kSystemStartLabel, 0});
  g.Install(e);
  if (LoadScriptSystem(e) != 0) {
    std::fprintf(stderr, "load failed: %s\n", SjisToUtf8Lossy(e.errors.last_text).c_str());
    std::exit(1);
  }
  // Processor time, as Lua's os.clock measures it, so other work on the machine counts for
  // neither side.
  std::clock_t t0 = std::clock();
  RunScriptThreads(e);
  std::clock_t t1 = std::clock();
  if (e.life.quit_flag) {
    std::fprintf(stderr, "script failed: %s\n", SjisToUtf8Lossy(e.errors.last_text).c_str());
    std::exit(1);
  }
  checksum = 0;
  for (int k = 0; k < 100; ++k) checksum += GetIntElement(e, kArr, k);
  return double(t1 - t0) / CLOCKS_PER_SEC;
}

double RunLua(int64_t& checksum) {
  std::string script =
      "arr = {} for k = 0, 99 do arr[k] = 0 end "
      "i = 1 "
      "local t0 = os.clock() "
      "while i <= " + std::to_string(kIterations) + " do "
      "  arr[i % 100] = arr[i % 100] + i * 3 + 7 "
      "  i = i + 1 "
      "end "
      "local t1 = os.clock() "
      "local sum = 0 for k = 0, 99 do sum = sum + arr[k] end "
      "print(string.format('%.9f %d', t1 - t0, sum))";
  std::string cmd = "lua5.4 -e \"" + script + "\"";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  double secs = -1;
  long long sum = 0;
  if (std::fscanf(p, "%lf %lld", &secs, &sum) != 2) secs = -1;
  pclose(p);
  checksum = sum;
  return secs;
}

}  // namespace

int main() {
  int64_t vm_sum = 0, lua_sum = 0;
  double vm_best = 1e9, lua_best = 1e9;
  for (int round = 0; round < 3; ++round) {
    double v = RunVm(vm_sum);
    double l = RunLua(lua_sum);
    if (v < vm_best) vm_best = v;
    if (l >= 0 && l < lua_best) lua_best = l;
  }
  if (lua_best >= 1e9) {
    std::printf("lua5.4 did not run\n");
    return 1;
  }
  if (vm_sum != lua_sum) std::printf("checksums differ: vm %lld, lua %lld\n", (long long)vm_sum, (long long)lua_sum);
  double vm_rate = double(kIterations) / vm_best, lua_rate = double(kIterations) / lua_best;
  std::printf("vm:  %.0f iterations/s (%.3f s for %lld)\n", vm_rate, vm_best, (long long)kIterations);
  std::printf("lua: %.0f iterations/s (%.3f s for %lld)\n", lua_rate, lua_best, (long long)kIterations);
  std::printf("vm/lua ratio: %.2f\n", vm_rate / lua_rate);
  return 0;
}
