// The debug trace sink: one line at a time appended to the game folder's "info.txt" in a
// diagnostic run, so lines written before a crash are already on disk.
#include "core/debug_trace.h"

#include <fstream>

#include "core/engine.h"

namespace vt {

std::string DebugTracePath(const Engine& e) { return e.options.game_dir + "info.txt"; }

void DebugTrace(Engine& e, const std::string& line) {
  if (!e.config.debug_mode) return;
  std::ofstream out(DebugTracePath(e), std::ios::binary | std::ios::app);
  out << line << "\r\n";
}

}  // namespace vt
