// What goes into a bundle, and where an existing bundle keeps its pack archive.
#include "bundle_contents.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "bundle/pe_section.h"
#include "bundle/embedded_data.h"
#include "common/bytes.h"
#include "resources/resource.h"

namespace vt::vtpack {
namespace {

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  return i == a.size() && !b[i];
}

bool EndsWithIgnoringCase(const std::string& a, const char* tail) {
  const size_t n = std::strlen(tail);
  return a.size() >= n && EqualsIgnoringCase(a.substr(a.size() - n), tail);
}

}  // namespace

// Left out: the script sources and the project file (the game runs the compiled vtbin files),
// the author's own saves (a fresh copy would find them and claim a save exists), the player's
// settings file, the debug report, the compiler copy of the development layout (a single-file
// game never starts the compiler) and hidden files (".git", editor files).
bool LeftOutOfBundle(const std::string& relative) {
  std::vector<std::string> parts;
  for (size_t at = 0; at <= relative.size();) {
    size_t slash = relative.find('/', at);
    if (slash == std::string::npos) slash = relative.size();
    parts.push_back(relative.substr(at, slash - at));
    at = slash + 1;
  }
  for (const std::string& p : parts)
    if (!p.empty() && p[0] == '.') return true;
  const std::string& leaf = parts.back();
  if (EndsWithIgnoringCase(leaf, ".vts") || EndsWithIgnoringCase(leaf, ".vtp")) return true;
  if (parts.size() == 1) return EqualsIgnoringCase(leaf, "info.txt") || EqualsIgnoringCase(leaf, "vtcfg.dat");
  if (EqualsIgnoringCase(parts[0], "save")) return true;
  return parts.size() >= 3 && EqualsIgnoringCase(parts[0], "system") && EqualsIgnoringCase(parts[1], "VTCom");
}

std::optional<uint64_t> BundledPackBase(const std::string& path, std::string& problem) {
  std::vector<uint8_t> bytes;
  if (!ReadHostFile(path, bytes)) return std::nullopt;
  std::string error;
  std::optional<ElfSection> s = FindExecutableSection(bytes.data(), bytes.size(), kImageSizeSection, error);
  if (!s || s->size < 4) return std::nullopt;
  const uint32_t image = LoadU32(bytes.data() + s->offset);
  // Read exactly as the engine reads its own file at start-up.
  EmbeddedData d = ReadEmbeddedData(path, image);
  if (!d.problem.empty()) problem = d.problem;
  if (!d.embedded) return std::nullopt;
  return d.pack_base();
}

}  // namespace vt::vtpack
