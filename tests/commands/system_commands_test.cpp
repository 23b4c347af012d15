// END_ENGINE, FRAME_RATE, MATH and DEPTH_PROJECTION run from compiled scripts, and the numbered
// system values read against the engine's own records and the headless virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ctime>

#include "commands/system_commands.h"
#include "core/engine.h"
#include "platform/headless/headless_host.h"
#include "platform/system_desktop.h"
#include "support/compiled_game.h"
#include "vm/system_value_table.h"
#include "vm/system_values.h"
#include "vm/variables.h"

namespace vt {
namespace {

// A headless host that records the programs the engine starts instead of starting them (a
// restart would otherwise start the test binary again).
struct RecordingDesktop : SystemDesktop {
  // Holds one copy of each argument vector passed to StartProcess, in call order, so a test can
  // count restarts and inspect their command lines.
  std::vector<std::vector<std::string>> started;
  // Returns true without launching anything, so the engine treats the restart as having started
  // and carries on to a normal exit.
  bool StartProcess(const std::vector<std::string>& argv) override {
    started.push_back(argv);
    return true;
  }
};
struct RecordingHost : HeadlessHost {
  // Bound when the host is built to the desktop that Replace installs in it, so the engine's
  // process starts land in this object's started list.
  RecordingDesktop& programs = Replace<RecordingDesktop>();
};

struct SystemCommands : CompiledGame {
  // Script globals are numbered from 1000 in declaration order, so Int(0) reads the first declared
  // global, Int(1) the second, and element picks the array entry.
  int64_t Int(int var, int element = 0) { return GetIntElement(*engine, 1000 + var, element); }
  double Real(int var, int element = 0) { return GetRealElement(*engine, 1000 + var, element); }
  std::string Text(int var, int element = 0) {
    // A text element can come back null; it is mapped to "<null>" so a comparison fails with a
    // readable value instead of building a string from a null pointer.
    const char* t = GetTextElement(*engine, 1000 + var, element);
    return t ? t : "<null>";
  }
};

// ---- END_ENGINE -------------------------------------------------------------------------------

TEST_F(SystemCommands, EndEngineAsTheLastCommandEndsTheRunWithStatusZero) {
  // No idle loop after it: the script would otherwise run past its last instruction.
  EXPECT_EQ(RunScripts({{"main.vts", "global int after\nlabel SYSTEM_START\nend_engine\nafter = 1\n"}}, 100), 0);
  EXPECT_EQ(Int(0), 0) << "no instruction runs after END_ENGINE";
  // Ending through END_ENGINE is told apart from running into the 100-frame limit passed to
  // RunScripts.
  EXPECT_FALSE(engine->life.frame_limit_reached);
  // A plain END_ENGINE with no restart operand leaves the restart request at zero.
  EXPECT_EQ(engine->life.restart_requested, 0);
}

TEST_F(SystemCommands, EndEngineWithRestartStartsTheEngineAgainAfterShutdown) {
  RecordingHost rec;
  rec.dialogs().SetQuiet(true);
  // Builds a compiled game on disk and drives the full process entry point, because the restart
  // only happens after the engine shuts down.
  ASSERT_TRUE(WriteCompiledGame(dir.path(), {{"main.vts", "label SYSTEM_START\nend_engine restart: 257\n"}}, project));
  Engine e(rec);
  std::string error;
  ASSERT_TRUE(ParseCommandLine(e, {"veltan", "--headless", "--game", dir.path(), "--max-frames", "50"}, error));
  EXPECT_EQ(RunEngineProcess(e), 0);
  // Only the low byte of the operand is kept: 257 is 0x101, giving 1.
  EXPECT_EQ(e.life.restart_requested, 1) << "the low byte of 257";
  ASSERT_EQ(rec.programs.started.size(), 1u);
  // The relaunch uses a six-entry argument vector, the same count as the command line given to
  // ParseCommandLine, with "--game" at index 2 in both.
  ASSERT_EQ(rec.programs.started[0].size(), 6u);
  EXPECT_EQ(rec.programs.started[0][2], "--game");

  // A restart value whose low byte is 0 does not restart.
  RecordingHost rec2;
  rec2.dialogs().SetQuiet(true);
  // Rewrites the same game directory with 256 (0x100), whose low byte is 0.
  ASSERT_TRUE(WriteCompiledGame(dir.path(), {{"main.vts", "label SYSTEM_START\nend_engine restart: 256\n"}}, project));
  Engine e2(rec2);
  // No frame limit is passed here, so the run ends only through END_ENGINE.
  ASSERT_TRUE(ParseCommandLine(e2, {"veltan", "--headless", "--game", dir.path()}, error));
  EXPECT_EQ(RunEngineProcess(e2), 0);
  EXPECT_TRUE(rec2.programs.started.empty());
}

// ---- FRAME_RATE -------------------------------------------------------------------------------

TEST_F(SystemCommands, FrameRateSetsTheClockAndRestartsTheCounters) {
  // Two frames pass at the starting rate before FRAME_RATE runs, then the remaining frames run at
  // 20 a second under the limit of 6.
  ASSERT_EQ(RunProgram("", "wait frames: 2\nframe_rate fps: 20, skip: 0\n", 6), 3);
  const FrameClock& c = engine->windows.clock;
  EXPECT_EQ(c.frames_per_second, 20);
  // A skip of 0 is stored as given.
  EXPECT_EQ(c.frame_skip, 0);
  // Three frames at 60 a second, then three at 20: the virtual clock shows the change.
  EXPECT_GE(host.clock().NowMs(), 1000u + 2 * 16 + 3 * 50 - 1);
}

// ---- MATH -------------------------------------------------------------------------------------

TEST_F(SystemCommands, MathSelectorsAtTheirSpecialPoints) {
  // Three globals, so Real(0), Int(1) and Text(2) address them through the fixture's 1000 offset.
  const char* decl =
      "global real r[16]\n"  // 1000
      "global int i[8]\n"    // 1001
      "global text t\n";     // 1002
  ASSERT_EQ(RunProgram(decl,
                       "math result: r[0], a: 0, sin\n"
                       "math result: r[1], a: 0, cos\n"
                       "math result: r[2], a: 1, acos\n"
                       "math result: r[3], a: 1, asin\n"
                       "math result: r[4], a: 0.5, sinh\n"
                       "math result: r[5], a: 0, cosh\n"
                       "math result: r[6], a: 0.5, tanh\n"
                       "math result: r[7], a: 1, b: -1, atan2\n"
                       "math result: r[8], a: 1, tan\n"
                       "math result: r[9], a: 1, atan\n"
                       "math result: r[10], a: 1, exp\n"
                       "math result: r[11], a: 1, log\n"
                       "math result: r[12], a: 1000, log10\n"
                       "math result: r[13], a: 2, b: 0.5, pow\n"
                       "math result: r[14], a: -2.5, abs\n"
                       "math result: r[15], a: 0.5, sin\n"
                       "math result: i[0], a: -7, abs\n"
                       "math result: i[1], a: 2.75, convert\n"
                       "math result: i[2], text: \"abc\", crc32\n"
                       "math result: t, a: 42, convert\n"
                       "math result: i[3], a: 2, b: 10, pow\n"
                       "math result: i[4], a: -9223372036854775807 - 1, abs\n"),
            3);
  // Expected values in selector order, for example acos(1) = 0, asin(1) = pi/2, atan2(1, -1) =
  // 3pi/4 with a as the first argument, log10(1000) = 3 and pow(2, 0.5) = sqrt 2.
  const double want[] = {0.0, 1.0, 0.0, M_PI / 2, std::sinh(0.5), 1.0, std::tanh(0.5), 3 * M_PI / 4,
                         std::tan(1.0), M_PI / 4, M_E, 0.0, 3.0, std::sqrt(2.0), 2.5, std::sin(0.5)};
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(Real(0, k), want[k], 1e-12) << "r[" << k << "]";
  EXPECT_EQ(Int(1, 0), 7);
  // 2.75 gives 2, so the fraction is dropped rather than rounded up to 3.
  EXPECT_EQ(Int(1, 1), 2) << "a real converted to an integer output";
  EXPECT_EQ(Int(1, 2), 0x352441C2) << "CRC-32 of \"abc\", unsigned";
  EXPECT_EQ(Text(2), "42");
  // An integer result of pow is exact: 2 to the 10th is 1024.
  EXPECT_EQ(Int(1, 3), 1024);
  // The operand is written as a subtraction because 9223372036854775808 itself does not fit in a
  // signed 64-bit literal.
  EXPECT_EQ(Int(1, 4), INT64_MIN) << "the most negative integer has no magnitude to give";
}

TEST_F(SystemCommands, MathTakesTheFirstSelectorInItsOrderOfPrecedence) {
  // Each line names several selectors; the winner is the first of: sin cos acos asin sinh cosh
  // tanh atan2 ... abs exp log10 pow random crc32.
  ASSERT_EQ(RunProgram("global real r[6]\n",
                       "math result: r[0], a: 0, cos, sin\n"         // sin
                       "math result: r[1], a: 1, asin, acos\n"       // acos
                       "math result: r[2], a: 0, tanh, cosh\n"       // cosh
                       "math result: r[3], a: -2, b: 3, pow, abs\n"  // abs
                       "math result: r[4], a: 2, b: 3, random, pow, log10\n"  // log10
                       "math result: r[5], a: 0, b: 1, atan2, exp\n"),        // atan2
            3);
  // cos(0) would give 1; the 0 shows that sin was chosen.
  EXPECT_DOUBLE_EQ(Real(0, 0), 0.0);
  // asin(1) would be pi/2; acos(1) = 0 shows acos won.
  EXPECT_DOUBLE_EQ(Real(0, 1), 0.0);
  // tanh(0) would be 0; cosh(0) = 1.
  EXPECT_DOUBLE_EQ(Real(0, 2), 1.0);
  // pow(-2, 3) would give -8; abs(-2) gives 2.
  EXPECT_DOUBLE_EQ(Real(0, 3), 2.0);
  // random would give an integer and pow(2, 3) would give 8; log10(2) shows log10 outranks both.
  EXPECT_NEAR(Real(0, 4), std::log10(2.0), 1e-15);
  // exp(0) would be 1; atan2(0, 1) = 0.
  EXPECT_DOUBLE_EQ(Real(0, 5), 0.0);
}

TEST_F(SystemCommands, RandomStaysInItsRangeWithTheOperandsEitherWayRound) {
  // $loop_count starts at 1, so the two statements fill r[0..199] and r[200..399] without overlap.
  ASSERT_EQ(RunProgram("global int r[400]\n",
                       "repeat 200 {\n"
                       "  math result: r[$loop_count - 1], a: 5, b: 3, random\n"
                       "  math result: r[$loop_count + 199], a: -2, b: -2, random\n"
                       "}\n"),
            3);
  // One flag for each of 3, 4 and 5, indexed by value minus 3.
  bool seen[3] = {};
  for (int k = 0; k < 200; ++k) {
    int64_t v = Int(0, k);
    ASSERT_GE(v, 3);
    ASSERT_LE(v, 5);
    seen[v - 3] = true;
    // With both operands -2 the range holds one value, so every draw is -2.
    EXPECT_EQ(Int(0, 200 + k), -2);
  }
  // A range of three values missing one of them in 200 draws would suggest the ends are excluded.
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << "every value of 3..5 comes up in 200 draws";
}

TEST(RandomInRange, CoversTheWholeIntegerRangeWithoutOverflow) {
  // The span of the full range is 2 to the 64th, so 7 is kept whole and added to the minimum.
  EXPECT_EQ(RandomInRange(7, INT64_MIN, INT64_MAX), INT64_MIN + 7);
  // The operands are reversed and the span is 2: 0xFFFFFFFF is odd, leaving 1, so the result is
  // INT64_MAX - 1 + 1.
  EXPECT_EQ(RandomInRange(0xFFFFFFFFu, INT64_MAX, INT64_MAX - 1), INT64_MAX - 1 + 1);
  // Span 3: 10 mod 3 is 1, giving 4.
  EXPECT_EQ(RandomInRange(10, 3, 5), 3 + 10 % 3);
  // Swapping the bounds gives the same 4, so the order of the operands does not matter.
  EXPECT_EQ(RandomInRange(10, 5, 3), 3 + 10 % 3);
}

// ---- DEPTH_PROJECTION -------------------------------------------------------------------------

// The projection computed here from its definition, for the cases below.
struct Projection { double x, y, w, h; };
// Reference computation of the projection, so the test checks the command against a formula rather
// than against fixed numbers.
Projection Project(const std::vector<int64_t>& I, const std::vector<double>& R) {
  // Indexes past the end of either array read as 0, matching a script that passes shorter arrays.
  auto i = [&](size_t k) { return k < I.size() ? double(I[k]) : 0.0; };
  auto r = [&](size_t k) { return k < R.size() ? R[k] : 0.0; };
  // Scale factor for a depth a: it doubles for every 100 units by which R5 + R27 exceeds a, so a
  // difference of 100 gives 2.
  auto z = [&](double a) { return std::pow(2.0, (r(5) - a + r(27)) / 100); };
  // R20 and R21 are percentages, turned here into fractions.
  double p = r(20) / 100, q = r(21) / 100;
  // A nonzero I7 skips all depth scaling: the position is R13/R14 less the anchor share of the
  // size, and the size is R16 by R17 unchanged.
  if (i(7) != 0) return {r(13) - r(18) * r(16) / 100, r(14) - r(19) * r(17) / 100, r(16), r(17)};
  double z1 = z(r(8)), z2 = z(r(15));
  double x = ((r(6) - r(9)) - r(3) * p) * z1 + r(11) * p + i(5) * 0.5;
  double y = ((r(7) - r(10)) - r(4) * q) * z1 + r(12) * q + i(6) * 0.5;
  // Equal I1 and I2 skip this block, leaving only the first scaled term and the anchor correction
  // below.
  if (i(1) != i(2)) {
    x += r(9) * z1;
    y += r(10) * z1;
    if (i(4) == 0) {
      x += (r(13) * p - r(18)) * z2;
      y += (r(14) * q - r(19)) * z2;
    } else {
      z2 = z(r(24));
      x += ((r(13) + r(22)) * p - r(18) - r(25)) * z2;
      y += ((r(14) + r(23)) * q - r(19) - r(26)) * z2;
    }
  }
  // Anchor correction: with a size of 100 (R16 or R17) it adds nothing.
  x += r(18) * (100 - r(16)) * z2 / 100;
  y += r(19) * (100 - r(17)) * z2 / 100;
  return {x, y, r(16) * z2, r(17) * z2};
}

TEST_F(SystemCommands, DepthProjectionFollowsItsFormulaInEveryBranch) {
  struct Case { const char* name; std::vector<int64_t> I; };
  const Case cases[] = {
      {"fixed (I7)", {0, 0, 0, 0, 0, 3, 5, 1}},
      {"same layer (I1 = I2)", {0, 2, 2, 0, 0, 3, 5, 0}},
      {"different, I4 = 0", {0, 1, 2, 0, 0, 3, 5, 0}},
      {"different, I4 set", {0, 1, 2, 0, 1, 3, -5, 0}},
  };
  // Element k is 10 + 7.5 * (k mod 9) - k, for example R0 = 10 and R5 = 42.5; every value ends in
  // .0 or .5, so to_string's six decimals reproduce it exactly.
  std::vector<double> R(35);
  for (size_t k = 0; k < R.size(); ++k) R[k] = 10.0 + 7.5 * double(k % 9) - double(k);
  std::string init;
  // Only R0..R30 are written, leaving rs[31..34] for the four results.
  for (size_t k = 0; k < 31; ++k) init += "rs[" + std::to_string(k) + "] = " + std::to_string(R[k]) + "\n";
  for (const Case& c : cases) {
    std::string body = init;
    for (size_t k = 0; k < c.I.size(); ++k) body += "is[" + std::to_string(k) + "] = " + std::to_string(c.I[k]) + "\n";
    // Results are written into the same real array at 31..34, after the inputs they are computed
    // from.
    body += "depth_projection ints: is, reals: rs\n";
    // A short real array: only the elements that exist receive results.
    body += "short[0] = 1.5\ndepth_projection ints: is, reals: short\n";
    ASSERT_EQ(RunProgram("global int is[8]\nglobal real rs[35]\nglobal real short[33]\n", body), 3) << c.name;
    // Trimmed to the 31 inputs the script received, so Project sees what the command saw.
    R.resize(31);
    Projection want = Project(c.I, R);
    EXPECT_NEAR(Real(1, 31), want.x, 1e-9) << c.name;
    EXPECT_NEAR(Real(1, 32), want.y, 1e-9) << c.name;
    EXPECT_NEAR(Real(1, 33), want.w, 1e-9) << c.name;
    EXPECT_NEAR(Real(1, 34), want.h, 1e-9) << c.name;
    // The short array holds only 1.5 in element 0, with zeros elsewhere, and its 33 elements reach
    // x and y but not the width and height.
    Projection small = Project(c.I, {1.5});
    EXPECT_NEAR(Real(2, 31), small.x, 1e-9) << c.name;
    EXPECT_NEAR(Real(2, 32), small.y, 1e-9) << c.name;
    // Neither run, including the short array, records an error.
    EXPECT_EQ(engine->errors.history.size(), 0u) << c.name;
  }
}

// ---- REGISTRY_READ ----------------------------------------------------------------------------

TEST_F(SystemCommands, RegistryReadsPresentAndMissingValuesIntoEveryVariableType) {
  // A REGEDIT4 file in the game directory supplies the values read below; "Long" holds 3000
  // characters.
  dir.Write("registry.reg",
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\VtTest\\Game]\n"
            "\"Path\"=\"C:\\\\Games\"\n\"Long\"=\"" + std::string(3000, 'x') + "\"\n");
  // Every element starts non-empty ("old", 7, 2.5), so a result that leaves its target untouched
  // can be told apart from one that clears it.
  ASSERT_EQ(RunProgram("global text t[5] = \"old\"\nglobal int i[2] = 7\nglobal real r[2] = 2.5\n",
                       "registry_read key: \"HKEY_CURRENT_USER\\\\Software\\\\VtTest\\\\Game\", value_name: \"Path\", result: t[0]\n"
                       "registry_read key: \"HKEY_CURRENT_USER\\\\Software\\\\VtTest\\\\Game\", value_name: \"Nope\", result: t[1]\n"
                       "registry_read key: \"HKEY_CURRENT_USER\\\\Software\\\\VtTest\\\\None\", value_name: \"Path\", result: t[2]\n"
                       "registry_read key: \"Software\\\\VtTest\\\\Game\", value_name: \"Path\", result: t[3]\n"
                       "registry_read key: \"HKEY_CURRENT_USER\\\\Software\\\\VtTest\\\\Game\", value_name: \"Long\", result: t[4]\n"
                       "registry_read key: \"HKEY_CURRENT_USER\\\\Software\\\\VtTest\\\\Game\", value_name: \"Path\", result: i[0]\n"
                       "registry_read key: \"HKEY_CURRENT_USER\\\\Software\\\\VtTest\\\\None\", value_name: \"Path\", result: i[1]\n"
                       "registry_read key: \"HKEY_CURRENT_USER\\\\Software\\\\VtTest\\\\Game\", value_name: \"Path\", result: r[0]\n"
                       "registry_read key: \"HKEY_CURRENT_USER\\\\Software\\\\VtTest\\\\Game\", value_name: \"Nope\", result: r[1]\n"),
            3);
  EXPECT_EQ(Text(0, 0), "C:\\Games");
  EXPECT_EQ(Text(0, 1), "") << "a missing value";
  EXPECT_EQ(Text(0, 2), "") << "a missing key";
  EXPECT_EQ(Text(0, 3), "old") << "a path without a root key does nothing";
  // 1023 characters survive, with the last byte of the 1024-byte buffer taken by the terminator.
  EXPECT_EQ(Text(0, 4), std::string(1023, 'x')) << "the value's 1024-byte buffer";
  // A found value does not reach an integer; only a failed read writes 0.
  EXPECT_EQ(Int(1, 0), 7) << "a found value leaves a number unchanged";
  EXPECT_EQ(Int(1, 1), 0);
  EXPECT_EQ(Real(2, 0), 2.5);
  EXPECT_EQ(Real(2, 1), 0.0);
}

// ---- System values ----------------------------------------------------------------------------

struct SystemValues : ::testing::Test {
  // An engine with no scripts loaded, so system values are read straight from its records.
  HeadlessHost host;
  Engine e{host};
  void SetUp() override {
    host.dialogs().SetQuiet(true);
    // The key-indexed values look slots up through this map, so it is copied into the command
    // state before any read.
    auto map = MakeKeyMap();
    std::copy(map.begin(), map.end(), e.vm.files.commands.key_map);
  }
  int64_t Read(int n, int element = 0) { return ReadSystemInt(e, n, element); }
};

TEST_F(SystemValues, ClockAndTimersFollowTheVirtualClock) {
  host.clock().SetNowMs(5000);
  // Every play clock is given a base of 1000, so a running one reads the virtual time less 1000.
  for (auto& b : e.life.play_clock_base) b = 1000;
  e.life.play_clock_running[2] = 0;
  e.vm.play_clock_stop[2] = 3000;
  // Element 0 is the raw virtual time; element k from 1 up reads play clock k - 1.
  EXPECT_EQ(Read(kSysTimer, 0), 5000);
  EXPECT_EQ(Read(kSysTimer, 1), 4000);
  // Clock 2 is stopped at 3000, so it reads 3000 - 1000 and does not advance with the clock.
  EXPECT_EQ(Read(kSysTimer, 3), 2000) << "a stopped timer is frozen";
  // Reads the same value as timer element 1.
  EXPECT_EQ(Read(kSysClock), 4000);
  host.clock().Advance(250);
  EXPECT_EQ(Read(kSysTimer, 0), 5250);
  EXPECT_EQ(Read(kSysTimer, 1), 4250);
  EXPECT_EQ(Read(kSysTimer, 3), 2000);
}

TEST_F(SystemValues, CountersRequestsAndDesktopComeFromTheirRecords) {
  // A value beyond 32 bits checks that the frame count is read back at full width.
  e.windows.tick_count = 1234567890123ll;
  e.vm.pass_counter = 42;
  e.windows.maximise_requested = 2;
  e.windows.minimise_requested = 1;
  e.windows.close_requested = 1;
  e.windows.double_click_request = 4;
  // Likewise needs more than 32 bits to survive the read.
  e.windows.last_menu_command = 0x100000001ll;
  e.input.frame_wheel_delta = -240;  // the key table keeps the turn of the frame the scripts see
  e.windows.mouse_buttons = 5;
  e.config.sound_output = 0;
  e.config.debug_mode = 1;
  e.config.option_10 = 7;
  e.config.folder_read_only = 1;
  e.life.os_version_code = 9;
  DesktopInfo d;
  d.width = 2560, d.height = 1440, d.bits_per_pixel = 24;
  host.windows().SetDesktop(d);
  // Each record set above read back through its numbered value; 3 and 900 have no record and read
  // 0.
  const std::pair<int, int64_t> want[] = {
      {kSysFrameCount, 1234567890123ll}, {kSysPassCount, 42}, {kSysMaximizeRequest, 2},
      {kSysMinimizeRequest, 1}, {kSysCloseRequest, 1}, {kSysCaptionDoubleClick, 4},
      {kSysMenuCommand, 0x100000001ll}, {kSysWheel, -240}, {kSysMouseButtons, 5},
      {kSysSoundOutput, 0}, {kSysDebugMode, 1}, {kSysSettingsFlag, 7}, {kSysReadOnlyFolder, 1},
      {kSysOsVersion, 9}, {kSysDesktopWidth, 2560}, {kSysDesktopHeight, 1440},
      {kSysDesktopDepth, 24}, {kSysEngineVersion, 473}, {kSysMarker999, 999}, {3, 0}, {900, 0}};
  for (auto [n, v] : want) EXPECT_EQ(Read(n), v) << "system value " << n;
  // Memory figures come from the host, so only their relations, and the total against the host's
  // own report, are checked.
  MemoryStatus m = host.desktop().GetMemoryStatus();
  EXPECT_GT(Read(kSysMemoryTotal), 0);
  EXPECT_LE(Read(kSysMemoryFree), Read(kSysMemoryTotal));
  EXPECT_GE(Read(kSysMemoryLoad), 0);
  EXPECT_LE(Read(kSysMemoryLoad), 100);
  EXPECT_EQ(uint64_t(Read(kSysMemoryTotal)), m.total_bytes);
}

TEST_F(SystemValues, CursorPositionsPerWindow) {
  for (int w = 0; w < 4; ++w) {
    e.windows.windows[w].cursor_x = 10 + w;
    e.windows.windows[w].cursor_y = 20 + w;
  }
  // Elements 0 and 1 both read window 0; element k from 1 up reads window k - 1.
  const int xs[] = {10, 10, 11, 12, 13}, ys[] = {20, 20, 21, 22, 23};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(Read(kSysMouseX + k), xs[k]) << k;
    EXPECT_EQ(Read(kSysMouseY + k), ys[k]) << k;
  }
}

