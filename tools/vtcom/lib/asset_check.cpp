// Image lookups through the engine's own resource code: a quiet headless engine per folder,
// with that folder's pack archives and the project's extension order, answers whether the
// name would be found there (extension search, case-insensitive folders, packs).
#include "asset_check.h"

#include <filesystem>
#include <memory>

#include "common/sjis.h"
#include "core/engine.h"
#include "platform/headless/headless_host.h"
#include "resources/pack_directory.h"
#include "resources/resource.h"
#include "platform/text_encoding.h"

namespace vt::vtcom {

void WarnAboutMissingImages(const std::vector<ImageUse>& images, const Project& project,
                            const std::vector<std::string>& game_dirs, Diagnostics& diag) {
  if (images.empty()) return;
  HeadlessHost host;
  host.dialogs().SetQuiet(true);
  std::vector<std::unique_ptr<Engine>> engines;
  for (const std::string& dir : game_dirs) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) continue;
    auto e = std::make_unique<Engine>(host);
    e->options.game_dir = dir;
    e->resources.base_folder = dir + "/";
    for (int i = 0; i < 4; ++i) e->config.image_extension_order[i] = project.image_order[i];
    // Damaged archives are the engine's to report; the loose files are still looked at.
    BuildPackDirectory(*e);
    engines.push_back(std::move(e));
  }
  std::string searched;
  for (const std::string& dir : game_dirs) searched += (searched.empty() ? "" : " or ") + dir;
  static const char* const kExtensions[] = {"", ".png", ".bmp", ".jpg", ".gif"};
  std::string tried;
  for (uint8_t code : project.image_order)
    if (code >= 1 && code <= 4) tried += std::string(tried.empty() ? "" : " ") + kExtensions[code];
  for (const ImageUse& use : images) {
    bool found = false;
    for (auto& e : engines) {
      ResourceFile file;
      std::string matched;
      if (ResolveMediaName(*e, file, matched, use.name, 0) == 0) { found = true; break; }
    }
    if (!found) {
      diag.Warning(use.file, {use.line, use.column},
                   "the image '" + SjisToUtf8Lossy(use.name) + "' is not found as a loose file or in a pack archive in " +
                       searched + " (a name without extension tries " + tried + ")");
    }
  }
}

}  // namespace vt::vtcom
