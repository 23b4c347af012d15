// Image lookups through the engine's own resource code: a quiet resource reader per folder,
// with that folder's pack archives and the project's extension order, answers whether the
// name would be found there (extension search, case-insensitive folders, packs).
#include "asset_check.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "common/sjis.h"
#include "resources/resource_reader.h"
#include "platform/text_encoding.h"

namespace vt::vtcom {
namespace {

// One game folder's records; the pack directory stays in place, so each is held by pointer.
struct FolderFiles {
  PackState packs;
  ResourceState resources;
};

}  // namespace

void WarnAboutMissingImages(const std::vector<ImageUse>& images, const Project& project,
                            const std::vector<std::string>& game_dirs, Diagnostics& diag) {
  if (images.empty()) return;
  std::vector<std::unique_ptr<FolderFiles>> folders;
  std::vector<ResourceReader> readers;
  for (const std::string& dir : game_dirs) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) continue;
    auto& files = *folders.emplace_back(std::make_unique<FolderFiles>());
    files.resources.base_folder = dir + "/";
    ResourceReader& reader = readers.emplace_back(files.packs, files.resources);
    std::copy_n(project.image_order, 4, reader.image_extension_order);
    // Damaged archives are the engine's to report; the loose files are still looked at.
    BuildPackDirectory(reader);
  }
  std::string searched;
  for (const std::string& dir : game_dirs) searched += (searched.empty() ? "" : " or ") + dir;
  static const char* const kExtensions[] = {"", ".png", ".bmp", ".jpg", ".gif"};
  std::string tried;
  for (uint8_t code : project.image_order)
    if (code >= 1 && code <= 4) tried += std::string(tried.empty() ? "" : " ") + kExtensions[code];
  for (const ImageUse& use : images) {
    bool found = false;
    for (const ResourceReader& reader : readers) {
      ResourceFile file;
      std::string matched;
      if (ResolveMediaName(reader, file, matched, use.name, 0) == 0) { found = true; break; }
    }
    if (!found) {
      diag.Warning(use.file, {use.line, use.column},
                   "the image '" + SjisToUtf8Lossy(use.name) + "' is not found as a loose file or in a pack archive in " +
                       searched + " (a name without extension tries " + tried + ")");
    }
  }
}

}  // namespace vt::vtcom