TEST_F(SystemValues, KeysAndJoysticksThroughTheKeyMap) {
  // Key map entry 11 is "space" (slot 0x20); counters and press counts by map entry.
  e.vm.files.commands.key_map[128] = 0x41;  // the last map entry the counters reach
  e.input.keys[0x20].counter = 5;
  e.input.keys[0x20].presses = 3;
  e.input.keys[0x41].counter = -2;
  int j = 2, b = 7;
  // Each joystick has a block of slots: up, three more directions (right at +3), then buttons from
  // +4.
  int up = kSlotJoystickBase + kSlotsPerJoystick * j, button = up + 4 + b;
  e.input.keys[up + 3].counter = 9;  // right
  e.input.keys[up + 3].presses = 4;
  e.input.keys[button].counter = 6;
  e.input.keys[button].presses = 2;
  EXPECT_EQ(Read(kSysKeyCounter, 0x20), 5);
  // 5000 lies past the slot table and reads 0 instead of failing.
  EXPECT_EQ(Read(kSysKeyCounter, 5000), 0) << "outside the table";
  EXPECT_EQ(Read(kSysKeyFirst + 11), 5);
  EXPECT_EQ(Read(kSysKeyFirst + 128), -2);
  EXPECT_EQ(Read(kSysPressFirst + 11), 3);
  // The slot values return the slot an entry maps to, here entry 11 gives 0x20.
  EXPECT_EQ(Read(kSysSlotFirst + 11), 0x20);
  EXPECT_EQ(Read(kSysJoyRight, j), 9);
  EXPECT_EQ(Read(kSysJoyRightPresses, j), 4);
  EXPECT_EQ(Read(kSysJoyRightSlot, j), up + 3);
  // Button elements pack the joystick and button as 32 * j + b, so j = 2, b = 7 is element 71.
  EXPECT_EQ(Read(kSysJoyButton, 32 * j + b), 6);
  EXPECT_EQ(Read(kSysJoyButtonPresses, 32 * j + b), 2);
  EXPECT_EQ(Read(kSysJoyButtonSlot, 32 * j + b), button);
  EXPECT_EQ(Read(kSysJoyUp, 16), 0) << "joystick 16 does not exist";
  // 512 is 32 * 16, the first button element past joystick 15.
  EXPECT_EQ(Read(kSysJoyButtonSlot, 512), 0);
  // Writing a counter or press count resets that slot; writing a request clears it.
  EXPECT_EQ(WriteSystemInt(e, kSysKeyFirst + 11, 0), 0);
  EXPECT_EQ(WriteSystemInt(e, kSysJoyButtonPresses, 0, 32 * j + b), 0);
  EXPECT_EQ(WriteSystemInt(e, kSysKeyCounter, 77, 5000), 0) << "outside the table: ignored";
  e.windows.close_requested = 1;
  EXPECT_EQ(WriteSystemInt(e, kSysCloseRequest, 0), 0);
  EXPECT_EQ(e.input.keys[0x20].counter, 0);
  EXPECT_EQ(e.input.keys[button].presses, 0u);
  EXPECT_EQ(e.windows.close_requested, 0);
  // A value with no writable record refuses the write with -1.
  EXPECT_EQ(WriteSystemInt(e, kSysEngineVersion, 1), -1) << "read-only";
}

