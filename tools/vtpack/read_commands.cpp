// vtpack list, extract and verify: the archive is read with the engine's own table parser and
// entry reader, so what vtpack accepts is what the engine accepts.
#include <cstdio>
#include <filesystem>
#include <set>

#include "bundle_contents.h"
#include "common/bytes.h"
#include "common/checksum.h"
#include "common/sjis.h"
#include "platform/files.h"
#include "resources/pack_file.h"
#include "resources/pack_format.h"
#include "vtpack.h"
#include "platform/text_encoding.h"

namespace vt::vtpack {
namespace {

// Opens an archive and reads its table; prints why when it cannot.
bool OpenArchive(const std::string& path, PackFile& f, PackHeader& h, std::vector<PackRecord>& records,
                 uint64_t base = 0) {
  // base is the byte offset where the archive starts inside the file: 0 for a plain archive, the
  // bundled offset for a single-file game.
  if (!f.Open(path, base)) {
    std::fprintf(stderr, "vtpack: cannot open '%s'\n", path.c_str());
    return false;
  }
  switch (ReadPackHeader(f, h)) {
    case PackHeaderStatus::kNotPack:
      std::fprintf(stderr, "vtpack: '%s' is not a pack archive\n", path.c_str());
      return false;
    case PackHeaderStatus::kMalformed:
      std::fprintf(stderr, "vtpack: '%s': the header is cut short\n", path.c_str());
      return false;
    case PackHeaderStatus::kOk:
      break;
  }
  // A header that parses but is older than the engine accepts is refused here, before the entry
  // table is read.
  if (h.version < kPackMinVersion) {
    std::fprintf(stderr, "vtpack: '%s': version %u is older than the engine accepts (%u)\n", path.c_str(),
                 h.version, kPackMinVersion);
    return false;
  }
  if (!ReadPackTable(f, h, records)) {
    std::fprintf(stderr, "vtpack: '%s': the entry table is cut short or damaged\n", path.c_str());
    return false;
  }
  return true;
}

// Lossy, so a name that is not valid CP932 still prints; it is used only in messages, while
// extraction paths come from the strict ExtractPathOf.
std::string Printable(const std::string& sjis) { return SjisToUtf8Lossy(sjis); }

const char* StatusText(PackEntryStatus s) {
  switch (s) {
    case PackEntryStatus::kOk: return "ok";
    case PackEntryStatus::kRepaired: return "damaged, repair mends it";
    case PackEntryStatus::kDamaged: return "damaged, repair cannot mend it";
    case PackEntryStatus::kBadCompression: return "unknown compression";
    case PackEntryStatus::kInflateOverflow: return "inflates to more than its recorded size";
    case PackEntryStatus::kInflateFailed: return "cannot be inflated";
    case PackEntryStatus::kNoMemory: return "too large to read";
  }
  return "?";
}

// Whether the entry carries recovery data (the word after its stored bytes).
bool HasRecovery(const PackFile& f, const PackRecord& r) {
  // A zero word, or a read that fails (for example past the end of the file), counts as no
  // recovery data.
  uint8_t b[4];
  return f.ReadAt(uint64_t(r.data_offset) + r.stored_size, b, 4) && LoadU32(b) != 0;
}

// Creates the folders of `rel` below `root` one by one, refusing to pass through a link.
bool MakeParents(const std::string& root, const std::string& rel) {
  namespace fs = std::filesystem;
  // For "a/b/c.png" it checks root/a and then root/a/b and never creates the last part, the file
  // itself. symlink_status does not follow links, so a link where a folder is expected is not a
  // directory and makes the whole write fail; existing real folders are reused.
  size_t at = 0;
  while ((at = rel.find('/', at)) != std::string::npos) {
    fs::path dir = root + "/" + rel.substr(0, at);
    ++at;
    std::error_code ec;
    fs::file_status st = fs::symlink_status(dir, ec);
    if (fs::exists(st)) {
      if (!fs::is_directory(st)) return false;
      continue;
    }
    if (!fs::create_directory(dir, ec)) return false;
  }
  return true;
}

}  // namespace

int List(const std::string& archive) {
  PackFile f;
  PackHeader h;
  std::vector<PackRecord> records;
  // A single-file game lists the archive appended to it.
  std::string problem;
  // A plain archive gives nullopt with problem left empty, so it opens at offset 0; a bundle whose
  // block is damaged stops here instead of being listed from a wrong place.
  const std::optional<uint64_t> bundled = BundledPackBase(archive, problem);
  if (!problem.empty()) {
    std::fprintf(stderr, "vtpack: '%s': the game appended to it is damaged: %s\n", archive.c_str(), problem.c_str());
    return 1;
  }
  if (!OpenArchive(archive, f, h, records, bundled.value_or(0))) return 1;
  if (bundled) std::printf("single-file game, its archive at byte %llu\n", (unsigned long long)*bundled);
  std::printf("version %u, %zu entries\n", h.version, records.size());
  std::printf("%10s %10s %-6s %-8s %s\n", "size", "stored", "method", "recovery", "name");
  for (const PackRecord& r : records) {
    // Compression codes other than stored and zlib are listed as "?" rather than refused.
    const char* method = r.compression == kPackStored ? "stored" : r.compression == kPackZlib ? "zlib" : "?";
    std::printf("%10u %10u %-6s %-8s %s\n", r.size, r.stored_size, method, HasRecovery(f, r) ? "yes" : "no",
                Printable(r.name).c_str());
  }
  return 0;
}

int Extract(const std::string& archive, const std::string& out_dir, const std::vector<std::string>& names) {
  PackFile f;
  PackHeader h;
  std::vector<PackRecord> records;
  if (!OpenArchive(archive, f, h, records)) return 1;
  std::set<std::string> wanted;
  for (const std::string& n : names) {
    std::string error;
    // Names given on the command line go through the same conversion as create, so "art/fish.png"
    // matches the entry "art\fish.png".
    if (auto name = EntryNameOf(n, error)) wanted.insert(*name);
  }
  std::error_code ec;
  std::filesystem::create_directories(out_dir, ec);
  if (!std::filesystem::is_directory(out_dir, ec)) {
    std::fprintf(stderr, "vtpack: cannot create '%s'\n", out_dir.c_str());
    return 1;
  }
  int status = 0;
  size_t written = 0;
  for (const PackRecord& r : records) {
    // An empty set extracts every entry. Otherwise erase both tests and removes the name, so an
    // entry name that appears twice is extracted once and whatever is left after the loop was
    // never found.
    if (!wanted.empty() && !wanted.erase(r.name)) continue;
    std::optional<std::string> rel = ExtractPathOf(r.name);
    if (!rel) {
      std::fprintf(stderr, "vtpack: refusing '%s': the name leaves the output folder\n", Printable(r.name).c_str());
      status = 1;
      continue;
    }
    std::vector<uint8_t> bytes;
    PackEntryStatus s = LoadPackEntry(f, r.header_position(), bytes);
    // A repaired entry is written with its mended bytes; every other failure is reported and
    // skipped, and the loop goes on with the rest.
    if (s != PackEntryStatus::kOk && s != PackEntryStatus::kRepaired) {
      std::fprintf(stderr, "vtpack: %s: %s\n", Printable(r.name).c_str(), StatusText(s));
      status = 1;
      continue;
    }
    if (s == PackEntryStatus::kRepaired) std::fprintf(stderr, "vtpack: %s: repaired\n", rel->c_str());
    if (!MakeParents(out_dir, *rel) || !WriteNewFile(out_dir + "/" + *rel, bytes)) {
      std::fprintf(stderr, "vtpack: cannot write '%s/%s'\n", out_dir.c_str(), rel->c_str());
      status = 1;
      continue;
    }
    ++written;
  }
  for (const std::string& missing : wanted) {
    std::fprintf(stderr, "vtpack: '%s' is not in the archive\n", Printable(missing).c_str());
    status = 1;
  }
  std::printf("%zu files extracted to %s\n", written, out_dir.c_str());
  // Status is 1 when any entry failed or any requested name was missing, even though the other
  // files were written.
  return status;
}

int Verify(const std::string& archive) {
  PackFile f;
  PackHeader h;
  std::vector<PackRecord> records;
  if (!OpenArchive(archive, f, h, records)) return 1;
  size_t intact = 0, mendable = 0, broken = 0;
  std::set<std::string> seen;
  for (const PackRecord& r : records) {
    std::string label = Printable(r.name);
    // Later copies of a repeated name count as broken without further checks; the first copy is
    // checked like any other.
    if (!seen.insert(r.name).second) {
      std::printf("duplicate  %s (the engine refuses the archive)\n", label.c_str());
      ++broken;
      continue;
    }
    // Lookups go by this stored CRC-32 of the name, so a mismatch makes the entry unreachable
    // however sound its data.
    if (Crc32(r.name) != r.name_hash) {
      std::printf("bad hash   %s (lookups cannot find it)\n", label.c_str());
      ++broken;
      continue;
    }
    // The checksum is checked for every entry, also where the engine would only inflate.
    std::vector<uint8_t> stored(r.stored_size);
    // The end of the stored bytes is checked against the file size before reading; the checksum is
    // Adler-32 starting from 1 over the stored (possibly compressed) bytes.
    bool checksum_ok = uint64_t(r.data_offset) + r.stored_size <= f.size() &&
                       f.ReadAt(r.data_offset, stored.data(), stored.size()) &&
                       Adler32(1, stored.data(), stored.size()) == r.checksum;
    std::vector<uint8_t> bytes;
    PackEntryStatus s = LoadPackEntry(f, r.header_position(), bytes);
    if (s == PackEntryStatus::kOk && !checksum_ok) {
      // Only a compressed entry gets here: its stream still inflates.
      int repair = VerifyAndRepair(f, uint64_t(r.data_offset) + r.stored_size, stored.data(), stored.size(), r.checksum);
      // The recovery data sits right after the stored bytes, where HasRecovery looks; a result of
      // 1 counts as mendable, any other result as damaged.
      s = repair == 1 ? PackEntryStatus::kRepaired : PackEntryStatus::kDamaged;
    }
    std::printf("%-9s  %s\n", s == PackEntryStatus::kOk ? "ok" : s == PackEntryStatus::kRepaired ? "mendable" : "DAMAGED",
                label.c_str());
    if (s == PackEntryStatus::kOk) ++intact;
    else if (s == PackEntryStatus::kRepaired) ++mendable;
    else {
      ++broken;
      // For statuses other than plain damage, the reason goes on a second line under the name.
      if (s != PackEntryStatus::kDamaged) std::printf("           %s\n", StatusText(s));
    }
  }
  std::printf("%zu intact, %zu damaged that repair mends, %zu damaged beyond repair\n", intact, mendable, broken);
  // A mendable entry also fails verification, so status 0 means every entry was intact.
  return mendable + broken == 0 ? 0 : 1;
}

}  // namespace vt::vtpack
