// OpenResource and ResolveMediaName: the order of the sources, loose files found
// case-insensitively on disk, and the read of each source into the caller's buffer.
#include "resources/resource.h"

#include "common/sjis.h"
#include "core/error_codes.h"
#include "platform/files.h"
#include "resources/pack_directory.h"
#include "resources/resource_reader.h"
#include "platform/text_encoding.h"

namespace vt {
namespace {

// Finds one path component in `folder` ignoring ASCII case; the CP932 name is also tried in
// its UTF-8 form, since files on this platform are named in UTF-8.
std::string MatchComponent(const std::string& folder, const std::string& sjis_name) {
  // The name is converted once and both spellings are tried in turn: first as exact names, then
  // against the folder listing. The result is the spelling found on disk, and "" means no entry
  // matched.
  std::string utf8 = SjisToUtf8Lossy(sjis_name);
  // The exact spelling is the common case: no folder scan needed.
  for (const std::string& candidate : {sjis_name, utf8})
    if (GetFileKind(folder + candidate) != FileKind::Missing) return candidate;
  // When several entries differ only in ASCII case, the first one the listing yields wins.
  for (const std::string& n : ListFolder(folder))
    if (EqualsIgnoreAsciiCase(n, sjis_name) || EqualsIgnoreAsciiCase(n, utf8)) return n;
  return "";
}

// Index 0 is the bare name. Indexes 1 and up are both the extensions that count as already present
// and the codes in the reader's extension orders, so 1 is ".png" for images and ".ogg" for sounds.
const char* const kImageExtensions[] = {"", ".png", ".bmp", ".jpg", ".gif"};
const char* const kSoundExtensions[] = {"", ".ogg", ".wav"};

// A case-insensitive suffix test, so "BG.PNG" ends with ".png".
bool EndsWith(const std::string& s, const char* suffix) {
  size_t n = std::char_traits<char>::length(suffix);
  return s.size() >= n && EqualsIgnoreAsciiCase(std::string_view(s).substr(s.size() - n), suffix);
}

// Looks a name up in the cache and the compiler memory; true when found.
bool FindInMemory(const ResourceReader& reader, const std::string& name, ResourceFile& file) {
  // Cache groups are searched before compiler memory, so a name held in both resolves to the
  // cache. Entries with an empty name are skipped as free slots. Only the location is recorded;
  // OpenResource copies the bytes later.
  for (int g = 0; g < ResourceState::kCacheGroups; ++g) {
    auto& group = reader.resources.cache[g];
    for (size_t s = 0; s < group.size(); ++s) {
      if (!group[s].name.empty() && EqualsIgnoreAsciiCase(group[s].name, name)) {
        file.source = kSourceCache;
        file.cache_group = g;
        file.cache_slot = int32_t(s);
        file.file_type = group[s].file_type;
        return true;
      }
    }
  }
  auto& mem = reader.resources.compiler_memory;
  for (size_t i = 0; i < mem.size(); ++i) {
    if (EqualsIgnoreAsciiCase(mem[i].name, name)) {
      file.source = kSourceCompiler;
      file.memory_index = int32_t(i);
      return true;
    }
  }
  return false;
}

// Steps 2-4 of the lookup. 1 found, 0 not found, -1 a pack archive failed.
int Lookup(const ResourceReader& reader, const std::string& name, ResourceFile& file, bool set_type) {
  // Reset first so a miss leaves no source or type from an earlier lookup in `file`.
  file.source = kSourceNone;
  file.file_type = kFileOther;
  if (FindInMemory(reader, name, file)) return 1;
  auto try_loose = [&]() {
    std::string path = FindLooseFile(reader.resources.base_folder, name);
    if (path.empty()) return false;
    file.source = kSourceLoose;
    file.loose_path = path;
    if (set_type) file.file_type = FileTypeOfName(name);
    return true;
  };
  // Memory always comes first. Without an embedded pack, loose files are tried before packs; with
  // one, packs come first and loose files are the fallback. A -1 from FindPackEntry ends the
  // search at once, even if a loose file would have matched.
  if (!reader.resources.pack_embedded && try_loose()) return 1;
  int r = FindPackEntry(reader, name, file);
  if (r != 0) return r;
  if (reader.resources.pack_embedded && try_loose()) return 1;
  return 0;
}

int ReadLoose(const ResourceReader& reader, ResourceFile& file, const std::string& name) {
  // The engine keeps sizes in 32 bits: a larger file cannot be opened as a resource.
  switch (ReadWholeFile(file.loose_path, file.data, 0x7FFFFFFF)) {
    case FileReadResult::Ok:
      return 0;
    case FileReadResult::CannotOpen:
    case FileReadResult::TooLarge:
      reader.report(kErrFileUnreadable, false, {name});
      return -3;
    case FileReadResult::NoMemory:
      reader.report(kErrNoMemoryForBuffer, false, {name});
      return -3;
    // Any other read result fails with -3 and no report.
    default:
      return -3;
  }
}

}  // namespace

void NormaliseResourceName(std::string& name) { NormaliseSlashesAndCase(name); }

// The first matching suffix in table order decides. ".psd" is recognised here although media
// resolution never appends it.
uint8_t FileTypeOfName(const std::string& name) {
  static const std::pair<const char*, uint8_t> kTypes[] = {
      {".bmp", kFileBmp}, {".png", kFilePng}, {".jpg", kFileJpg}, {".gif", kFileGif},
      {".psd", kFilePsd}, {".wav", kFileWav}, {".ogg", kFileOgg}};
  for (auto& [ext, type] : kTypes)
    if (EndsWith(name, ext)) return type;
  return kFileOther;
}

std::string FindLooseFile(const std::string& base, const std::string& name) {
  std::string path = base;
  size_t start = 0;
  // Using `<=` lets an empty name run once, yielding an empty last component and so "".
  while (start <= name.size()) {
    // Split at "\" or "/", stepping over double-byte characters whose trail byte is 0x5C.
    size_t end = start;
    while (end < name.size() && name[end] != '\\' && name[end] != '/') {
      // A lead byte in the final position has no trail byte, so it advances by one.
      end += IsSjisLead(uint8_t(name[end])) && end + 1 < name.size() ? 2 : 1;
    }
    std::string part = name.substr(start, end - start);
    bool last = end >= name.size();
    // Doubled and "." separators are skipped, so "bg\\\\a.png" finds "bg/a.png". A trailing
    // separator, as in "bg\", leaves an empty last component and gives "".
    if (part.empty() || part == ".") {
      if (last) return "";
      start = end + 1;
      continue;
    }
    if (part == "..") return "";  // resources never leave the game folder
    std::string match = MatchComponent(path, part);
    if (match.empty()) return "";
    path += match;
    // For "bg\title.png" under "./", the path grows to "./bg/" and then "./bg/title.png", which is
    // returned only when it is a regular file, not a folder.
    if (last) return GetFileKind(path) == FileKind::File ? path : "";
    path += "/";
    start = end + 1;
  }
  return "";
}

bool ReadHostFile(const std::string& path, std::vector<uint8_t>& out) {
  return ReadWholeFile(path, out) == FileReadResult::Ok;
}

// With `lookup` false, the source and location fields already in `file` are used as they stand.
int OpenResource(const ResourceReader& reader, ResourceFile& file, const std::string& name, bool lookup) {
  if (lookup) {
    int r = Lookup(reader, name, file, false);
    if (r < 0) return -1;
    if (r == 0) {
      reader.report(kErrFileMissing, false, {name});
      return -1;
    }
  }
  switch (file.source) {
    case kSourceLoose:
      return ReadLoose(reader, file, name);
    case kSourcePack:
      return ReadPackEntry(reader, file, name);
    case kSourceCompiler:
    case kSourceCache: {
      const MemoryFile* m = nullptr;
      if (file.source == kSourceCompiler) {
        if (size_t(file.memory_index) < reader.resources.compiler_memory.size())
          m = &reader.resources.compiler_memory[size_t(file.memory_index)];
      } else if (file.cache_group >= 0 && file.cache_group < ResourceState::kCacheGroups &&
                 size_t(file.cache_slot) < reader.resources.cache[file.cache_group].size()) {
        m = &reader.resources.cache[file.cache_group][size_t(file.cache_slot)];
      }
      // A location that no longer fits the cache or compiler memory fails with -3 and no report.
      if (!m) return -3;
      file.data = m->bytes;
      return 0;
    }
    default:
      return -1;
  }
}

// Only extensions of the requested kind count as present. An image named "a.wav" is therefore
// extensionless and is tried as "a.wav.png" and so on, while "title.jpg" is tried once and gives
// 0, 1 or -1.
int ResolveMediaName(const ResourceReader& reader, ResourceFile& file, std::string& out_name, const std::string& name, int kind) {
  std::string base = name;
  NormaliseResourceName(base);
  const char* const* exts = kind == 0 ? kImageExtensions : kSoundExtensions;
  int count = kind == 0 ? 5 : 3;
  bool has_ext = false;
  for (int i = 1; i < count; ++i) has_ext |= EndsWith(base, exts[i]);
  auto attempt = [&](const std::string& candidate) {
    int r = Lookup(reader, candidate, file, true);
    if (r == 1) out_name = candidate;
    return r;
  };
  if (has_ext) {
    int r = attempt(base);
    return r == 1 ? 0 : (r < 0 ? -1 : 1);
  }
  const uint8_t* order = kind == 0 ? reader.image_extension_order : reader.sound_extension_order;
  int slots = kind == 0 ? 4 : 2;
  for (int i = 0; i < slots; ++i) {
    // A code outside 1..count-1 disables its slot. If every slot is disabled, nothing is tried and
    // the result is 1.
    if (order[i] < 1 || order[i] >= count) continue;
    int r = attempt(base + exts[order[i]]);
    if (r == 1) return 0;
    if (r < 0) return -1;
  }
  return 1;
}

}  // namespace vt
