// End to end: scripts compiled by vtcom run in the headless engine, and the variables they
// computed are read back from the engine afterwards. Expected values are worked out by hand.
#include "core/engine.h"
#include "support/compiled_game.h"
#include "toolchain_fixture.h"
#include "vm/variables.h"

namespace vt::vtcom::test {
namespace {

// Compiles scripts into a game, runs it headless and reads script variables back. The helpers add
// 1000 to the index they are given, which is the number the compiler gives the first declared
// variable, so Int(0) reads the first global a script declares.
struct EndToEnd : CompiledGame {
  // Compiles the scripts and runs the game for `frames` frames, which must end it.
  void Run(const std::vector<std::pair<std::string, std::string>>& scripts, int frames = 10) {
    // Status 3 is what a headless run returns when it reaches its frame limit, and the idle loop
    // appended to each script makes that happen. A script error ends the run with another status,
    // and the streamed error code and text then show why.
    const int status = RunScripts(scripts, frames);
    // An ASSERT in a void helper returns only from Run, not from the calling test, so the test
    // body still goes on to its checks.
    ASSERT_TRUE(engine);
    EXPECT_EQ(status, 3) << engine->errors.last_code << " " << engine->errors.last_text;
  }
  // Elements of a multi-dimensional array are flattened row-major: m[2][3] of m[3][4] is element 2
  // * 4 + 3 = 11.
  int64_t Int(int var, int element = 0) { return GetIntElement(*engine, 1000 + var, element); }
  double Real(int var, int element = 0) { return GetRealElement(*engine, 1000 + var, element); }
  std::string Text(int var, int element = 0) {
    const char* t = GetTextElement(*engine, 1000 + var, element);
    // A missing text reads as "<null>", so comparisons fail with a readable value instead of
    // building a string from a null pointer.
    return t ? t : "<null>";
  }
};

TEST_F(EndToEnd, ExpressionsFollowTheLanguageRules) {
  Run({{"main.vts",
        "global int i[12]\n"           // 0
        "global real r[4]\n"           // 1
        "global text t[6]\n"           // 2
        "label SYSTEM_START\n"
        "i[0] = 1 + 2 * 3 - (4 - 6) * 2\n"   // 11
        "i[1] = -7 / 2\n"                    // -3
        "i[2] = -7 % 2\n"                    // -1
        "i[3] = 7 / 0 + 7 % 0\n"             // 0
        "i[4] = 6 & 3 | 8 ^ 1\n"             // (6&3)|(8^1) = 2|9 = 11
        "i[5] = 3 < 4 && 4 >= 4 || 0\n"      // 1
        "i[6] = !5 + !0\n"                   // 1
        "i[7] = 7.9\n"                       // truncated: 7
        "i[8] = int(\"0x1F\") + int('12')\n" // 43
        "i[9] = \"abc\" == 'abc'\n"          // 1
        "i[10] = 5 / 2 * 2.0\n"              // real context: 5.0
        "i[11] = 0x7FFFFFFFFFFFFFFF + 1 < 0\n"  // wraps: 1
        "r[0] = 7 / 2\n"                     // assigned to a real: computed in reals: 3.5
        "r[1] = 1.5 * 4 + $pi - $pi\n"       // 6
        "r[2] = real(\"2.25\") * 2\n"        // 4.5
        "r[3] = 7.5 / 0\n"                   // 0
        "t[0] = \"a\" + 'b' + \"\\\"c\\\"\"\n"  // a b "c"
        "t[1] = str(12) + str(-3)\n"         // 12-3
        "t[2] = str(2.5)\n"                  // 2.500000
        "t[3] = 'tab\\there\\\\'\n"          // tab<TAB>here\ .
        "t[4] = \"日本語\" + str(1)\n"
        "t[5] = \"x\"\n"
        "t[5] += \"y\"\n" +
            std::string(kIdleLoop)}});
  // 1 + 6 - (-2) * 2 = 11. Division truncates toward zero, so -7 / 2 is -3, and -7 % 2 keeps the
  // dividend's sign as -1.
  EXPECT_EQ(Int(0, 0), 11);
  EXPECT_EQ(Int(0, 1), -3);
  EXPECT_EQ(Int(0, 2), -1);
  // Division and modulo by zero both give 0 instead of stopping the script; r[3] shows the same
  // for reals.
  EXPECT_EQ(Int(0, 3), 0);
  EXPECT_EQ(Int(0, 4), 11);
  EXPECT_EQ(Int(0, 5), 1);
  EXPECT_EQ(Int(0, 6), 1);
  EXPECT_EQ(Int(0, 7), 7);
  EXPECT_EQ(Int(0, 8), 43);
  EXPECT_EQ(Int(0, 9), 1);
  // The 2.0 makes the whole expression computed in reals: 5 / 2 * 2.0 = 5.0, not 2 * 2 = 4, and
  // only the result is stored as an integer.
  EXPECT_EQ(Int(0, 10), 5);
  EXPECT_EQ(Int(0, 11), 1);
  EXPECT_DOUBLE_EQ(Real(1, 0), 3.5);
  EXPECT_DOUBLE_EQ(Real(1, 1), 6.0);
  EXPECT_DOUBLE_EQ(Real(1, 2), 4.5);
  EXPECT_DOUBLE_EQ(Real(1, 3), 0.0);
  // Escaped double quotes survive as characters, and single- and double-quoted literals join
  // alike.
  EXPECT_EQ(Text(2, 0), "ab\"c\"");
  EXPECT_EQ(Text(2, 1), "12-3");
  EXPECT_EQ(Text(2, 2), "2.500000");
  EXPECT_EQ(Text(2, 3), "tab\there\\");
  // The expected bytes are not the UTF-8 of the source literal: the text reaches the engine
  // converted to its own byte encoding, and str(1) then appends a plain 1.
  EXPECT_EQ(Text(2, 4), "\x93\xfa\x96\x7b\x8c\xea" "1");
  EXPECT_EQ(Text(2, 5), "xy");
}

TEST_F(EndToEnd, VariablesArraysAndAssignmentOperators) {
  Run({{"main.vts",
        "global int g = 3 * 4\n"          // 0
        "global real h = -2.5\n"          // 1
        "global text s = 'init'\n"        // 2
        "global int m[3][4] = 7\n"        // 3
        "global int ops[9] = 10\n"        // 4
        "global int list[2] = 1\n"        // 5
        "global int seen\n"               // 6
        "global int e8[2][2][2][2][2][2][2][3] = 1\n"  // 7: eight dimensions
        "label SYSTEM_START\n"
        "e8[1][1][1][1][1][1][1][2] = e8[0][0][0][0][0][0][0][0] + 4\n"
        "m[2][3] = m[0][0] + 1\n"
        "m[1, 2] = 5\n"
        "ops[0] = 3\nops[1] += 3\nops[2] -= 3\nops[3] *= 3\nops[4] /= 3\nops[5] %= 3\nops[6] &= 3\n"
        "ops[7] |= 3\nops[8] ^= 3\n"
        "dim list[5] = 9\n"
        "seen = m[2][3] * 100 + m[1][2]\n" +
            std::string(kIdleLoop)}});
  EXPECT_EQ(Int(0), 12);
  EXPECT_DOUBLE_EQ(Real(1), -2.5);
  EXPECT_EQ(Text(2), "init");
  // m[2][3] is flattened index 11 and holds m[0][0] + 1 = 8, while untouched elements keep the
  // declared 7.
  EXPECT_EQ(Int(3, 2 * 4 + 3), 8);
  EXPECT_EQ(Int(3, 0), 7);
  // Each ops element starts at 10, giving = 3 → 3, 10 + 3 = 13, 10 - 3 = 7, 10 * 3 = 30, 10 / 3 =
  // 3, 10 % 3 = 1, 10 & 3 = 2, 10 | 3 = 11, 10 ^ 3 = 9.
  std::vector<int64_t> want = {3, 13, 7, 30, 3, 1, 2, 11, 9};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(Int(4, k), want[size_t(k)]) << k;
  // dim resized list from 2 to 5 elements, and element 4 holds the 9 it was given.
  EXPECT_EQ(Int(5, 4), 9);
  // 805 = 8 * 100 + 5 shows that m[1, 2] and m[1][2] name the same element.
  EXPECT_EQ(Int(6), 805);
  EXPECT_EQ(Int(7, 383), 5);  // the last of 2^7 * 3 elements
  // Element 382 is the one before the assigned element and keeps the default 1.
  EXPECT_EQ(Int(7, 382), 1);
}

TEST_F(EndToEnd, ConditionsAndLoops) {
  Run({{"main.vts",
        "global int r[8]\n"
        "global int i\n"
        "global int j\n"
        "label SYSTEM_START\n"
        // if / elif / else: each branch once
        "repeat 4 {\n"
        "  if $loop_count == 1 {\n    r[0] += 1\n  } elif $loop_count == 2 {\n    r[0] += 10\n"
        "  } else if $loop_count == 3 {\n    r[0] += 100\n  } else {\n    r[0] += 1000\n  }\n"
        "}\n"
        // while with continue and break
        "i = 0\n"
        "while i < 100 {\n  i += 1\n  if i % 2 == 0 { continue }\n  if i > 9 { break }\n  r[1] += i\n}\n"  // 1+3+5+7+9 = 25
        // repeat counts and zero
        "repeat 5 { r[2] += $loop_count }\n"        // 15
        "repeat 0 { r[2] += 1000 }\n"
        // nested loops with break 2 and continue 2
        "i = 0\n"
        "loop {\n  i += 1\n  if i > 4 { break }\n  j = 0\n  while j < 10 {\n    j += 1\n"
        "    if j == 3 { continue 2 }\n    r[3] += 1\n  }\n}\n"                // r[3] = 2 per pass * 4 = 8
        "repeat 3 {\n  repeat 3 {\n    if $loop_count == 2 { break 2 }\n    r[4] += 1\n  }\n  r[4] += 100\n}\n"  // 1
        "r[5] = 1\n"
        "if 0 { r[5] = 2 }\n" +
            std::string(kIdleLoop)}});
  // 1111 holds only if each of the four branches ran exactly once as $loop_count went from 1 to 4;
  // r is the first declared variable, number 1000.
  EXPECT_EQ(GetIntElement(*engine, 1000, 0), 1111);
  EXPECT_EQ(GetIntElement(*engine, 1000, 1), 25);
  // 15 = 1 + 2 + 3 + 4 + 5 shows that $loop_count counts from 1, and that repeat 0 never ran its
  // body.
  EXPECT_EQ(GetIntElement(*engine, 1000, 2), 15);
  // continue 2 resumes the outer loop when j == 3, so only j = 1 and j = 2 count: 2 per pass times
  // 4 passes.
  EXPECT_EQ(GetIntElement(*engine, 1000, 3), 8);
  // break 2 at the inner loop's second pass leaves both repeats, so r[4] got 1 and the outer +=
  // 100 never ran.
  EXPECT_EQ(GetIntElement(*engine, 1000, 4), 1);
  EXPECT_EQ(GetIntElement(*engine, 1000, 5), 1);
}

TEST_F(EndToEnd, CallsJumpsLabelsAndScripts) {
  Run({{"main.vts",
        "global int a\n"                 // 0
        "global real b\n"                // 1
        "global text c\n"                // 2
        "global int given\n"             // 3
        "global int reached\n"           // 4
        "global int exists[2]\n"         // 5
        "label SYSTEM_START\n"
        "call twice(21, 0.25, \"x\")\n"
        "a = $result_int[1]\n"
        "b = $result_real[2]\n"
        "c = $result_text[3]\n"
        "call (\"tw\" + \"ice\")(1)\n"
        "given = $result_given[1] * 10 + $result_given[2]\n"
        "goto (\"far\" + \"away\")\n"
        "reached = 99\n"
        "label back\n"
        "label_exists label: \"farawa\" + \"y\", result: exists[0], go\n"
        "label_exists label: \"nowhere\", result: exists[1], go\n" +
            std::string(kIdleLoop)},
       {"lib.vts",
        "local int calls\n"
        "label twice\n"
        "calls += 1\n"
        "return $param_int[1] * 2, $param_real[2] * 2, $param_text[3] + str(calls)\n"
        "label faraway\n"
        "reached += 1\n"
        "goto back\n"}});
  // The first call of twice returns 21 * 2, 0.25 * 2, and "x" plus calls; the script-local counter
  // makes that last value 1.
  EXPECT_EQ(Int(0), 42);
  EXPECT_DOUBLE_EQ(Real(1), 0.5);
  EXPECT_EQ(Text(2), "x1");
  // 11 means $result_given[1] and $result_given[2] both read 1 after the call through a computed
  // name.
  EXPECT_EQ(Int(3), 11);
  // The computed goto skipped reached = 99, and faraway added 1 to the 0 before jumping back.
  EXPECT_EQ(Int(4), 1);
  // label_exists wrote 1 for the computed "faraway" and 0 for a label that no script declares.
  EXPECT_EQ(Int(5, 0), 1);
  EXPECT_EQ(Int(5, 1), 0);
}

TEST_F(EndToEnd, ReturnFromInsideBlocksRestoresTheDepths) {
  // Each call returns from inside a while, a repeat and an if; without restoring the depths
  // the 64th call would overflow the block stack.
  Run({{"main.vts",
        "global int total\n"
        "global int depth\n"
        "label SYSTEM_START\n"
        "repeat 100 {\n  call find($loop_count)\n  total += $result_int[1]\n}\n"
        "thread_info result: depth, block_depth\n" +
            std::string(kIdleLoop) +
            "label find\n"
            "while 1 {\n  repeat 3 {\n    if $loop_count == 2 {\n      return $param_int[1]\n    }\n  }\n}\n"}});
  // 5050 = 1 + 2 + ... + 100, because each call returned its own argument.
  EXPECT_EQ(Int(0), 5050);
  // A block depth of 0 after 100 returns from inside three nested blocks shows that each return
  // popped them.
  EXPECT_EQ(Int(1), 0);
}

TEST_F(EndToEnd, WaitsAndThreads) {
  Run({{"main.vts",
        "global int ticks\n"
        "global int worker_runs\n"
        "global int arg\n"
        "label SYSTEM_START\n"
        "thread path: \"worker\", label: \"work\", int1: 5\n"
        "repeat 3 {\n  wait frames: 2\n  ticks += 1\n}\n" +
            std::string(kIdleLoop) +
            "label work\n"
            "arg = $thread_int[1]\n"
            "loop {\n  worker_runs += 1\n  if worker_runs == 4 { return }\n  wait frames: 1\n}\n"}},
      20);
  // Three waits of two frames each fit in the 20 frames. The worker returned on its fourth pass,
  // and int1 reached it as $thread_int[1].
  EXPECT_EQ(Int(0), 3);
  EXPECT_EQ(Int(1), 4);
  EXPECT_EQ(Int(2), 5);
}

TEST_F(EndToEnd, VariableCommandsTakeTheirVariablesByReference) {
  Run({{"main.vts",
        "global text s = \"hello\"\n"   // 0
        "global text part\n"              // 1
        "global int info[5]\n"            // 2
        "global int arr[5]\n"             // 3
        "global int line\n"               // 4
        "label SYSTEM_START\n"
        "var_edit source: s, dest: part, take_chars, first: 2, count: 3\n"
        "var_info source: s, result: info[0], length\n"
        "var_edit source: arr, size += 3\n"
        "var_info source: arr, result: info[1], dim1\n"
        "arr[6] = 42\n"
        "var_info source: arr, result: info[2], search, find_int: 42\n"
        "var_info source: part, result: info[3], type\n"
        "thread_info result: line, line\n" +
            std::string(kIdleLoop)}});
  // first counts from 1, so three characters from the second character of "hello" give "ell".
  EXPECT_EQ(Text(1), "ell");
  EXPECT_EQ(Int(2, 0), 5);
  // size += 3 grew arr from 5 to 8 elements, which is what lets arr[6] = 42 be stored.
  EXPECT_EQ(Int(2, 1), 8);
  // The search reports 6, the element index where 42 sits.
  EXPECT_EQ(Int(2, 2), 6);
  EXPECT_EQ(Int(2, 3), 3);
  // 14 is the line of the thread_info statement itself in main.vts, counted from 1.
  EXPECT_EQ(Int(4), 14);
}

}  // namespace
}  // namespace vt::vtcom::test
