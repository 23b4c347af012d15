// Finding the author's library folders (library.h).
#include "library.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/process.h"

namespace vt::vtcom {

namespace fs = std::filesystem;

std::vector<std::string> LibrarySearchPath(const std::string& project_dir) {
  std::vector<std::string> path;
  path.push_back((fs::path(project_dir) / "library").string());
  if (const char* env = std::getenv("VELTAN_LIBRARY"); env && *env) path.push_back(env);
  const std::string exe = ExecutablePath();
  if (!exe.empty()) {
    const fs::path bin = fs::path(exe).parent_path();
    path.push_back((bin / "library").string());
    path.push_back((bin.parent_path() / "share" / "veltan" / "library").string());
  }
#ifdef VELTAN_SOURCE_LIBRARY
  // A build tree's vtcom (and the copy watch mode starts) reads the library from the sources.
  path.push_back(VELTAN_SOURCE_LIBRARY);
#endif
  return path;
}

std::vector<std::string> LibraryScripts(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == ".vts") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> FindLibrary(const std::string& name, const std::string& project_dir) {
  // A name is one folder: no paths that climb out of the search folders.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") return std::nullopt;
  for (const std::string& dir : LibrarySearchPath(project_dir)) {
    const std::string folder = (fs::path(dir) / name).string();
    if (!LibraryScripts(folder).empty()) return folder;
  }
  return std::nullopt;
}

}  // namespace vt::vtcom
