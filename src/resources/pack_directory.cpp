// Building the pack directory at start-up (folder scan, registration limits, the merged entry
// table with its duplicate check) and looking names up in it.
#include "resources/pack_directory.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "common/checksum.h"
#include "common/sjis.h"
#include "core/error_codes.h"
#include "platform/files.h"
#include "resources/pack_file.h"
#include "resources/pack_format.h"
#include "resources/resource.h"
#include "resources/resource_reader.h"
#include "platform/text_encoding.h"

namespace vt {
namespace {

constexpr int kSearchDepth = 1;      // the game folder and its "pac" folder, nothing deeper
constexpr size_t kMaxFolders = 1000;
constexpr int kMaxFolderDepth = 32;

// Compares names ignoring the case of ASCII letters; the trail byte of a double-byte character
// is compared as it is (it may fall in the range of ASCII letters).
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    uint8_t x = uint8_t(a[i]), y = uint8_t(b[i]);
    if (IsSjisLead(x) && x == y && i + 1 < a.size()) {
      ++i;
      if (a[i] != b[i]) return false;
      continue;
    }
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

bool EndsWithVpf(const std::string& name) {
  return name.size() >= 4 && EqualsIgnoreAsciiCase(std::string_view(name).substr(name.size() - 4), ".vpf");
}

// 1-9 for "update1.vpf" .. "update9.vpf" (any case), else 0.
int UpdateNumber(const std::string& file_name) {
  if (file_name.size() != 11 || !EqualsIgnoreAsciiCase(file_name.substr(0, 6), "update") ||
      !EqualsIgnoreAsciiCase(file_name.substr(7), ".vpf"))
    return 0;
  char d = file_name[6];
  return d >= '1' && d <= '9' ? d - '0' : 0;
}

// A host path in the engine's lower-cased, "\"-separated CP932 form (for messages).
std::string EnginePathOf(const std::string& host_path) {
  std::string s = Utf8ToSjisLossy(host_path);
  for (char& c : s)
    if (c == '/') c = '\\';
  LowerAsciiSjis(s);
  return s;
}

bool IsDirectory(const std::string& path) { return GetFileKind(path) == FileKind::Folder; }

bool IsRegularFile(const std::string& path) { return GetFileKind(path) == FileKind::File; }

}  // namespace

int RegisterPackArchive(const ResourceReader& reader, PackArchive archive) {
  PackState& p = reader.packs;
  if (p.archives.size() >= kMaxPackArchives) {
    reader.report(kErrTooManyPacks, true, {int(kMaxPackArchives)});
    return -1;
  }
  PackFile f;
  if (!f.Open(archive.host_path, archive.base)) {
    reader.report(kErrPackUnopenable, true, {archive.path});
    return -2;
  }
  PackHeader h;
  switch (ReadPackHeader(f, h)) {
    case PackHeaderStatus::kNotPack:
      return 0;  // not an archive: skipped without a word, its slot goes to the next one
    case PackHeaderStatus::kMalformed:
      reader.report(kErrPackVersion, true, {archive.path});
      return -1;
    case PackHeaderStatus::kOk:
      break;
  }
  if (h.version < kPackMinVersion) {
    reader.report(kErrPackVersion, true, {archive.path});
    return -1;
  }
  if (uint64_t(p.total_entries) + h.entry_count > kMaxPackEntries) {
    reader.report(kErrTooManyPackEntries, true, {int(kMaxPackEntries)});
    return -1;
  }
  p.total_entries += h.entry_count;
  p.archives.push_back(std::move(archive));
  return 0;
}

int ScanPackFolders(const ResourceReader& reader) {
  struct Folder {
    std::string host;    // relative to the game folder, "" or ending in "/"
    std::string engine;  // "." or ".\pac"
    int depth;
  };
  const std::string base = reader.resources.base_folder;
  std::vector<Folder> queue{{"", ".", 1}};
  PackArchive updates[10];
  for (size_t q = 0; q < queue.size(); ++q) {
    const Folder folder = queue[q];
    std::vector<std::string> names = ListFolder(base + folder.host);
    // The listing order of the file system is arbitrary; sorting makes archive order repeatable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      if (name == "." || name == "..") continue;
      std::string host = base + folder.host + name;
      if (IsDirectory(host)) {
        if (!EqualsIgnoreAsciiCase(name, "pac") || folder.depth > kSearchDepth) continue;
        if (queue.size() >= kMaxFolders) {
          reader.report(kErrTooManyFolders, true);
          return -1;
        }
        if (folder.depth >= kMaxFolderDepth) {
          reader.report(kErrFoldersTooDeep, true);
          return -1;
        }
        queue.push_back({folder.host + name + "/", folder.engine + "\\" + EnginePathOf(name), folder.depth + 1});
        continue;
      }
      if (!EndsWithVpf(name) || !IsRegularFile(host)) continue;
      PackArchive archive{folder.engine + "\\" + EnginePathOf(name), host, 0, false};
      if (int n = UpdateNumber(name)) {
        archive.is_update = true;
        updates[n] = std::move(archive);  // a later find of the same number replaces it
        continue;
      }
      if (RegisterPackArchive(reader, std::move(archive)) != 0) return -1;
    }
  }
  // Update archives come last, in number order, so each one overrides everything before it.
  for (int n = 1; n <= 9; ++n) {
    if (updates[n].host_path.empty()) continue;
    if (RegisterPackArchive(reader, std::move(updates[n])) != 0) return -1;
  }
  return 0;
}

