// Pack archives: the directory of every entry of every ".vpf" archive of the game, sorted by
// name hash so lookups bisect, and the reader that verifies and inflates one entry.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vt {

struct Engine;
struct ResourceFile;
struct ResourceReader;

inline constexpr size_t kMaxPackArchives = 100;
inline constexpr uint32_t kMaxPackEntries = 100000;

// One registered archive.
struct PackArchive {
  std::string path;       // lower-cased engine form, e.g. ".\pac\data.vpf" (CP932); named in messages
  std::string host_path;  // the file on this machine
  uint64_t base = 0;      // where the archive starts inside host_path (appended to the executable)
  bool is_update = false; // "update1.vpf" .. "update9.vpf": replaces same-named earlier entries
};

struct PackState {
  bool built = false;
  // The packaged flag: an archive carries the project configuration "vtbin\vtcfg.vbn", or the
  // archive is appended to the executable.
  bool has_project_config = false;
  // Set by the embedded-data check before the directory is built: the archive appended to the
  // executable (with ResourceState::pack_embedded) replaces the folder scan.
  std::string embedded_host_path;
  uint64_t embedded_offset = 0;
  std::string embedded_name;  // the executable as messages name it ("" : embedded_host_path)

  std::vector<PackArchive> archives;  // in registration order; entries refer to it by index
  uint32_t total_entries = 0;         // sum of the registered archives' entry counts
  // The directory: three parallel arrays sorted by entry_hash. A replaced entry keeps its place
  // with a hash that no longer matches its name.
  std::vector<uint32_t> entry_hash;
  std::vector<uint8_t> entry_archive;
  std::vector<uint32_t> entry_position;  // offset of the entry's name-length code
  // Entries mended from their recovery blocks since start-up (the repair notice's count).
  std::atomic<uint32_t> repaired_entries{0};
};

// Scans the game folder (ResourceState::base_folder) and its "pac" folder for archives, or
// takes the embedded archive, and builds the directory. 0, or -1 after a reported error.
int BuildPackDirectory(const ResourceReader& r);
// The two steps of BuildPackDirectory. The scan registers archives as it meets them, update
// archives last; RegisterPackArchive returns 0 (also for a file that is no archive, skipped),
// -1 after a limit or version error, -2 when the file cannot be opened (both reported).
int ScanPackFolders(const ResourceReader& r);
int RegisterPackArchive(const ResourceReader& r, PackArchive archive);
// Reads every registered archive's table into the directory, checks duplicates, sorts.
int BuildPackEntryTable(const ResourceReader& r);

// Looks a normalised name up. 1 found (file gets source 2, file type and location), 0 not
// found, -1 when an archive could not be opened (kErrPackUnopenable, reported).
int FindPackEntry(const ResourceReader& r, const std::string& name, ResourceFile& file);
// The second half of FindPackEntry: checks the stored names of the directory indices
// [range.first, range.second) against `name`. Same results.
int MatchPackCandidates(const ResourceReader& r, const std::string& name,
                        std::pair<size_t, size_t> range, ResourceFile& file);
// Reads the entry found by FindPackEntry into file.data. 0, or -2/-3 (reported).
int ReadPackEntry(const ResourceReader& r, ResourceFile& file, const std::string& name);

// The same for the engine: its records, its settings, its reporter. The build steps always
// report; the others report only when `report` is set.
int BuildPackDirectory(Engine& e);
int RegisterPackArchive(Engine& e, PackArchive archive);
int BuildPackEntryTable(Engine& e);
int FindPackEntry(Engine& e, const std::string& name, ResourceFile& file, bool report);
int MatchPackCandidates(Engine& e, const std::string& name, std::pair<size_t, size_t> range,
                        ResourceFile& file, bool report);
int ReadPackEntry(Engine& e, ResourceFile& file, const std::string& name, bool report);

// The directory indices [first, last) whose hash is `hash`: by bisection, and by the linear
// scan it replaces (kept to measure and to check one against the other).
std::pair<size_t, size_t> PackHashRange(const PackState& p, uint32_t hash);
std::pair<size_t, size_t> PackHashRangeLinear(const PackState& p, uint32_t hash);

}  // namespace vt
