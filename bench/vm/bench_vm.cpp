// bench-vm: compiled scripts against the same loops in Lua 5.4 (global variables, the same
// arithmetic), each pair measured in the same run, a million iterations each:
//   arithmetic: a LET with integer arithmetic and an array access plus a LET counting the loop;
//   calls: a subroutine call with two parameters and a returned value added up;
//   text: joining two short texts into a variable and comparing the result with a third.
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../../tests/support/game_builder.h"
#include "common/sjis.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

using namespace vt;
using namespace vt::test;

namespace {

constexpr int64_t kIterations = 1000000;

// Loads the game, runs its first frame (the whole loop) and returns the processor time it took,
// as Lua's os.clock measures it, so other work on the machine counts for neither side.
// `result` reads the checksum variable afterwards.
double RunGame(Game& g, int checksum_var, int checksum_elements, int64_t& checksum) {
  HeadlessHost host;
  host.dialogs().SetQuiet(true);
  Engine e(host);
  g.Install(e);
  if (LoadScriptSystem(e) != 0) {
    std::fprintf(stderr, "load failed: %s\n", SjisToUtf8Lossy(e.errors.last_text).c_str());
    std::exit(1);
  }
  std::clock_t t0 = std::clock();
  RunScriptThreads(e);
  std::clock_t t1 = std::clock();
  if (e.life.quit_flag) {
    std::fprintf(stderr, "script failed (error %d): %s\n",
                 e.errors.history.empty() ? 0 : int(e.errors.history.back().first),
                 SjisToUtf8Lossy(e.errors.last_text).c_str());
    std::exit(1);
  }
  checksum = 0;
  for (int k = 0; k < checksum_elements; ++k) checksum += GetIntElement(e, checksum_var, k);
  return double(t1 - t0) / CLOCKS_PER_SEC;
}

double VmArithmetic(int64_t& checksum) {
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
  return RunGame(g, kArr, 100, checksum);
}

double VmCalls(int64_t& checksum) {
  Game g;
  const int kSum = 1000, kI = 1001;
  g.Int(kSum, 0);
  g.Int(kI, 1);
  // result_int[1] and param_int[1..2] are system values 54 and 50, declared as a game does.
  g.Int(50, 0, {11});
  g.Int(54, 0, {11});
  g.main() = {
      Ins{kCmdLoop, {A(0, I(kIterations)), Target(1, 4)}},
      Ins{kCmdCall, {Text(kCallLabelArg, S("add")), A(kCallIntArg, H(kI)), A(kCallIntArg + 1, I(3))}},
      Let(H(kSum), At(54, {I(1)}), kAssignAdd),
      Let(H(kI), I(1), kAssignAdd),
      Ins{kCmdLoopEnd, {}},
      Wait(1000000),
      Ins{kCmdReturn, {A(kReturnIntArg, At(50, {I(1)}) + At(50, {I(2)}) + Op('+'))}}};
  g.labels.push_back({kSystemStartLabel, 0});
  g.labels.push_back({"add", 6});
  return RunGame(g, kSum, 1, checksum);
}

double VmText(int64_t& checksum) {
  Game g;
  const int kCount = 1000, kS = 1001, kT = 1002;
  g.Int(kCount, 0);
  g.Str(kS, "ab");
  g.Str(kT, "");
  g.main() = {
      Ins{kCmdLoop, {A(0, I(kIterations)), Target(1, 3)}},
      Let(H(kT), H(kS) + S("cd") + Op('+'), kAssignSet, kExprTextInteger),
      Let(H(kCount), H(kT) + S("abcd") + Op('='), kAssignAdd),
      Ins{kCmdLoopEnd, {}},
      Wait(1000000)};
  g.labels.push_back({kSystemStartLabel, 0});
  return RunGame(g, kCount, 1, checksum);
}

// Runs `body` in Lua between two os.clock readings; the script prints the checksum `sum`.
double RunLua(const std::string& setup, const std::string& body, int64_t& checksum) {
  std::string script = setup + " local t0 = os.clock() " + body +
                       " local t1 = os.clock() print(string.format('%.9f %d', t1 - t0, sum))";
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

const std::string kN = std::to_string(kIterations);

double LuaArithmetic(int64_t& checksum) {
  return RunLua("arr = {} for k = 0, 99 do arr[k] = 0 end i = 1",
                "while i <= " + kN + " do arr[i % 100] = arr[i % 100] + i * 3 + 7 i = i + 1 end "
                "sum = 0 for k = 0, 99 do sum = sum + arr[k] end",
                checksum);
}

double LuaCalls(int64_t& checksum) {
  return RunLua("function add(a, b) return a + b end sum = 0 i = 1",
                "while i <= " + kN + " do sum = sum + add(i, 3) i = i + 1 end", checksum);
}

double LuaText(int64_t& checksum) {
  return RunLua("sum = 0 s = 'ab' t = ''",
                "for k = 1, " + kN + " do t = s .. 'cd' if t == 'abcd' then sum = sum + 1 end end",
                checksum);
}

struct Pair {
  const char* name;
  double (*vm)(int64_t&);
  double (*lua)(int64_t&);
};

// Best of three rounds on each side; the ratio of iterations per second, ours over Lua's.
double Compare(const Pair& pair, bool verbose) {
  int64_t vm_sum = 0, lua_sum = 0;
  double vm_best = 1e9, lua_best = 1e9;
  for (int round = 0; round < 3; ++round) {
    double v = pair.vm(vm_sum);
    double l = pair.lua(lua_sum);
    if (v < vm_best) vm_best = v;
    if (l >= 0 && l < lua_best) lua_best = l;
  }
  if (lua_best >= 1e9) {
    std::printf("lua5.4 did not run\n");
    std::exit(1);
  }
  if (vm_sum != lua_sum)
    std::printf("%s: checksums differ: vm %lld, lua %lld\n", pair.name, (long long)vm_sum,
                (long long)lua_sum);
  double vm_rate = double(kIterations) / vm_best, lua_rate = double(kIterations) / lua_best;
  if (verbose) {
    std::printf("vm:  %.0f iterations/s (%.3f s for %lld)\n", vm_rate, vm_best, (long long)kIterations);
    std::printf("lua: %.0f iterations/s (%.3f s for %lld)\n", lua_rate, lua_best, (long long)kIterations);
  }
  return vm_rate / lua_rate;
}

}  // namespace

// With a loop's name as argument only that loop runs (and only our side), for profiling.
int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string only = argv[1];
    int64_t sum = 0;
    double secs = only == "calls" ? VmCalls(sum) : only == "text" ? VmText(sum)
                : only == "arithmetic" ? VmArithmetic(sum) : -1;
    if (secs < 0) {
      std::fprintf(stderr, "usage: bench-vm [calls|text|arithmetic]\n");
      return 2;
    }
    std::printf("%s: %.3f s for %lld iterations (checksum %lld)\n", only.c_str(), secs,
                (long long)kIterations, (long long)sum);
    return 0;
  }
  double calls = Compare({"calls", VmCalls, LuaCalls}, false);
  double text = Compare({"text", VmText, LuaText}, false);
  double arithmetic = Compare({"arithmetic", VmArithmetic, LuaArithmetic}, true);
  std::printf("calls vm/lua ratio: %.2f\n", calls);
  std::printf("text vm/lua ratio: %.2f\n", text);
  std::printf("vm/lua ratio: %.2f\n", arithmetic);
  return 0;
}
