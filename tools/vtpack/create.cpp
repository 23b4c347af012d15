// vtpack create: gathers files below a base folder, names them as the engine looks them up,
// and writes one archive (or an update archive).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "resources/pack_writer.h"
#include "resources/resource.h"
#include "vtpack.h"

namespace fs = std::filesystem;

namespace vt::vtpack {
namespace {

// Adds the file or every file below the folder `rel` (relative to base).
bool Gather(const fs::path& base, const fs::path& rel, std::vector<fs::path>& files) {
  std::error_code ec;
  fs::path full = base / rel;
  if (fs::is_regular_file(full, ec)) {
    files.push_back(rel);
    return true;
  }
  if (!fs::is_directory(full, ec)) {
    std::fprintf(stderr, "vtpack: '%s' is neither a file nor a folder\n", full.string().c_str());
    return false;
  }
  for (fs::recursive_directory_iterator it(full, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), base, ec));
  }
  if (ec) {
    std::fprintf(stderr, "vtpack: cannot list '%s': %s\n", full.string().c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

// Without -C, an input such as "games/NAME/art" is stored as "games\name\art\...", while the
// engine looks names up relative to the game folder ("art\..."): the game would find none of
// them. Such names are still written (a layout may want them), but never without a word.
void WarnAboutFolderPrefix(const std::string& input, const fs::path& rel) {
  fs::path parent = rel.parent_path();
  if (parent.empty() || parent == ".") return;
  std::string prefix = parent.generic_string();
  std::replace(prefix.begin(), prefix.end(), '/', '\\');
  std::fprintf(stderr,
               "vtpack: warning: '%s' is stored with the folder prefix '%s\\' in every entry name; the engine\n"
               "vtpack: warning: looks names up relative to the game folder, so it would not find them.\n"
               "vtpack: warning: if '%s' is the game folder, pack it as: vtpack create -C %s ARCHIVE %s\n",
               input.c_str(), prefix.c_str(), parent.generic_string().c_str(), parent.generic_string().c_str(),
               rel.filename().generic_string().c_str());
}

}  // namespace

int Create(const CreateOptions& options, const std::string& archive, const std::vector<std::string>& inputs) {
  const fs::path base = options.base;
  std::vector<fs::path> files;
  for (const std::string& input : inputs) {
    // Inputs name paths inside the base folder; the stored names are relative to it.
    fs::path rel = fs::path(input).lexically_normal();
    if (rel.is_absolute()) rel = rel.lexically_relative(fs::absolute(base).lexically_normal());
    if (rel.empty() || *rel.begin() == "..") {
      std::fprintf(stderr, "vtpack: '%s' is outside the base folder '%s'\n", input.c_str(), options.base.c_str());
      return 1;
    }
    if (!options.base_given) WarnAboutFolderPrefix(input, rel);
    if (!Gather(base, rel, files)) return 1;
  }
  fs::path out = archive;
  if (options.update) out /= "update" + std::to_string(options.update) + ".vpf";
  std::vector<PackInput> entries;
  for (const fs::path& rel : files) {
    // An earlier copy of the archive being written is not packed into itself.
    std::error_code same_ec;
    if (fs::equivalent(base / rel, out, same_ec)) continue;
    std::string error;
    std::string generic = rel.lexically_normal().generic_string();
    if (generic.rfind("./", 0) == 0) generic = generic.substr(2);
    std::optional<std::string> name = EntryNameOf(generic, error);
    if (!name) {
      std::fprintf(stderr, "vtpack: %s\n", error.c_str());
      return 1;
    }
    PackInput in;
    in.name = *name;
    in.compress = options.compress;
    in.recovery = options.recovery;
    if (!ReadHostFile((base / rel).string(), in.bytes)) {
      std::fprintf(stderr, "vtpack: cannot read '%s'\n", (base / rel).string().c_str());
      return 1;
    }
    entries.push_back(std::move(in));
  }
  // One order for one set of files, whatever order the file system lists them in.
  std::sort(entries.begin(), entries.end(), [](const PackInput& a, const PackInput& b) { return a.name < b.name; });
  std::vector<uint8_t> bytes;
  std::string error;
  if (!WritePackArchive(entries, bytes, error)) {
    std::fprintf(stderr, "vtpack: %s\n", error.c_str());
    return 1;
  }
  if (!out.parent_path().empty()) {
    std::error_code ec;
    fs::create_directories(out.parent_path(), ec);
  }
  // Written beside the target and renamed, so a failed write never leaves half an archive.
  fs::path tmp = out;
  tmp += ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    f.close();
    if (!f) {
      std::fprintf(stderr, "vtpack: cannot write '%s'\n", tmp.string().c_str());
      std::error_code ec;
      fs::remove(tmp, ec);
      return 1;
    }
  }
  std::error_code ec;
  fs::rename(tmp, out, ec);
  if (ec) {
    std::fprintf(stderr, "vtpack: cannot write '%s': %s\n", out.string().c_str(), ec.message().c_str());
    return 1;
  }
  std::printf("%s: %zu entries, %zu bytes\n", out.string().c_str(), entries.size(), bytes.size());
  return 0;
}

}  // namespace vt::vtpack
