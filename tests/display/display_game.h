// The display tests' fixture: a compiled game run headless on a host whose events can be
// timed (delivered once the virtual clock reaches a time), so that a click or a resize arrives
// after the script has set the window up.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/engine.h"
#include "app/lifecycle.h"
#include "platform/headless/headless_host.h"
#include "support/bmp_fixture.h"
#include "support/compiled_game.h"
#include "support/test_folder.h"
#include "vm/variables.h"

namespace vt {

struct TimedWindows : HeadlessWindows {
  using HeadlessWindows::HeadlessWindows;
  std::vector<std::pair<uint32_t, HostEvent>> timed;  // (virtual ms, event)
  bool PollEvent(HostEvent& ev) override {
    for (auto it = timed.begin(); it != timed.end(); ++it)
      if (uint32_t(c_.micros / 1000) >= it->first) {
        ev = it->second;
        timed.erase(it);
        return true;
      }
    return HeadlessWindows::PollEvent(ev);
  }
};
struct TimedHost : HeadlessHost {
  TimedWindows& timed_windows = Replace<TimedWindows>(context());
  void At(uint32_t ms, HostEvent ev) { timed_windows.timed.push_back({ms, std::move(ev)}); }
};

class DisplayGame : public ::testing::Test {
 protected:
  TimedHost host;
  std::unique_ptr<Engine> engine;
  TestFolder dir;
  std::string project = "screen = 320 x 240\n";

  void SetUp() override {
    host.dialogs().SetQuiet(true);
    host.dialogs().KeepMessageBoxes(true);
  }

  // Runs `body` from SYSTEM_START with `int v[40]` and `text s[4]` declared, then idles.
  int Run(const std::string& body, int frames = 3) {
    if (!WriteCompiledGame(dir.path(),
                           {{"main.vts", "global int v[40]\nglobal text s[4]\nlabel SYSTEM_START\n" + body + kIdleLoop}},
                           project))
      return -1;
    engine = std::make_unique<Engine>(host);
    std::string error;
    EXPECT_TRUE(ParseCommandLine(
        *engine, {"veltan", "--headless", "--game", dir.path(), "--max-frames", std::to_string(frames)}, error))
        << error;
    return RunEngineProcess(*engine);
  }
  int64_t V(int i) { return GetIntElement(*engine, 1000, i); }
  std::string S(int i) {
    const char* t = GetTextElement(*engine, 1001, i);
    return t ? t : "<null>";
  }
  ErrorCode LastError() const { return engine->errors.last_code; }
};

}  // namespace vt
