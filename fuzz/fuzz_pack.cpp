// Fuzz target for pack archives: the header and entry table as the directory builder reads
// them, then every stored name looked up and every entry read (inflate, checksum, repair).
#include <cstdint>
#include <string>

#include "core/engine.h"
#include "platform/files.h"
#include "platform/headless/headless_host.h"
#include "resources/pack_directory.h"
#include "resources/pack_file.h"
#include "resources/pack_format.h"
#include "resources/resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vt;
  static HeadlessHost host;
  static Engine* engine = [] {
    host.dialogs().SetQuiet(true);
    return new Engine(host);
  }();
  // The archive lives in an in-memory file, read through the same calls as one on disk.
  static ScratchFile scratch;
  const std::string& path = scratch.path();
  if (path.empty() || !scratch.Replace(data, size)) return 0;

  Engine& e = *engine;
  e.errors.history.clear();
  e.life.quit_flag = 0;
  e.packs.archives.clear();
  e.packs.total_entries = 0;
  e.packs.has_project_config = false;
  // Half the inputs are read as update archives, which replace duplicates instead of failing.
  const bool update = size > 0 && (data[size - 1] & 1);
  if (RegisterPackArchive(e, {"fuzz.vpf", path, 0, update}) != 0 || e.packs.archives.empty()) return 0;
  if (BuildPackEntryTable(e) != 0) return 0;

  PackFile f;
  PackHeader h;
  std::vector<PackRecord> records;
  if (!f.Open(path) || ReadPackHeader(f, h) != PackHeaderStatus::kOk || !ReadPackTable(f, h, records)) return 0;
  size_t n = 0;
  for (const PackRecord& r : records) {
    if (++n > 32) break;
    ResourceFile file;
    if (FindPackEntry(e, r.name, file, true) == 1) ReadPackEntry(e, file, r.name, true);
    std::vector<uint8_t> out;
    LoadPackEntry(f, r.header_position(), out);
  }
  ResourceFile missing;
  FindPackEntry(e, "not\\there.txt", missing, true);
  return 0;
}
