// Whole headless runs driven by an input script: the run's input is recorded with
// --record-input, and the recording, replayed, reproduces the run frame for frame. The picture
// these runs show is drawn from the key table and the cursor (a screen-source hook), so any
// input that goes missing or lands on another frame changes the screenshot.
#include <fstream>
#include <sstream>

#include "core/engine.h"
#include "app/lifecycle.h"
#include "support/compiled_game.h"
#include "platform/host.h"

namespace vt {
namespace {

constexpr int W = 320, H = 240;

// Four key slots per row, one colour per counter and press count; a white cursor mark.
bool InputPicture(Engine& e, int window, ScreenFrame& frame) {
  static thread_local std::vector<uint32_t> pixels;
  if (window != 0) return false;
  pixels.assign(size_t(W) * H, 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const KeySlot& k = e.input.keys[y * 4 + x / 80];
      pixels[size_t(y) * W + x] = 0xFF000000u | ((uint32_t(k.counter) * 2654435761u + uint32_t(k.presses) * 40503u) & 0xFFFFFF);
    }
  const WindowState& w = e.windows.windows[0];
  if (!w.outside_screen) pixels[size_t(w.cursor_y) * W + size_t(w.cursor_x)] = 0xFFFFFFFFu;
  frame.pixels = pixels.data();
  frame.width = W;
  frame.height = H;
  frame.present_width = W;
  frame.present_height = H;
  return true;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct InputReplay : CompiledGame {
  // Compiles an idle game once; each Run then starts a fresh host and engine on it.
  void SetUp() override {
    CompiledGame::SetUp();
    vtcom::Diagnostics diag;
    auto files = vtcom::CompileSources({{"main.vts", std::string("global int unused\nlabel SYSTEM_START\n") + kIdleLoop}},
                                       project, diag);
    ASSERT_TRUE(files) << diag.Format();
    std::string error;
    ASSERT_TRUE(vtcom::WriteFiles(*files, dir.path(), error)) << error;
  }

  int Run(const std::vector<std::string>& extra, int frames) {
    HeadlessHost h;
    h.dialogs().SetQuiet(true);
    Engine e(h);
    e.present.screen_source = InputPicture;
    std::vector<std::string> args = {"veltan", "--headless", "--game", dir.path(), "--max-frames",
                                     std::to_string(frames)};
    args.insert(args.end(), extra.begin(), extra.end());
    std::string error;
    if (!ParseCommandLine(e, args, error)) {
      ADD_FAILURE() << error;
      return -1;
    }
    return RunEngineProcess(e);
  }
};

TEST_F(InputReplay, ARecordedRunReplaysToTheSameScreenshot) {
  dir.Write("play.txt",
            "# keys, the mouse in and out of the picture, the wheel, a joystick, typing, focus\n"
            "2 key down enter\n"
            "2 move 100 50\n"
            "3 key down lshift\n"
            "3 button down left\n"
            "4 move 319 239\n"
            "4 key up enter\n"
            "5 move 400 -10\n"
            "5 wheel -120\n"
            "6 button up left\n"
            "6 joy 1 axis x 0\n"
            "6 joy 1 button 7 down\n"
            "7 text \"\xE3\x81\x82\"\n"
            "8 focus out\n"
            "9 focus in\n"
            "9 move 12 34\n"
            "10 key down vk226\n"
            "11 button down right\n");
  const std::string script = dir.path() + "play.txt", recording = dir.path() + "recorded.txt";
  const std::string shot_a = dir.path() + "a.png", shot_b = dir.path() + "b.png", shot_c = dir.path() + "c.png";
  ASSERT_EQ(Run({"--input-script", script, "--record-input", recording, "--screenshot", "12:" + shot_a}, 12), 3);
  ASSERT_EQ(Run({"--input-script", recording, "--screenshot", "12:" + shot_b}, 12), 3);
  ASSERT_EQ(Run({"--screenshot", "12:" + shot_c}, 12), 3);
  const std::string a = ReadFile(shot_a), b = ReadFile(shot_b), c = ReadFile(shot_c);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b) << "the replay differs from the recorded run";
  EXPECT_NE(a, c) << "the picture does not show the input";
  // The recording keeps every event on its frame, the moves in logical coordinates.
  const std::string rec = ReadFile(recording);
  for (const char* line : {"\n2 key down enter\n", "\n3 key down lshift\n", "\n5 move 400 -10\n",
                           "\n6 joy 1 button 7 down\n", "\n8 focus out\n", "\n10 key down intl_backslash\n",
                           "\n11 button down right\n"})
    EXPECT_NE(rec.find(line), std::string::npos) << line << "\nin:\n" << rec;
}

// The reader's side through the real input path: a message waits for its click, and only the
// Enter presses of the input script let the game reach its end.
TEST_F(InputReplay, AnInputScriptAdvancesTypedText) {
  vtcom::Diagnostics diag;
  auto files = vtcom::CompileSources(
      {{"main.vts",
        "label SYSTEM_START\n"
        "font_settings size: 16, height: 16\n"
        "message_window char_delay: 10, advance1: 13, end_page_clear: 1\n"
        "> first line\n> second line\n"
        "end_engine\n"}},
      project, diag);
  ASSERT_TRUE(files) << diag.Format();
  std::string error;
  ASSERT_TRUE(vtcom::WriteFiles(*files, dir.path(), error)) << error;
  EXPECT_EQ(Run({}, 120), 3) << "the text went on without a press";
  dir.Write("enter.txt", "20 key down enter\n21 key up enter\n");
  EXPECT_EQ(Run({"--input-script", dir.path() + "enter.txt"}, 120), 3) << "one press ended both messages";
  dir.Write("enter2.txt", "20 key down enter\n21 key up enter\n40 key down enter\n41 key up enter\n");
  EXPECT_EQ(Run({"--input-script", dir.path() + "enter2.txt"}, 120), 0);
}

TEST_F(InputReplay, BadScriptsAndRecordingPathsStopTheRunWithAClearError) {
  dir.Write("bad.txt", "1 key down a\n2 key sideways a\n");
  HeadlessHost h;
  Engine e(h);
  std::string error;
  EXPECT_FALSE(ParseCommandLine(e, {"veltan", "--input-script", dir.path() + "bad.txt"}, error));
  EXPECT_EQ(error, "input script " + dir.path() + "bad.txt, line 2: expected: key down|up KEY");
  EXPECT_FALSE(ParseCommandLine(e, {"veltan", "--input-script", dir.path() + "missing.txt"}, error));
  EXPECT_EQ(error, "input script " + dir.path() + "missing.txt: cannot be read");
  EXPECT_FALSE(ParseCommandLine(e, {"veltan", "--record-input", dir.path() + "no/such/folder.txt"}, error));
  EXPECT_EQ(error, "cannot write the input recording " + dir.path() + "no/such/folder.txt");
  EXPECT_FALSE(ParseCommandLine(e, {"veltan", "--input-script"}, error));
  EXPECT_EQ(error, "--input-script needs a value");
}

TEST_F(InputReplay, AScriptedCloseEndsTheRunAsTheCloseButtonWould) {
  // The default close mode asks; the headless host answers yes.
  dir.Write("close.txt", "4 close\n");
  EXPECT_EQ(Run({"--input-script", dir.path() + "close.txt"}, 50), 0);
}

}  // namespace
}  // namespace vt
