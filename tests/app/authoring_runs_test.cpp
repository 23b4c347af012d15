// What an author sees from whole runs: one report for a repeated error in a headless debug run
// (with the array named and English labels), the missing-image warning, the untaken screenshot
// and the start-up hints.
#include "support/compiled_game.h"

#include "common/bytes.h"
#include "app/startup_hints.h"
#include "resources/pack_writer.h"
#include "support/bmp_fixture.h"
#include "vm/bytecode.h"
#include "platform/host.h"

namespace vt {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Counts matches that may overlap, because each search resumes one byte after the last match. For
// example, Count("aaa", "aa") finds matches at 0 and 1 and gives 2.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Builds message-file bytes whose only text is for error 107010. The text is English and uses the
// named placeholders %INDEX%, %ARRAY% and %SIZE%, so the run's report must fill them from the
// error.
std::vector<uint8_t> EnglishMessageFile() {
  ByteWriter w;
  w.Raw("VTERRMSG", 8);
  w.U32(1);
  w.U32(0);
  w.U32(107010);
  w.CString("Error 107010: index %INDEX% is outside the array %ARRAY% (size %SIZE%).");
  return w.bytes();
}

// Adds nothing to CompiledGame; it only gives these tests a fixture name of their own.
struct AuthoringRun : CompiledGame {};

// Message boxes are kept rather than dismissed, so the test can count how many the repeated error
// produced.
TEST_F(AuthoringRun, AHeadlessDebugRunReportsARepeatedErrorOnceAndNamesTheArray) {
  project = "screen = 320 x 240\ndebug = yes\n";
  host.dialogs().KeepMessageBoxes(true);
  // Runs on the compiled output before the game starts. It swaps the compiled message file for the
  // English one, so the report uses the English text and labels.
  patch_files = [](std::vector<vtcom::OutputFile>& files) {
    for (auto& f : files)
      if (f.name == kErrorMessageFileName) f.data = EnglishMessageFile();
  };
  // Three threads meet the same bad index on every frame.
  const char* script =
      "global int a[4] = 0\nglobal int i = 7\n"
      "label SYSTEM_START\n"
      "thread path: \"t1\", label: \"bad\"\n"
      "thread path: \"t2\", label: \"bad\"\n"
      "label bad\n"
      "loop {\n  a[i] = 1\n  wait frames: 1\n}\n";
  // The main thread falls through into `bad` after starting t1 and t2, so three threads write a[7]
  // into a size-4 array on each of the 10 frames. The run still ends with status 1.
  EXPECT_EQ(RunScripts({{"main.vts", script}}, 10), 1);
  // Out of all those identical errors, exactly one dialog is shown.
  ASSERT_EQ(host.dialogs().shown_boxes().size(), 1u);
  const std::string& text = host.dialogs().shown_boxes()[0].text;
  // The file label keeps its Japanese text with the English one in brackets.
  EXPECT_NE(text.find("[対象ファイル] (file)\nmain.vts"), std::string::npos) << text;
  // In the script, `a[i] = 1` is the eighth line: two globals, the label, two thread lines, `label
  // bad`, `loop {`.
  EXPECT_NE(text.find("8 行目 (line 8)"), std::string::npos) << text;
  // The report names array `a` as var1000, and the English text gets 7 and 4 in its placeholders.
  EXPECT_NE(text.find("index 7 is outside the array var1000 (size 4)."), std::string::npos) << text;
}

// Only fish.bmp exists. Two layers ask for "bird" and one for "cat.png", so each missing name must
// be warned about exactly once. The found "fish" must not appear at all.
TEST_F(AuthoringRun, AMissingImageIsReportedOncePerNameAndAFoundOneNotAtAll) {
  dir.Write("fish.bmp", Bmp24(1, 1, 0xFF0000u));  // one red pixel
  CaptureStderr();
  RunProgram("",
             "layer_set path: \"a\", image: \"bird\", priority: 1\n"
             "layer_set path: \"b\", image: \"bird\", priority: 2\n"
             "layer_set path: \"c\", image: \"fish\", priority: 3\n"
             "layer_set path: \"d\", image: \"cat.png\", priority: 4\n");
  std::string err = GetCapturedStderr();
  EXPECT_EQ(Count(err, "image \"bird\" not found"), 1u) << err;
  EXPECT_NE(err.find("(main.vts line 2)"), std::string::npos) << err;
  EXPECT_EQ(Count(err, "image \"cat.png\" not found"), 1u) << err;
  EXPECT_EQ(err.find("\"fish\""), std::string::npos) << err;
}

// The same missing sound is requested twice, and the same absent layer "bgg" is deleted twice.
// Deleting the existing "bg" must add no warning. The two message lines have no text window layer
// and together must produce one warning.
TEST_F(AuthoringRun, AMissingSoundATyposLayerDeleteAndAWindowlessMessageAreWarnedOnce) {
  CaptureStderr();
  RunProgram("",
             "sound path: \"bgm\", file: \"music/thme\", play: 1\n"
             "sound path: \"bgm\", file: \"music/thme\", play: 1\n"
             "layer_set path: \"bg\", image: \"\", width: 8, height: 8, priority: 1\n"
             "layer_delete path: \"bgg\"\n"
             "layer_delete path: \"bgg\"\n"
             "layer_delete path: \"bg\"\n"
             "message_window end_click_wait: 0\n"
             "> nobody sees this\n"
             "> nor this\n");
  const std::string err = GetCapturedStderr();
  EXPECT_EQ(Count(err, "veltan: warning: sound \"music/thme\" not found"), 1u) << err;
  EXPECT_NE(err.find("(main.vts line 2)"), std::string::npos) << err;
  EXPECT_EQ(Count(err, "veltan: warning: layer_delete: no layer"), 1u) << err;
  EXPECT_NE(err.find("bgg"), std::string::npos) << err;
  EXPECT_EQ(Count(err, "no text window layer"), 1u) << err;
}

// The frame-2 screenshot is taken without comment. The frame-9 one lies beyond the run's limit of
// 3 frames, so the message names the limit and the frame where the run ended.
TEST_F(AuthoringRun, AScreenshotPastTheEndOfTheRunIsReported) {
  extra_args = {"--screenshot", "2:" + dir.path() + "early.png", "--screenshot", "9:" + dir.path() + "late.png"};
  CaptureStderr();
  EXPECT_EQ(RunProgram("", ""), 3);
  std::string err = GetCapturedStderr();
  EXPECT_NE(err.find("--screenshot 9:" + dir.path() + "late.png not written: the frame limit (--max-frames 3) "
                     "ended the run at frame 3"), std::string::npos) << err;
  EXPECT_EQ(err.find("early.png"), std::string::npos) << err;
}

// Runs a headless engine on `folder` and returns what it printed on standard error.
std::string FailedStart(const std::string& folder) {
  // Quiet dialogs keep the message-box text off standard error, so only the engine's printed hint
  // is captured.
  HeadlessHost host;
  host.dialogs().SetQuiet(true);
  Engine engine(host);
  std::string error;
  // One frame is enough, since each folder fails before the game starts and the run must end with
  // status 1.
  EXPECT_TRUE(ParseCommandLine(engine, {"veltan", "--headless", "--game", folder, "--max-frames", "1"}, error));
  CaptureStderr();
  EXPECT_EQ(RunEngineProcess(engine), 1);
  return GetCapturedStderr();
}

// Each broken layout must produce exactly one hint line, carrying the text for that layout.
TEST(StartupHints, EachCommonMistakeGetsItsOwnHint) {
  TestFolder dir;
  dir.Write("empty/.keep", "");
  dir.Write("sources/project.vtp", "screen = 320 x 240\n");
  dir.Write("sources/main.vts", "label SYSTEM_START\n");
  dir.Write("parent/game/vtbin/vtcfg.vbn", "compiled");
  std::vector<uint8_t> pack;
  std::string error;
  ASSERT_TRUE(WritePackArchive({{"games\\mygame\\vtbin\\vtcfg.vbn", {1, 2, 3}}}, pack, error)) << error;
  dir.Write("packed/data.vpf", pack);
  struct Case { std::string folder; std::string hint; };
  const Case cases[] = {
      {dir.path() + "missing", "does not exist"},
      {dir.path() + "empty", "holds no compiled game (no vtbin folder, no .vpf archive)"},
      {dir.path() + "sources", "holds script sources but no compiled game; compile them first: vtcom "},
      {dir.path() + "parent/game/vtbin", "is the vtbin folder of a compiled game; run its parent: veltan --game " +
                                             dir.path() + "parent/game"},
      {dir.path() + "parent", "but game/ holds one"},
      {dir.path() + "packed", "the pack archives in " + dir.path() + "packed do not hold vtbin\\vtcfg.vbn"},
  };
  for (const Case& c : cases) {
    std::string err = FailedStart(c.folder);
    EXPECT_EQ(Count(err, "veltan: hint: "), 1u) << c.folder << "\n" << err;
    EXPECT_NE(err.find(c.hint), std::string::npos) << c.folder << "\n" << err;
  }
}

// The folder holds only a script source, which leads to the "compile first" hint.
TEST(StartupHints, TheEnglishHintComesBeforeTheEnginesOwnMessage) {
  TestFolder dir;
  dir.Write("main.vts", "label SYSTEM_START\n");
  HeadlessHost host;  // not quiet: the message box's text is printed as well
  Engine engine(host);
  std::string error;
  ASSERT_TRUE(ParseCommandLine(engine, {"veltan", "--headless", "--game", dir.path(), "--max-frames", "1"}, error));
  CaptureStderr();
  EXPECT_EQ(RunEngineProcess(engine), 1);
  const std::string err = GetCapturedStderr();
  const size_t hint = err.find("veltan: hint: ");
  // This marks the engine's own message naming the missing vtcfg.vbn, which the quiet-less host
  // prints.
  const size_t message = err.find("vtcfg.vbn]");
  ASSERT_NE(hint, std::string::npos) << err;
  ASSERT_NE(message, std::string::npos) << err;  // the engine's own message stays
  EXPECT_LT(hint, message) << err;
  EXPECT_EQ(Count(err, "veltan: hint: "), 1u) << err;
}

}  // namespace
}  // namespace vt
