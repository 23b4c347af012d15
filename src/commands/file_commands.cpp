// CSV_READ and CSV_COUNT (the CSV element stream of a file into a text array, or its length),
// FILE (cache a file, save a layer as BMP, PNG or JPEG, create folders, copy, delete save
// files and empty folders, open with the desktop's program) and FILE_INFO (existence, size,
// associated program). Script paths are relative to the game folder and never leave it.
#include "commands/file_commands.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/sjis.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "graphics/image_write.h"
#include "graphics/layer_tree.h"
#include "platform/files.h"
#include "platform/process.h"
#include "resources/csv_reader.h"
#include "resources/resource.h"
#include "vm/text_limit.h"
#include "vm/command_args.h"
#include "vm/script_paths.h"
#include "vm/variables.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

namespace vt {
namespace {

enum FileArg : int {
  kPath = 0, kDest = 1, kFolder = 2, kCreateFolder = 3, kCopy = 4, kDelete = 5, kOpen = 6,
  kOpenWait = 7, kParams = 8, kQuality = 9, kLayer = 10, kBmp = 11, kPng = 12, kJpeg = 13,
  kImageCache = 14, kSoundCache = 15,
};

enum FileInfoArg : int {
  kInfoFolder = 0, kInfoFile = 1, kInfoImage = 2, kInfoSound = 3, kExists = 4, kSize = 5,
  kProgram = 6, kInfoResult = 7,
};

// Splits a prepared name at "\" (never at the second byte of a double-byte character).
std::vector<std::string> Components(std::string_view name) {
  std::vector<std::string> parts;
  size_t start = 0, i = 0;
  while (i <= name.size()) {
    if (i == name.size() || name[i] == '\\') {
      parts.emplace_back(name.substr(start, i - start));
      start = i + 1;
      ++i;
      continue;
    }
    i += (IsSjisLead(uint8_t(name[i])) && i + 1 < name.size()) ? 2 : 1;
  }
  return parts;
}

bool EndsWithIgnoreCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && EqualsIgnoreAsciiCase(s.substr(s.size() - suffix.size()), suffix);
}

// The path as FILE prepares it: a resource name, with a trailing "\" for a folder.
std::string Prepared(std::string_view path, bool folder) {
  std::string p(path);
  NormaliseResourceName(p);
  if (folder && !p.empty() && p.back() != '\\') p += '\\';
  // A "\" that is the trail byte of the last character is no separator: add one.
  if (folder && !p.empty()) {
    size_t i = 0, last = 0;
    while (i < p.size()) {
      last = i;
      i += (IsSjisLead(uint8_t(p[i])) && i + 1 < p.size()) ? 2 : 1;
    }
    if (last + 1 != p.size()) p += '\\';
  }
  return p;
}

int StoreInt(Engine& e, int id, int64_t v) {
  VarRef out;
  if (!ArgVarRef(e, id, out)) return 0;
  return SetNumberElement(e, out.variable, out.element, v) == 0 ? 0 : -1;
}

// Reads the CSV file a script names (a missing file is reported); false after reporting.
bool ReadCsvFile(Engine& e, std::string_view script_path, ResourceFile& file) {
  std::string name(script_path);
  NormaliseResourceName(name);
  return OpenResource(e, file, name, true) == 0;
}

// Saves a layer's image (step 2 of FILE): -1 ends the command.
int SaveLayerImage(Engine& e) {
  std::string path;
  int8_t kind = NormalizeLayerPath(e, path, ArgText(e, kLayer), e.graphics.current_layer_directory, false);
  if (kind < 0) return -1;
  LayerNode* node = FindNode(e, e.graphics.layers.root, path, kind == 1 ? kSelectGroup : kSelectLeaf);
  if (e.life.quit_flag) return -1;  // a missing parent was reported
  if (!node || !node->record) {
    ReportScriptError(e, kErrLayerNotFound, true, {CommandName(e, kCmdFile), ArgText(e, kLayer)});
    return -1;
  }
  enum { kFormatBmp, kFormatPng, kFormatJpeg } format = kFormatPng;
  if (ArgInt(e, kBmp) == 1) format = kFormatBmp;
  if (ArgInt(e, kPng) == 1) format = kFormatPng;
  if (ArgInt(e, kJpeg) == 1) format = kFormatJpeg;
  static const char* const kExtensions[] = {".bmp", ".png", ".jpg"};
  std::string name = Prepared(ArgText(e, kPath), false);
  if (!EndsWithIgnoreCase(name, kExtensions[format])) name += kExtensions[format];
  std::string host = HostPathOf(e, name);
  if (host.empty()) return -1;
  int r;
  if (format == kFormatBmp) {
    r = WriteLayerBmp(e, *node->record, host);
  } else if (format == kFormatPng) {
    int64_t level = ArgGiven(e, kQuality) ? ArgInt(e, kQuality) : 5;
    r = WriteLayerPng(e, *node->record, host, int(level < 0 ? 0 : level > 9 ? 9 : level));
  } else {
    int64_t quality = ArgGiven(e, kQuality) ? ArgInt(e, kQuality) : 90;
    r = WriteLayerJpeg(e, *node->record, host, int(quality < 1 ? 1 : quality > 100 ? 100 : quality));
  }
  return r == 0 ? 0 : -1;
}

// Step 3: every folder on the way to the folder path, each created when missing.
void CreateFolders(Engine& e, const std::string& folder) {
  std::vector<std::string> parts = Components(folder);
  std::string prefix;
  for (size_t k = 0; k + 1 < parts.size(); ++k) {
    prefix += parts[k];
    std::string host = HostPathOf(e, prefix);
    if (!host.empty()) CreateFolder(host);
    prefix += '\\';
  }
}

bool IsAddress(std::string_view path) {
  for (std::string_view scheme : {"http://", "https://", "mailto:"})
    if (path.size() >= scheme.size() && EqualsIgnoreAsciiCase(path.substr(0, scheme.size()), scheme)) return true;
  return false;
}

// Step 6: opens the file (or a web address) with the desktop's program, never through a shell.
void OpenFile(Engine& e, bool wait) {
  std::string_view raw = ArgText(e, kPath);
  if (raw.empty()) return;
  std::string target = IsAddress(raw) ? SjisToUtf8Lossy(raw) : HostPathOf(e, Prepared(raw, false));
  if (target.empty()) return;
  if (!wait) {
    e.host->desktop().OpenWithDefaultProgram(target);
    return;
  }
  // The opener is waited for; it returns once the program has taken the file.
  ChildProcess child;
  if (!child.Start("/usr/bin/xdg-open", {target}, "")) return;
  while (!child.HasExited()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

std::string HostPathOf(Engine& e, std::string_view script_path) {
  std::string name(script_path);
  for (size_t i = 0; i < name.size(); ++i) {
    if (IsSjisLead(uint8_t(name[i])) && i + 1 < name.size()) { ++i; continue; }
    if (name[i] == '/') name[i] = '\\';
  }
  if (name.empty() || name[0] == '\\') return "";
  std::string path = e.resources.base_folder;
  if (!path.empty() && path.back() != '/') path += '/';
  std::vector<std::string> parts = Components(name);
  for (size_t k = 0; k < parts.size(); ++k) {
    const std::string& part = parts[k];
    bool last = k + 1 == parts.size();
    if (part.empty() || part == ".") {
      if (last) break;
      continue;
    }
    if (part == ".." || part.find(':') != std::string::npos) return "";
    std::string utf8 = SjisToUtf8Lossy(part);
    std::string match;
    for (const std::string& entry : ListFolder(path))
      if (EqualsIgnoreAsciiCase(entry, utf8)) { match = entry; break; }
    path += match.empty() ? utf8 : match;
    if (!last) path += '/';
  }
  return path;
}

void AddToFileCache(Engine& e, int group, const std::string& name, int kind) {
  if (group < 0 || group >= ResourceState::kCacheGroups) return;
  ResourceFile probe;
  std::string resolved;
  if (ResolveMediaName(e, probe, resolved, name, kind) != 0) return;
  auto& entries = e.resources.cache[group];
  for (size_t k = 0; k < entries.size(); ++k) {
    if (EqualsIgnoreAsciiCase(entries[k].name, resolved)) {
      MemoryFile moved = std::move(entries[k]);
      entries.erase(entries.begin() + std::ptrdiff_t(k));
      entries.push_back(std::move(moved));
      return;
    }
  }
  ResourceFile file;
  if (OpenResource(e, file, resolved, true) != 0) return;
  if (entries.size() >= size_t(ResourceState::kCacheSlots)) entries.erase(entries.begin());
  MemoryFile m;
  m.name = resolved;
  m.file_type = file.file_type ? file.file_type : FileTypeOfName(resolved);
  m.bytes = std::move(file.data);
  entries.push_back(std::move(m));
}

int CsvReadCommand(Engine& e) {
  if (DecodeArguments(e, kCmdCsvRead) != 0) return -1;
  VarRef out;
  if (!ArgGiven(e, 0) || !ArgVarRef(e, 1, out)) return 0;
  ResourceFile file;
  if (!ReadCsvFile(e, ArgText(e, 0), file)) return -1;
  int32_t element = 0;
  bool failed = false;
  ForEachCsvElement(file.data.data(), file.data.size(), [&](std::string_view text) {
    // Writing past the array's last element ends the read; a text holds at most 4095 bytes.
    if (!ElementInRange(e, out.variable, element)) return false;
    text = text.substr(0, KeptTextLength(text.data(), text.size()));  // never half a character
    if (StoreTextElement(e, out.variable, element, text.data(), text.size()) != 0) {
      failed = true;
      return false;
    }
    ++element;
    return true;
  });
  return failed ? -1 : 0;
}

int CsvCountCommand(Engine& e) {
  if (DecodeArguments(e, kCmdCsvCount) != 0) return -1;
  if (!ArgGiven(e, 1) || !ArgGiven(e, 0)) return 0;
  ResourceFile file;
  if (!ReadCsvFile(e, ArgText(e, 0), file)) return -1;
  size_t n = ForEachCsvElement(file.data.data(), file.data.size(), [](std::string_view) { return true; });
  return StoreInt(e, 2, int64_t(n));
}

int FileCommand(Engine& e) {
  if (DecodeArguments(e, kCmdFile) != 0) return -1;
  const bool has_path = ArgGiven(e, kPath) && !ArgText(e, kPath).empty();
  // 1. The file cache.
  if (has_path) {
    std::string name(ArgText(e, kPath));
    int64_t g = ArgInt(e, kImageCache, 0);
    if (ArgGiven(e, kImageCache) && g >= 1 && g <= 4) AddToFileCache(e, int(g - 1), name, 0);
    g = ArgInt(e, kSoundCache, 0);
    if (ArgGiven(e, kSoundCache) && g >= 1 && g <= 4) AddToFileCache(e, int(g - 1), name, 1);
    if (e.life.quit_flag) return -1;
  }
  // 2. A layer's image into a file.
  if (has_path && ArgGiven(e, kLayer) && SaveLayerImage(e) != 0) return -1;
  const std::string folder = ArgGiven(e, kFolder) ? Prepared(ArgText(e, kFolder), true) : std::string();
  // 3. Folders.
  if (ArgGiven(e, kCreateFolder) && !folder.empty()) CreateFolders(e, folder);
  // 4. Copy (failures are not reported).
  if (ArgGiven(e, kCopy) && has_path && ArgGiven(e, kDest)) {
    std::string from = HostPathOf(e, Prepared(ArgText(e, kPath), false));
    std::string to = HostPathOf(e, Prepared(ArgText(e, kDest), false));
    if (!from.empty() && !to.empty()) CopyRegularFile(from, to);
  }
  // 5. Delete: only save files (".sd") and empty folders.
  if (ArgGiven(e, kDelete)) {
    if (has_path) {
      std::string name = Prepared(ArgText(e, kPath), false);
      if (!EndsWithIgnoreCase(name, ".sd")) name += ".sd";
      std::string host = HostPathOf(e, name);
      if (!host.empty() && GetFileKind(host) == FileKind::File) RemoveFile(host);
    }
    if (!folder.empty()) {
      std::string host = HostPathOf(e, folder);
      if (!host.empty()) RemoveEmptyFolder(host);
    }
  }
  // 6. Open, or open and wait.
  if (ArgGiven(e, kOpen)) OpenFile(e, false);
  else if (ArgGiven(e, kOpenWait)) OpenFile(e, true);
  return 0;
}

int FileInfoCommand(Engine& e) {
  if (DecodeArguments(e, kCmdFileInfo) != 0) return -1;
  VarRef out;
  if (!ArgVarRef(e, kInfoResult, out)) return 0;
  int kind = -1;
  for (int k = kInfoFolder; k <= kInfoSound; ++k)
    if (ArgGiven(e, k)) kind = k;  // the last given wins
  if (kind < 0) return 0;
  std::string name = Prepared(ArgText(e, kind), kind == kInfoFolder);
  VariableRecord* var = FindVariable(e, out.variable);
  const bool text_out = var && var->type == kTypeText;
  if (ArgGiven(e, kExists)) {
    int64_t exists = 0;
    if (kind == kInfoFolder) {
      std::string host = HostPathOf(e, name);
      exists = !host.empty() && GetFileKind(host) == FileKind::Folder;
    } else {
      static const char* const kImage[] = {"", ".bmp", ".png", ".jpg", ".gif", ".psd"};
      static const char* const kSound[] = {"", ".ogg", ".wav"};
      const char* const* exts = kind == kInfoImage ? kImage : kind == kInfoSound ? kSound : kImage;
      size_t count = kind == kInfoImage ? 6 : kind == kInfoSound ? 3 : 1;
      for (size_t k = 0; k < count && !exists; ++k) {
        ResourceFile file;
        exists = OpenResource(e, file, name + exts[k], false) == 0;
      }
    }
    return SetNumberElement(e, out.variable, out.element, exists) == 0 ? 0 : -1;
  }
  if (ArgGiven(e, kSize)) {
    int64_t size = 0;
    if (kind == kInfoFile) {
      std::string host = FindLooseFile(e.resources.base_folder, name);
      if (!host.empty()) size = std::max<int64_t>(0, RegularFileSize(host));
    }
    return SetNumberElement(e, out.variable, out.element, size) == 0 ? 0 : -1;
  }
  if (ArgGiven(e, kProgram)) {
    if (!text_out) return SetNumberElement(e, out.variable, out.element, 0) == 0 ? 0 : -1;
    std::string program;
    if (kind != kInfoFolder) {
      std::string host = HostPathOf(e, name);
      if (!host.empty() && GetFileKind(host) == FileKind::File) program = e.host->desktop().FindAssociatedProgram(host);
      while (!program.empty() && (program.back() == ' ' || program.back() == '\n')) program.pop_back();
    }
    std::string sjis = Utf8ToSjisLossy(program);
    return SetTextElement(e, out.variable, out.element, sjis.c_str()) == 0 ? 0 : -1;
  }
  return 0;
}

}  // namespace vt
