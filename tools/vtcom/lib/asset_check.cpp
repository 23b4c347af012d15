// Image and sound lookups through the engine's own resource code: a quiet resource reader per folder,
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
  // The project folder is often the output folder too: each folder is searched and named once.
  std::vector<std::string> dirs;
  for (const std::string& dir : game_dirs) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) continue;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(dir, ec);
    bool seen = false;
    for (const std::string& d : dirs)
      if (std::filesystem::weakly_canonical(d, ec) == canonical) seen = true;
    if (!seen) dirs.push_back(dir);
  }
  std::vector<std::unique_ptr<FolderFiles>> folders;
  std::vector<ResourceReader> readers;
  for (const std::string& dir : dirs) {
    auto& files = *folders.emplace_back(std::make_unique<FolderFiles>());
    files.resources.base_folder = dir + "/";
    ResourceReader& reader = readers.emplace_back(files.packs, files.resources);
    std::copy_n(project.image_order, 4, reader.image_extension_order);
    std::copy_n(project.sound_order, 2, reader.sound_extension_order);
    // Damaged archives are the engine's to report; the loose files are still looked at.
    BuildPackDirectory(reader);
  }
  std::string searched;
  for (const std::string& dir : dirs) searched += (searched.empty() ? "" : " or ") + dir;
  static const char* const kImageExtensions[] = {"", ".png", ".bmp", ".jpg", ".gif"};
  static const char* const kSoundExtensions[] = {"", ".ogg", ".wav"};
  std::string tried_images, tried_sounds;
  for (uint8_t code : project.image_order)
    if (code >= 1 && code <= 4) tried_images += std::string(tried_images.empty() ? "" : " ") + kImageExtensions[code];
  for (uint8_t code : project.sound_order)
    if (code >= 1 && code <= 2) tried_sounds += std::string(tried_sounds.empty() ? "" : " ") + kSoundExtensions[code];
  for (const ImageUse& use : images) {
    bool found = false;
    for (const ResourceReader& reader : readers) {
      ResourceFile file;
      std::string matched;
      if (ResolveMediaName(reader, file, matched, use.name, use.sound ? 1 : 0) == 0) { found = true; break; }
    }
    if (!found) {
      diag.Warning(use.file, {use.line, use.column},
                   std::string(use.sound ? "the sound '" : "the image '") + SjisToUtf8Lossy(use.name) +
                       "' is not found as a loose file or in a pack archive in " + searched +
                       " (a name without extension tries " + (use.sound ? tried_sounds : tried_images) + ")");
    }
  }
}

}  // namespace vt::vtcom
