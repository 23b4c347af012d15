// ReadPackEntry: one entry of a registered archive read into the caller's buffer, its failures
// turned into the engine's error reports.
#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "resources/pack_directory.h"
#include "resources/pack_file.h"
#include "resources/pack_format.h"
#include "resources/resource.h"

namespace vt {

int ReadPackEntry(Engine& e, ResourceFile& file, const std::string& name, bool report) {
  file.data.clear();
  PackState& p = e.packs;
  if (file.archive_index < 0 || size_t(file.archive_index) >= p.archives.size()) return -3;
  const PackArchive& archive = p.archives[size_t(file.archive_index)];
  PackFile f;
  if (!f.Open(archive.host_path, archive.base)) {
    if (report) ReportError(e, kErrPackUnopenable, false, {archive.path});
    return -3;
  }
  switch (LoadPackEntry(f, file.entry_header_position, file.data)) {
    case PackEntryStatus::kOk:
      return 0;
    case PackEntryStatus::kRepaired:
      p.repaired_entries.fetch_add(1, std::memory_order_relaxed);
      return 0;
    case PackEntryStatus::kDamaged:
      if (report) ReportError(e, kErrPackEntryCorrupt, false, {archive.path, name});
      return -2;
    case PackEntryStatus::kBadCompression:
      if (report) ReportError(e, kErrPackUnopenable, false, {archive.path});
      return -3;
    case PackEntryStatus::kInflateOverflow:
      if (report) ReportError(e, kErrInflateOverflow, false, {name});
      return -2;
    case PackEntryStatus::kInflateFailed:
      if (report) ReportError(e, kErrInflateFailed, false, {name});
      return -2;
    case PackEntryStatus::kNoMemory:
      if (report) ReportError(e, kErrNoMemoryForBuffer, true, {name});
      return -3;
  }
  return -3;
}

}  // namespace vt