TEST_F(SystemValues, DateIsTheLocalTimeNowAndAtStartUp) {
  // Local time is read here as well because the date values follow the machine's time zone.
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  e.life.start_time_local = 86400 * 365;  // 1971-01-01 00:00 UTC
  // A tolerance of one year covers the year changing between the two reads.
  EXPECT_NEAR(double(Read(kSysDate, 0)), tm.tm_year + 1900, 1);
  EXPECT_GE(Read(kSysDate, 1), 1);
  EXPECT_LE(Read(kSysDate, 1), 12);
  // Element 7 stays below 1000.
  EXPECT_LT(Read(kSysDate, 7), 1000);
  // Elements from 8 up describe the start-up time rather than now; 8 is its year and 12 its hour.
  std::time_t start = std::time_t(e.life.start_time_local);
  localtime_r(&start, &tm);
  EXPECT_EQ(Read(kSysDate, 8), tm.tm_year + 1900);
  EXPECT_EQ(Read(kSysDate, 12), tm.tm_hour);
  // Element 16 reads 0.
  EXPECT_EQ(Read(kSysDate, 16), 0);
}

TEST_F(SystemCommands, ThreadCountAndCountersReadFromAScript) {
  // The thread waits a frame so the started thread exists when the count is taken; both threads
  // then idle until the frame limit.
  ASSERT_EQ(RunProgram("global int v[4]\n",
                       "thread path: \"a\", label: \"idle\"\n"
                       "wait frames: 1\n"
                       "v[0] = $thread_count\nv[1] = $frame_count\nv[2] = $engine_version\n"
                       "loop {\n  wait frames: 1\n}\n"
                       "label idle\nloop {\n  wait frames: 1\n}\n"),
            3);
  EXPECT_EQ(Int(0, 0), 3) << "SYSTEM, a and the empty-named group";
  // At least one frame has passed by the time the counter is read.
  EXPECT_GE(Int(0, 1), 1);
  // The same version that the direct read in the system value test expects.
  EXPECT_EQ(Int(0, 2), 473);
}

}  // namespace
}  // namespace vt
