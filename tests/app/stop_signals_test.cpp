// SIGTERM and SIGINT: the first reaches the game as the close button's request (the game's close
// mode decides: here the question), a second one ends the process at once.
// Each case runs in a child process, since the signals count for the whole process.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "app/lifecycle.h"
#include "app/stop_signals.h"
#include "core/engine.h"
#include "platform/headless/headless_host.h"
#include "support/compiled_files.h"
#include "support/test_folder.h"

namespace vt {
namespace {

// The status of a headless run that got `signal` before its first frame: 0 when the signal
// became the close button's question (asked once; a headless run answers yes) and the run ended
// normally, else 10 + the run's status (3: the frame limit ended it).
int RunAfterSignal(int signal) {
  TestFolder dir;
  if (!WriteCompiledGame(dir.path(), {{"main.vts", "label SYSTEM_START\nloop { wait frames: 1 }\n"}},
                         "screen = 160 x 120\n"))
    return 100;
  HeadlessHost host;
  host.dialogs().SetQuiet(true);
  host.dialogs().KeepMessageBoxes(true);
  Engine e(host);
  std::string error;
  if (!ParseCommandLine(e, {"veltan", "--headless", "--game", dir.path(), "--max-frames", "600"}, error)) return 101;
  InstallStopSignals();
  std::raise(signal);
  int status = RunEngineProcess(e);
  return status == 0 && host.dialogs().shown_boxes().size() == 1 ? 0 : 10 + status;
}

TEST(StopSignals, TheFirstIsACloseRequestTheGameHandles) {
  for (int signal : {SIGTERM, SIGINT})
    EXPECT_EXIT(std::exit(RunAfterSignal(signal)), ::testing::ExitedWithCode(0), "") << signal;
}

TEST(StopSignals, TheSecondEndsTheProcessAtOnce) {
  EXPECT_EXIT(
      {
        InstallStopSignals();
        std::raise(SIGTERM);
        std::raise(SIGTERM);
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
}  // namespace vt
