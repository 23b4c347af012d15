// The one way the engine opens a file: a normalised name resolved against the script file
// cache, the compiler's hand-over memory, loose files and pack archives, read whole.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

struct Engine;
struct ResourceReader;

enum FileTypeCode : uint8_t {
  kFileOther = 0, kFileBmp = 1, kFilePng = 2, kFileJpg = 3, kFileGif = 4,
  kFileWav = 5, kFileOgg = 6, kFilePsd = 7,
};

enum ResourceSource : uint8_t {
  kSourceNone = 0, kSourceLoose = 1, kSourcePack = 2, kSourceCompiler = 3, kSourceCache = 4,
};

struct ResourceFile {
  std::vector<uint8_t> data;  // the whole file; the caller owns it
  int32_t size() const { return int32_t(data.size()); }
  uint8_t source = kSourceNone;
  uint8_t file_type = kFileOther;
  int32_t entry_index = 0;
  int32_t archive_index = 0;
  uint32_t entry_header_position = 0;
  int32_t memory_index = 0;
  int32_t cache_group = 0;
  int32_t cache_slot = 0;
  std::string loose_path;  // the file found on disk (host form), for loose files
};

// A file kept in memory by the script file cache or handed over by the compiler.
struct MemoryFile {
  std::string name;  // normalised CP932 name
  uint8_t file_type = kFileOther;
  std::vector<uint8_t> bytes;
};

struct ResourceState {
  static constexpr int kCacheGroups = 4;
  static constexpr int kCacheSlots = 512;
  std::vector<MemoryFile> cache[kCacheGroups];
  std::vector<MemoryFile> compiler_memory;
  // True when the pack archive is appended to the executable: packs win over loose files.
  bool pack_embedded = false;
  // The folder loose files are relative to (host path, ends with "/").
  std::string base_folder = "./";
};

// Lower-cases ASCII letters and turns "/" into "\", stepping over double-byte characters.
void NormaliseResourceName(std::string& name);

// 0 success; -1 lookup failed; -2 or -3 reading failed (each reported through r.report). With
// `lookup` false the file must carry a source and location from an earlier lookup.
int OpenResource(const ResourceReader& r, ResourceFile& file, const std::string& name, bool lookup = true);
// The same for the engine, reporting through its reporter when `report` is set.
int OpenResource(Engine& e, ResourceFile& file, const std::string& name, bool report, bool lookup = true);

// Resolves an image (kind 0) or sound (kind 1) name written by a script, trying the configured
// extensions. 0 found (out_name holds the matched normalised name), 1 nothing found, -1 error.
int ResolveMediaName(const ResourceReader& r, ResourceFile& file, std::string& out_name,
                     const std::string& name, int kind);
// The same for the engine: its extension orders, errors reported.
int ResolveMediaName(Engine& e, ResourceFile& file, std::string& out_name, const std::string& name,
                     int kind);

// Finds a loose file for a normalised CP932 name under `base` (host path ending in "/"): "\" is
// a separator and each component matches case-insensitively, CP932 names also against their
// UTF-8 form on disk. Returns the host path, or "" when there is none.
std::string FindLooseFile(const std::string& base, const std::string& name);

// Reads a whole host file; false when it cannot be opened or read.
bool ReadHostFile(const std::string& path, std::vector<uint8_t>& out);

// The file type of a name by its extension (".bmp" 1 ... ".psd" 7, else 0).
uint8_t FileTypeOfName(const std::string& name);

}  // namespace vt
