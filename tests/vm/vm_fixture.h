// The test fixture of the script-machine tests: a fresh headless engine with a game to build.
#pragma once
#include <gtest/gtest.h>

#include "support/game_builder.h"
#include "platform/host.h"

namespace vt::test {

class VmTest : public ::testing::Test {
 protected:
  void SetUp() override { host.dialogs().SetQuiet(true); }
  // Loads the game; the thread "SYSTEM" starts at label "SYSTEM_START" (instruction 0 unless
  // the test gave its own).
  void Start() {
    bool has_start = false;
    for (auto& l : g.labels) has_start |= l.name == kSystemStartLabel;
    if (!has_start) g.labels.push_back({kSystemStartLabel, 0});
    g.Install(e);
    ASSERT_EQ(LoadScriptSystem(e), 0) << e.errors.last_text;
  }
  // One frame: a scheduling pass (plus the extra passes threads ask for).
  int Frame() { return RunScriptThreads(e); }
  void Frames(int n) {
    for (int i = 0; i < n && !e.life.quit_flag; ++i) Frame();
  }
  int64_t IntVar(int n, int el = 0) { return GetIntElement(e, n, el); }
  double RealVar(int n, int el = 0) { return GetRealElement(e, n, el); }
  std::string TextVar(int n, int el = 0) {
    const char* t = GetTextElement(e, n, el);
    return t ? t : "<null>";
  }
  ErrorCode LastError() const { return e.errors.history.empty() ? 0 : e.errors.history.back().first; }

  HeadlessHost host;
  Engine e{host};
  Game g;
};

}  // namespace vt::test
