// The author's library: folders of scripts shipped with vtcom that a project takes in with the
// project key `libraries = vn`. The scripts are compiled with the game's own, from where they
// are installed, so a game folder never holds a copy (an author who wants to change one copies
// the folder into the project's `library/` folder, which is looked at first).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vt::vtcom {

// The folders searched for library NAME, in order: PROJECT/library, $VELTAN_LIBRARY, the
// `library` folder beside the vtcom executable, DIR/../share/veltan/library of an installed
// vtcom, and the source tree's `library` folder vtcom was built from.
std::vector<std::string> LibrarySearchPath(const std::string& project_dir);

// The folder that holds library `name` (a folder NAME with at least one .vts file), or nullopt.
std::optional<std::string> FindLibrary(const std::string& name, const std::string& project_dir);

// The library's scripts, sorted by name, as file names inside its folder.
std::vector<std::string> LibraryScripts(const std::string& folder);

}  // namespace vt::vtcom