int BuildPackEntryTable(const ResourceReader& reader) {
  PackState& p = reader.packs;
  p.entry_hash.clear();
  p.entry_archive.clear();
  p.entry_position.clear();
  std::vector<std::string> names;  // by entry index, for the duplicate check
  std::unordered_multimap<uint32_t, uint32_t> by_hash;
  try {
    p.entry_hash.reserve(p.total_entries);
    p.entry_archive.reserve(p.total_entries);
    p.entry_position.reserve(p.total_entries);
    names.reserve(p.total_entries);
    by_hash.reserve(p.total_entries);
  } catch (const std::bad_alloc&) {
    reader.report(kErrOutOfMemory, true);
    return -1;
  }
  for (size_t ai = 0; ai < p.archives.size(); ++ai) {
    const PackArchive& archive = p.archives[ai];
    PackFile f;
    if (!f.Open(archive.host_path, archive.base)) {
      reader.report(kErrPackUnopenable, true, {archive.path});
      return -1;
    }
    PackHeader h;
    std::vector<PackRecord> records;
    if (ReadPackHeader(f, h) != PackHeaderStatus::kOk || !ReadPackTable(f, h, records)) {
      // A table that does not fit its file: the archive is cut short or damaged.
      reader.report(kErrPackVersion, true, {archive.path});
      return -1;
    }
    if (p.entry_hash.size() + records.size() > kMaxPackEntries) {
      reader.report(kErrTooManyPackEntries, true, {int(kMaxPackEntries)});
      return -1;
    }
    for (PackRecord& rec : records) {
      const uint32_t index = uint32_t(p.entry_hash.size());
      p.entry_hash.push_back(rec.name_hash);
      p.entry_archive.push_back(uint8_t(ai));
      p.entry_position.push_back(rec.position);
      if (SameName(rec.name, "vtbin\\vtcfg.vbn")) p.has_project_config = true;
      auto [first, last] = by_hash.equal_range(rec.name_hash);
      for (auto it = first; it != last; ++it) {
        if (!SameName(names[it->second], rec.name)) continue;  // equal hashes, different names
        if (!archive.is_update) {
          reader.report(kErrDuplicatePackEntry, true, {rec.name});
          return -1;
        }
        // The update's entry replaces the earlier one: its hash no longer matches any lookup.
        uint32_t& old = p.entry_hash[it->second];
        old = old == 0 ? 1 : 0;
        by_hash.erase(it);
        break;
      }
      by_hash.emplace(rec.name_hash, index);
      names.push_back(std::move(rec.name));
    }
  }
  // Sort the three arrays together by hash; equal hashes keep registration order.
  std::vector<uint32_t> order(p.entry_hash.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return p.entry_hash[a] < p.entry_hash[b]; });
  auto permute = [&](auto& v) {
    std::remove_reference_t<decltype(v)> sorted(v.size());
    for (size_t i = 0; i < order.size(); ++i) sorted[i] = v[order[i]];
    v.swap(sorted);
  };
  permute(p.entry_hash);
  permute(p.entry_archive);
  permute(p.entry_position);
  p.total_entries = uint32_t(p.entry_hash.size());
  return 0;
}

