// Watch mode (`veltan --watch`) in the development layout: between frames the engine polls the
// project's sources; when one changes it recompiles through the compiler link and restarts the
// game from its start label in the same window. A compile error is shown in a message box and on
// standard error, and the game that was running goes on.
#pragma once
#include <cstdint>
#include <string>

#include "devtools/source_watch.h"

namespace vt {

struct Engine;

// How often the sources are looked at, in milliseconds of the engine's clock.
inline constexpr uint32_t kWatchPollMs = 250;
inline constexpr uint64_t kWatchSettleUs = 150000;

struct WatchMode {
  bool active = false;
  std::string folder;      // host path of the sources
  SourceSnapshot sources;  // as last compiled (or last tried)
  // A change seen at an earlier poll; it is compiled once the files have stayed as they are for
  // kWatchSettleUs of real time (a headless clock runs far ahead of it), so that a file an
  // editor is still writing is not compiled half written.
  SourceSnapshot pending;
  bool has_pending = false;
  uint64_t pending_since_us = 0;
  uint32_t next_poll_ms = 0;
  int restarts = 0;        // games restarted after a change
  int failed_compiles = 0;
  std::string last_messages;  // what the compiler said about the last failed compile
};

// After start-up: begins watching when the game came through the compiler link; otherwise
// says on standard error why --watch does nothing. True when watching.
bool StartWatching(Engine& e, WatchMode& w);

// Between two frames: when the poll time has come and a source changed, recompiles and restarts.
// 1 restarted, 0 nothing to do or a compile error (shown; the old game goes on), -1 the new
// game could not be loaded (reported; the run ends).
int WatchStep(Engine& e, WatchMode& w);

// Throws the running game away (script threads, variables, layers, sounds) and starts the
// compiled files now in the compiler memory from the start label. 0, or 1 after a reported error.
int RestartGame(Engine& e);

}  // namespace vt
