// Source snapshots and the recompile step of the engine's watch mode.
#include "devtools/source_watch.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "common/sjis.h"
#include "devtools/compiler_link.h"
#include "core/engine.h"
#include "platform/files.h"
#include "platform/process.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// Matches "project.vtp" or any name ending in ".vts", ignoring ASCII case; the length test needs
// at least one character before the extension, so a file named just ".vts" (length 4) is not a
// source.
bool IsSourceName(const std::string& name) {
  if (EqualsIgnoreAsciiCase(name, "project.vtp")) return true;
  return name.size() > 4 && EqualsIgnoreAsciiCase(std::string_view(name).substr(name.size() - 4), ".vts");
}

}  // namespace

SourceSnapshot TakeSourceSnapshot(const std::string& folder) {
  SourceSnapshot snapshot;
  std::error_code ec;
  // The error_code overload never throws: a missing or unreadable folder leaves ec set, and the
  // loop below then yields an empty snapshot.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
  // A folder that vanishes while it is walked ends the walk; the next poll sees the rest.
  for (; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    std::string name = entry.path().filename().string();
    std::error_code kind_ec;
    if (entry.is_directory(kind_ec)) {
      // Stops descent into hidden folders and the compiled output; it has to come before the next
      // increment, which would otherwise enter the folder.
      if (name.empty() || name[0] == '.' || EqualsIgnoreAsciiCase(name, "vtbin")) it.disable_recursion_pending();
      continue;
    }
    if (!IsSourceName(name)) continue;
    std::error_code stat_ec;
    auto modified = fs::last_write_time(entry.path(), stat_ec);
    uint64_t size = fs::file_size(entry.path(), stat_ec);
    if (stat_ec) continue;
    snapshot.push_back({entry.path().string(), int64_t(modified.time_since_epoch().count()), size});
  }
  // Directory order is unspecified, so sorting by path lets two snapshots be compared with ==
  // element by element.
  std::sort(snapshot.begin(), snapshot.end(),
            [](const SourceStamp& a, const SourceStamp& b) { return a.path < b.path; });
  return snapshot;
}

int RecompileSources(Engine& e, const std::string& scratch_folder, std::string& messages) {
  messages.clear();
  std::string output;
  if (!scratch_folder.empty())
    output = scratch_folder + "/veltan-compile-" + std::to_string(CurrentProcessId()) + ".txt";
  // The old files are kept aside so a failed compile can restore them; clear() gives a known empty
  // state, since the compiler's files are appended.
  std::vector<MemoryFile> previous = std::move(e.resources.compiler_memory);
  e.resources.compiler_memory.clear();
  int result = RunCompiler(e, output);
  if (!output.empty()) {
    std::vector<uint8_t> bytes;
    // The messages are read up to 1 MiB, and the scratch file is removed whether or not it was
    // read.
    if (ReadWholeFile(output, bytes, 1 << 20) == FileReadResult::Ok) messages.assign(bytes.begin(), bytes.end());
    RemoveFile(output);
  }
  // A zero result that delivered no files still counts as failure and returns 1.
  if (result != 0 || e.resources.compiler_memory.empty()) {
    e.resources.compiler_memory = std::move(previous);
    if (messages.empty()) messages = "the script compiler ended without compiling the game\n";
    return result != 0 ? result : 1;
  }
  return 0;
}

}  // namespace vt