int BuildPackDirectory(const ResourceReader& reader) {
  PackState& p = reader.packs;
  p.built = false;
  p.has_project_config = false;
  p.archives.clear();
  p.total_entries = 0;
  int r;
  if (reader.resources.pack_embedded) {
    // A single archive inside the executable; no folder scan and no update archives. The game
    // is packaged whatever the archive holds.
    p.has_project_config = true;
    const std::string& name = p.embedded_name.empty() ? p.embedded_host_path : p.embedded_name;
    r = RegisterPackArchive(reader, {EnginePathOf(name), p.embedded_host_path, p.embedded_offset, false});
  } else {
    r = ScanPackFolders(reader);
  }
  if (r != 0 || BuildPackEntryTable(reader) != 0) return -1;
  p.built = true;
  return 0;
}

std::pair<size_t, size_t> PackHashRange(const PackState& p, uint32_t hash) {
  auto [first, last] = std::equal_range(p.entry_hash.begin(), p.entry_hash.end(), hash);
  return {size_t(first - p.entry_hash.begin()), size_t(last - p.entry_hash.begin())};
}

std::pair<size_t, size_t> PackHashRangeLinear(const PackState& p, uint32_t hash) {
  size_t n = p.entry_hash.size(), first = 0;
  while (first < n && p.entry_hash[first] != hash) ++first;
  size_t last = first;
  while (last < n && p.entry_hash[last] == hash) ++last;
  return {first, last};
}

int FindPackEntry(const ResourceReader& reader, const std::string& name, ResourceFile& file) {
  return MatchPackCandidates(reader, name, PackHashRange(reader.packs, Crc32(name)), file);
}

int MatchPackCandidates(const ResourceReader& reader, const std::string& name,
                        std::pair<size_t, size_t> range, ResourceFile& file) {
  const PackState& p = reader.packs;
  const auto [first, last] = range;
  PackFile f;
  size_t open_archive = SIZE_MAX;
  for (size_t i = first; i < last; ++i) {
    const size_t ai = p.entry_archive[i];
    const PackArchive& archive = p.archives[ai];
    if (ai != open_archive) {
      if (!f.Open(archive.host_path, archive.base)) {
        reader.report(kErrPackUnopenable, false, {archive.path});
        return -1;
      }
      open_archive = ai;
    }
    // The stored name: length code, masked bytes, then the file type byte.
    const uint32_t pos = p.entry_position[i];
    uint8_t code;
    if (!f.ReadAt(pos, &code, 1)) continue;
    const size_t len = DecodeNameLength(code);
    std::string stored(len + 1, '\0');
    if (len != name.size() || !f.ReadAt(pos + 1, stored.data(), len + 1)) continue;
    const uint8_t file_type = uint8_t(stored[len]);
    stored.resize(len);
    MaskPackName(stored);
    if (!SameName(stored, name)) continue;
    file.source = kSourcePack;
    file.file_type = file_type;
    file.entry_index = int32_t(i);
    file.archive_index = int32_t(ai);
    file.entry_header_position = pos + 1 + uint32_t(len) + 1;
    return 1;
  }
  return 0;
}

}  // namespace vt
