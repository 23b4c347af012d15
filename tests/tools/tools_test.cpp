// The tools as programs: vtcom's command line and exit status, vtdis showing what was compiled
// (the round trip source -> compiled files -> readable listing), and the demo game compiling.
#include <filesystem>
#include <fstream>
#include <random>

#include "toolchain_fixture.h"

namespace vt::vtcom::test {
namespace {

namespace fs = std::filesystem;

// Paths fixed when the tests are built: kBin holds the tool programs, kSrc the source tree with
// the demo game.
const std::string kBin = VELTAN_BINARY_DIR;
const std::string kSrc = VELTAN_SOURCE_DIR;

// Gives each test a fresh empty folder named after the test and the process id, so parallel runs
// do not share files; for example, "roundtrip" in process 4321 gives vt_toolchain_roundtrip_4321.
// Any folder left over from an earlier run is removed first.
fs::path TempDir(const std::string& name) {
  fs::path p = fs::temp_directory_path() / ("vt_toolchain_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// Binary mode keeps the newlines exactly as written. The stream is a temporary, so it is flushed
// and closed before the next statement runs a tool on the file.
void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

TEST(Tools, CompileThenDisassembleShowsTheSource) {
  fs::path dir = TempDir("roundtrip");
  WriteText(dir / "project.vtp", "title = \"Round trip\"\nscreen = 320 x 240\n");
  WriteText(dir / "main.vts",
            "global int n = 2\n"
            "global real r[4]\n"
            "global text t = \"a\"\n"
            "label SYSTEM_START\n"
            "n = (n + 3) * -2\n"
            "r[n % 4] = n / 2.5\n"
            "t += str(n) + 'q'\n"
            "if n > 1 && t != \"x\" {\n"
            "  call helper(n, 1.5, t)\n"
            "} else {\n"
            "  goto (\"lab\" + \"el2\")\n"
            "}\n"
            "layer_set path: \"bg\", opacity -= 16, visible\n"
            "thread_info path: \"SYSTEM\", line, result: n\n"
            "> n is {n}\n"
            "label label2\n"
            "label helper\n"
            "return $param_int[1] * 2\n");
  fs::path out = dir / "game";
  int status = -1;
  // stderr is merged into the captured output so compiler messages are not lost. Only the exit
  // status is checked here.
  RunTool(kBin + "/vtcom " + dir.string() + " -o " + out.string() + " 2>&1", &status);
  ASSERT_EQ(status, 0);
  std::string listing = RunTool(kBin + "/vtdis " + out.string(), &status);
  ASSERT_EQ(status, 0);
  // Globals take numbers from 1000 in declaration order. Each instruction shows its index and
  // source line. The IF's else->6 and end->8 name the ELSE and END instructions by index. The
  // message line becomes three instructions, all on L15.
  const char* expected[] = {
      "config screen 320x240 title \"Round trip\"",
      "var var1000 global int = 2",
      "var var1001 global real[4] = 0",
      "var var1002 global text = \"a\"",
      "label SYSTEM_START (blocks 0, loops 0)",
      "  0000  L5    LET target: var1000, value: (var1000 + 3) * -2",
      "  0001  L6    LET target: var1001[(var1000 % 4)], value: var1000 / 2.5",
      "  0002  L7    LET target+= var1002, value: str(var1000) + 'q'",
      "  0003  L8    IF condition: (var1000 > 1) && (var1002 != \"x\"), else->6, end->8",
      "  0004  L9    CALL label: \"helper\", int1: var1000, real2: 1.5, text3: var1002",
      "  0005  L10   ELSE_JUMP",
      "  0006  L10   ELSE",
      "  0007  L11   JUMP label: \"lab\" + \"el2\"",
      "  0008  L12   END",
      "  0009  L13   LAYER_SET path: \"bg\", opacity-= 16, visible: 1",
      "  0010  L14   THREAD_INFO path: \"SYSTEM\", line: 1, result: &var1000",
      "  0011  L15   MESSAGE_TEXT text: \"n is \"",
      "  0012  L15   MESSAGE_VALUE value: var1000",
      "  0013  L15   MESSAGE_END serial: 1",
      "label label2 (blocks 0, loops 0)",
      "label helper (blocks 0, loops 0)",
      "  0014  L18   RETURN int1: $param_int[1] * 2",
      "  0015  L19   END_ENGINE",
  };
  // Each line is matched as a substring anywhere in the listing, so the order of lines and any
  // extra lines are not checked.
  for (const char* line : expected) EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
  // The same listing from a pack archive of the compiled files.
  fs::path packed = dir / "packed";
  fs::create_directories(packed);
  // -C makes the archive hold vtbin relative to the compiled folder. The disassembler must then
  // print a byte-identical listing from the pack.
  RunTool(kBin + "/vtpack create -z -C " + out.string() + " " + (packed / "game.vpf").string() + " vtbin", &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(RunTool(kBin + "/vtdis " + packed.string(), &status), listing);
  // The --kinds listing also tags each value expression with its kind; two of them are checked
  // here.
  std::string kinds = RunTool(kBin + "/vtdis " + out.string() + " --kinds", &status);
  EXPECT_NE(kinds.find("value/2: var1000 / 2.5"), std::string::npos) << kinds;
  EXPECT_NE(kinds.find("value/3: str(var1000) + 'q'"), std::string::npos) << kinds;
  fs::remove_all(dir);
}

TEST(Tools, DisassemblerSurvivesDamagedFiles) {
  fs::path dir = TempDir("damaged");
  WriteText(dir / "main.vts", "global int n[3]\nglobal text t = 'x'\nlabel SYSTEM_START\nn[1] = n[2] + 1\n"
                              "if n[0] { t += str(n[1]) }\nrepeat 2 { wait frames: 1 }\n");
  fs::path game = dir / "game";
  int status = -1;
  RunTool(kBin + "/vtcom " + dir.string() + " -o " + game.string(), &status);
  ASSERT_EQ(status, 0);
  // A fixed seed makes the same damage happen on every run.
  std::mt19937 rng(7);
  // Only one file is damaged at a time; the good copy is written back after its eight rounds.
  for (const char* name : {"vtc.vbn", "vtv.vbn", "vtl.vbn", "vtt_list.vbn", "vtt00000.vbn", "vtcfg.vbn"}) {
    fs::path file = game / "vtbin" / name;
    std::ifstream in(file, std::ios::binary);
    std::string good((std::istreambuf_iterator<char>(in)), {});
    in.close();
    for (int round = 0; round < 8; ++round) {
      std::string bad = good;
      // Rounds 0 to 3 cut the file to a length from 0 up to its full size. Rounds 4 to 7 overwrite
      // six random bytes.
      if (round < 4) {
        bad.resize(rng() % (good.size() + 1));  // cut short
      } else {
        for (int k = 0; k < 6; ++k) bad[rng() % bad.size()] = char(rng());  // bytes changed
      }
      WriteText(file, bad);
      RunTool(kBin + "/vtdis " + game.string() + " >/dev/null 2>&1", &status);
      // Only statuses 0 and 1 pass: whether or not the tool notices the damage, it must end with
      // one of its own statuses.
      EXPECT_TRUE(status == 0 || status == 1) << name << " round " << round << " status " << status;
    }
    WriteText(file, good);
  }
  fs::remove_all(dir);
}

TEST(Tools, CompilerExitStatusAndDiagnostics) {
  fs::path dir = TempDir("bad");
  // Both errors are expected from one run, so the compiler reports past the first one. Column 11
  // is where "bad" starts, after the ten characters of "layer_set ".
  WriteText(dir / "main.vts", "label SYSTEM_START\nx = 1\nlayer_set bad: 2\n");
  int status = 0;
  std::string err = RunTool(kBin + "/vtcom " + dir.string() + " -o " + (dir / "out").string() + " 2>&1", &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("main.vts:2:1: error: unknown variable 'x'"), std::string::npos) << err;
  EXPECT_NE(err.find("main.vts:3:11: error: 'layer_set' has no argument 'bad'"), std::string::npos) << err;
  // A failed compile must leave no compiled files behind.
  EXPECT_FALSE(fs::exists(dir / "out" / "vtbin"));
  // Status 2 is for a bad command line, here no arguments at all; status 1 is for script errors.
  RunTool(kBin + "/vtcom 2>&1", &status);
  EXPECT_EQ(status, 2);
  fs::remove_all(dir);
}

TEST(Tools, CompilerWithoutOutputFolderCompilesInPlace) {
  fs::path dir = TempDir("in_place");
  WriteText(dir / "main.vts", "label SYSTEM_START\n");
  int status = -1;
  // With no -o, vtbin is written inside the source folder itself.
  RunTool(kBin + "/vtcom " + dir.string() + " 2>/dev/null", &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fs::exists(dir / "vtbin" / "vtcfg.vbn"));
  fs::remove_all(dir);
}

TEST(Tools, DemoGameCompiles) {
  fs::path out = TempDir("demo");
  int status = -1;
  std::string err = RunTool(kBin + "/vtcom " + kSrc + "/examples/demo -o " + out.string() + " 2>&1", &status);
  ASSERT_EQ(status, 0) << err;
  // The demo must produce every compiled file, including vtt.vbn and vte.vbn, which the smaller
  // test scripts are not checked for.
  for (const char* f : {"vtc.vbn", "vtt.vbn", "vtt_list.vbn", "vtv.vbn", "vtl.vbn", "vte.vbn", "vtcfg.vbn", "vtt00000.vbn"}) {
    EXPECT_TRUE(fs::exists(out / "vtbin" / f)) << f;
  }
  fs::remove_all(out);
}

}  // namespace
}  // namespace vt::vtcom::test
