// The end-to-end fixture: compiles script sources with the compiler library, writes the game into
// a temporary folder and runs a fresh headless engine on it for a few frames. Tests then read the
// engine's variables, layers and files.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/lifecycle.h"
#include "core/engine.h"
#include "platform/headless/headless_host.h"
#include "support/compiled_files.h"
#include "support/test_folder.h"

namespace vt {

// Ends a program whose work is done: the thread idles so the run ends at its frame limit.
inline constexpr char kIdleLoop[] = "\nloop {\n  wait frames: 1\n}\n";

class CompiledGame : public ::testing::Test {
 protected:
  HeadlessHost host;
  std::unique_ptr<Engine> engine;
  TestFolder dir;
  std::string project = "screen = 320 x 240\n";
  // Changes the compiled files before they are written (a damaged definition, say); null: none.
  CompiledFilesPatch patch_files;
  // More command-line arguments for the run (an input script, say).
  std::vector<std::string> extra_args;

  void SetUp() override { host.dialogs().SetQuiet(true); }

  // Compiles the scripts (file name, source) and runs the game for `frames` frames: the engine's
  // exit status (3 when the frame limit ended it), or -1 when the scripts do not compile or
  // cannot be written.
  int RunScripts(const ScriptSources& scripts, int frames = 3) {
    if (!WriteCompiledGame(dir.path(), scripts, project, patch_files)) return -1;
    engine = std::make_unique<Engine>(host);
    std::string error;
    std::vector<std::string> args = {"veltan", "--headless", "--game", dir.path(),
                                     "--max-frames", std::to_string(frames)};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    EXPECT_TRUE(ParseCommandLine(*engine, args, error)) << error;
    return RunEngineProcess(*engine);
  }

  // One script: the declarations, then `body` from SYSTEM_START, then idling.
  int RunProgram(const std::string& declarations, const std::string& body, int frames = 3) {
    return RunScripts({{"main.vts", declarations + "label SYSTEM_START\n" + body + kIdleLoop}}, frames);
  }
};

}  // namespace vt
