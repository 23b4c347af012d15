// Watching a project's script sources for changes, and recompiling them through the compiler
// link while a game runs. Sources are found by name ("project.vtp" and every ".vts" file in the
// project folder and below it); a change is any file added, removed, or given a new
// modification time or size. Polling keeps it portable: no change notification of the system.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

struct Engine;

struct SourceStamp {
  std::string path;  // host path
  int64_t modified = 0;  // modification time, in the file system's clock ticks
  uint64_t size = 0;
  bool operator==(const SourceStamp&) const = default;
};
// Every source of a project, sorted by path.
using SourceSnapshot = std::vector<SourceStamp>;

// The sources under `folder` (a host path). Folders whose name starts with "." and the compiled
// "vtbin" folder are skipped.
SourceSnapshot TakeSourceSnapshot(const std::string& folder);

// Compiles the project again through the compiler link. On success the new compiled files
// replace the old ones in the compiler memory and the result is 0. Otherwise the old files
// stay, `messages` holds what the compiler said (its diagnostics, UTF-8) and the result is
// non-zero. `scratch_folder` is a private folder for the compiler's messages ("" : they go to
// standard error only).
int RecompileSources(Engine& e, const std::string& scratch_folder, std::string& messages);

}  // namespace vt
