// CSV_READ, CSV_COUNT, FILE and FILE_INFO: scripts' access to files.
#pragma once
#include <string>
#include <string_view>

namespace vt {

struct Engine;

int CsvReadCommand(Engine& e);
int CsvCountCommand(Engine& e);
int FileCommand(Engine& e);
int FileInfoCommand(Engine& e);

// Adds a file (an image, kind 0, or a sound, kind 1, named as scripts name them) to cache group
// g (0-3): moved to the end when it is there already, appended otherwise, the oldest entry
// dropped when the group is full. Nothing happens for a name that is not found.
void AddToFileCache(Engine& e, int group, const std::string& name, int kind);

// The host path of a script path (CP932, "\" or "/" separated) under the game folder: folders
// and files that exist are matched without regard to ASCII case, the rest keep their (UTF-8)
// names. "" for an empty path or one that would leave the game folder ("..", or absolute).
std::string HostPathOf(Engine& e, std::string_view script_path);

}  // namespace vt
