// ReadPackEntry: one entry of a registered archive read into the caller's buffer, its failures
// turned into error reports for the reader's sink.
#include "core/error_codes.h"
#include "resources/pack_directory.h"
#include "resources/pack_file.h"
#include "resources/pack_format.h"
#include "resources/resource.h"
#include "resources/resource_reader.h"

namespace vt {

// Opens its own PackFile on the archive at file.archive_index and hands file.entry_header_position
// to LoadPackEntry. Statuses map to 0 for a good or repaired entry, -2 for damaged data or inflate
// failures, and -3 for an unusable archive, a bad index or no memory.
int ReadPackEntry(const ResourceReader& reader, ResourceFile& file, const std::string& name) {
  file.data.clear();
  PackState& p = reader.packs;
  // An index outside the registered archives gives -3 without a report.
  if (file.archive_index < 0 || size_t(file.archive_index) >= p.archives.size()) return -3;
  const PackArchive& archive = p.archives[size_t(file.archive_index)];
  PackFile f;
  if (!f.Open(archive.host_path, archive.base)) {
    reader.report(kErrPackUnopenable, false, {archive.path});
    return -3;
  }
  switch (LoadPackEntry(f, file.entry_header_position, file.data)) {
    case PackEntryStatus::kOk:
      return 0;
    case PackEntryStatus::kRepaired:
      // A relaxed increment is enough because only the count is read, and each concurrent read
      // opens its own file.
      p.repaired_entries.fetch_add(1, std::memory_order_relaxed);
      return 0;
    case PackEntryStatus::kDamaged:
      reader.report(kErrPackEntryCorrupt, false, {archive.path, name});
      return -2;
    case PackEntryStatus::kBadCompression:
      reader.report(kErrPackUnopenable, false, {archive.path});
      return -3;
    case PackEntryStatus::kInflateOverflow:
      reader.report(kErrInflateOverflow, false, {name});
      return -2;
    case PackEntryStatus::kInflateFailed:
      reader.report(kErrInflateFailed, false, {name});
      return -2;
    case PackEntryStatus::kNoMemory:
      // Of this function's reports, only the out-of-memory one passes true.
      reader.report(kErrNoMemoryForBuffer, true, {name});
      return -3;
  }
  // Reached only when LoadPackEntry returns a value outside the enum.
  return -3;
}

}  // namespace vt
