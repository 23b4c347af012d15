// Pack archives: the directory of every entry of every ".vpf" archive of the game, sorted so
// lookups bisect, and the reader that verifies and inflates one entry.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

struct Engine;
struct ResourceFile;

struct PackState {
  bool built = false;
  // True when an archive carries the project configuration (the game is packaged).
  bool has_project_config = false;
};

// Scans the game folder and "pac" for archives and builds the directory. 0 or -1 (reported).
int BuildPackDirectory(Engine& e);
// Looks a normalised name up. 1 found (file gets source 2 and its location), 0 not found,
// -1 when an archive could not be opened (reported when `report`).
int FindPackEntry(Engine& e, const std::string& name, ResourceFile& file, bool report);
// Reads the entry found by FindPackEntry into file.data. 0, or -2/-3 (reported).
int ReadPackEntry(Engine& e, ResourceFile& file, const std::string& name, bool report);

}  // namespace vt
