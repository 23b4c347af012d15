// Start-up hints and the end-of-run notice for screenshots that were never taken.
#include "app/startup_hints.h"

#include <cstdio>

#include "common/sjis.h"
#include "core/engine.h"
#include "platform/files.h"
#include "resources/resource.h"

namespace vt {
namespace {

// The size check comes first, so the substring never starts past the end; an empty tail always
// matches.
bool EndsWithIgnoringCase(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && EqualsIgnoreAsciiCase(std::string_view(s).substr(s.size() - tail.size()), tail);
}

// True when `folder` (ends with "/") holds a compiled game as loose files.
bool HoldsCompiledGame(const std::string& folder) {
  // A non-empty result means the configuration file was found as a loose file under vtbin.
  return !FindLooseFile(folder, "vtbin\\vtcfg.vbn").empty();
}

// Looks only at the folder's own entries, not its subfolders: a project file, or any file ending
// in .vts in any letter case, counts as sources.
bool HoldsSources(const std::string& folder) {
  for (const std::string& name : ListFolder(folder))
    if (EqualsIgnoreAsciiCase(name, "project.vtp") || EndsWithIgnoringCase(name, ".vts")) return true;
  return false;
}

}  // namespace

std::string StartupHint(const Engine& e) {
  const std::string& dir = e.options.game_dir;  // ends with "/"
  // The trailing "/" is dropped for the messages, so "games/x/" is shown as "games/x"; a
  // one-character folder such as "/" is shown unchanged.
  std::string shown = dir.size() > 1 ? dir.substr(0, dir.size() - 1) : dir;
  if (GetFileKind(dir) != FileKind::Folder)
    return "the game folder " + shown + " does not exist; give --game the folder vtcom wrote (vtcom PROJECT -o GAME_DIR)";
  // No hint when the configuration was found, either through the packs or as a loose file.
  if (e.packs.has_project_config || HoldsCompiledGame(dir)) return "";
  // The vtbin folder itself, or its parent's parent: say which folder to give instead.
  if (!FindLooseFile(dir, "vtcfg.vbn").empty() && EndsWithIgnoringCase(shown, "vtbin")) {
    // Cutting six characters removes "/vtbin", so "games/x/vtbin" suggests "games/x".
    return shown + " is the vtbin folder of a compiled game; run its parent: veltan --game " +
           shown.substr(0, shown.size() - 6);
  }
  // Searches one level down only, and the first subfolder in listing order that holds a compiled
  // game is the one named.
  for (const std::string& name : ListFolder(dir))
    if (GetFileKind(dir + name) == FileKind::Folder && HoldsCompiledGame(dir + name + "/"))
      return "no compiled game in " + shown + ", but " + name + "/ holds one: veltan --game " + dir + name;
  if (HoldsSources(dir))
    return shown + " holds script sources but no compiled game; compile them first: vtcom " + shown +
           ", then veltan --game " + shown + " (or vtcom " + shown + " -o GAME_DIR for a game folder of its own)";
  // Archives were found but none of them holds the configuration, which points to archive names
  // that do not start at vtbin.
  if (!e.packs.archives.empty())
    return "the pack archives in " + shown + " do not hold vtbin\\vtcfg.vbn; pack the folder vtcom wrote "
           "with -C so names start at vtbin\\: vtpack create -C GAME_DIR ARCHIVE vtbin ...";
  return shown + " holds no compiled game (no vtbin folder, no .vpf archive); run vtcom PROJECT -o " +
         shown + " first, or give --game the folder vtcom wrote";
}

bool PrintStartupHint(const Engine& e) {
  std::string hint = StartupHint(e);
  if (hint.empty()) return false;
  std::fprintf(stderr, "veltan: hint: %s\n", hint.c_str());
  std::fflush(stderr);  // ahead of the message box's own lines
  return true;
}

// A screenshot counts as taken when its frame is at or below the tick count; only later frames get
// a warning.
void WarnUntakenScreenshots(const Engine& e) {
  const int64_t reached = int64_t(e.windows.tick_count);
  for (const auto& [frame, path] : e.options.screenshots) {
    if (frame <= reached) continue;
    // The frame limit is reported ahead of an error, and "the game" covers every other way the run
    // ended.
    std::string why = e.life.frame_limit_reached
                          ? "the frame limit (--max-frames " + std::to_string(e.options.max_frames) + ")"
                          : e.life.halted_by_error ? "an error" : "the game";
    std::fprintf(stderr, "veltan: warning: --screenshot %lld:%s not written: %s ended the run at frame %lld\n",
                 (long long)frame, path.c_str(), why.c_str(), (long long)reached);
  }
}

}  // namespace vt
