// Project compilation: reading the folder, compiling, writing the output folder.
#include "driver.h"

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/sjis.h"
#include "asset_check.h"
#include "compiler.h"
#include "library.h"
#include "suggest.h"
#include "project.h"
#include "source.h"
#include "platform/text_encoding.h"

namespace vt::vtcom {

namespace fs = std::filesystem;

std::optional<std::vector<OutputFile>> CompileSources(
    const std::vector<std::pair<std::string, std::string>>& scripts, const std::string& project_text,
    Diagnostics& diag, std::vector<ImageUse>* image_uses) {
  Project project;
  if (auto text = SourceToCp932(project_text, kProjectFileName, diag)) {
    project = ParseProject(*text, kProjectFileName, diag);
  }
  std::vector<SourceFile> sources;
  for (const auto& [name, bytes] : scripts) {
    auto text = SourceToCp932(bytes, name, diag);
    auto cp932_name = Utf8ToSjis(name);
    if (!cp932_name) {
      diag.Error(name, {1, 1}, "the file name cannot be written in CP932");
      continue;
    }
    if (text) sources.push_back({name, *cp932_name, *text});
  }
  if (sources.empty() && !diag.HasErrors()) diag.Error(kProjectFileName, {1, 1}, "the project has no scripts");
  if (diag.HasErrors()) return std::nullopt;
  Program program = CompileScripts(sources, diag);
  if (diag.HasErrors()) return std::nullopt;
  if (image_uses) *image_uses = program.image_uses;
  return WriteAll(program, project);
}

std::optional<std::vector<OutputFile>> CompileProject(const std::string& project_dir, Diagnostics& diag,
                                                      const std::vector<std::string>& game_dirs) {
  std::error_code ec;
  if (!fs::is_directory(project_dir, ec)) {
    diag.Error(project_dir, {1, 1}, "the project folder does not exist");
    return std::nullopt;
  }
  std::string project_path = (fs::path(project_dir) / kProjectFileName).string();
  std::string project_text;
  if (fs::exists(project_path, ec)) {
    auto text = ReadWholeFile(project_path);
    if (!text) {
      diag.Error(project_path, {1, 1}, "cannot read the project file");
      return std::nullopt;
    }
    project_text = *text;
  } else {
    // Not an error (a folder of scripts compiles), but never a surprise either.
    diag.Warning(project_path, {1, 1},
                 "there is no project file: compiling with the defaults (an 800 x 600 window titled "
                 "\"VEL-TAN\", every .vts file with main.vts first); `vtcom new NAME` shows a project file");
  }
  // The script list: from the project file, else every .vts file with main.vts first.
  Diagnostics scratch;
  Project project;
  if (auto t = SourceToCp932(project_text, project_path, scratch)) project = ParseProject(*t, project_path, scratch);
  std::vector<std::string> names = project.scripts;
  if (names.empty()) {
    for (const auto& entry : fs::directory_iterator(project_dir, ec)) {
      if (entry.is_regular_file() && entry.path().extension() == kScriptExtension) {
        names.push_back(entry.path().filename().string());
      }
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      if ((a == "main.vts") != (b == "main.vts")) return a == "main.vts";
      return a < b;
    });
  }
  std::vector<std::pair<std::string, std::string>> scripts;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    auto text = ReadWholeFile((fs::path(project_dir) / name).string());
    if (!text) {
      // Reported where the project file names it, with the script files that do exist.
      SourcePos at = i < project.script_places.size() ? project.script_places[i] : SourcePos{1, 1};
      std::vector<std::string> present;
      for (const auto& entry : fs::directory_iterator(project_dir, ec))
        if (entry.path().extension() == kScriptExtension) present.push_back(entry.path().filename().string());
      diag.Error(project_path, at, "cannot read the script '" + name + "'" + DidYouMean(name, present));
      continue;
    }
    scripts.emplace_back(name, *text);
  }
  std::vector<OutputFile> library_files;
  // The calls of the libraries whose argument names a picture or a sound (file_arguments.csv in
  // a library's folder: "label,argument,image|sound" a line), so a misspelt name in a game's
  // `call scene("bg/hil")` is found at its place when compiling, as a layer's image is.
  struct FileArgument {
    std::string label;
    int index;
    bool sound;
  };
  std::vector<FileArgument> file_arguments;
  // The libraries' scripts follow the game's, named "LIBRARY/FILE.vts" in messages.
  for (size_t i = 0; i < project.libraries.size(); ++i) {
    const std::string& lib = project.libraries[i];
    auto folder = FindLibrary(lib, project_dir);
    if (!folder) {
      SourcePos at = i < project.library_places.size() ? project.library_places[i] : SourcePos{1, 1};
      std::string where;
      for (const std::string& dir : LibrarySearchPath(project_dir)) where += "\n  " + dir;
      diag.Error(project_path, at, "no library '" + lib + "' (a folder of .vts files) in:" + where);
      continue;
    }
    for (const std::string& file : LibraryScripts(*folder)) {
      auto text = ReadWholeFile((fs::path(*folder) / file).string());
      if (!text) {
        diag.Error((fs::path(*folder) / file).string(), {1, 1}, "cannot read the library script");
        continue;
      }
      scripts.emplace_back(lib + "/" + file, *text);
    }
    // The project settings a library reads at run time (the language of its menus follows
    // `messages`), as a CSV file beside its compiled files.
    const std::string settings = std::string("messages,") + (project.japanese_messages ? "japanese" : "english") + "\r\n";
    library_files.push_back({"vtbin\\" + lib + "\\project.csv", std::vector<uint8_t>(settings.begin(), settings.end())});
    if (auto table = ReadWholeFile((fs::path(*folder) / "file_arguments.csv").string())) {
      std::istringstream lines(*table);
      std::string row;
      while (std::getline(lines, row)) {
        if (!row.empty() && row.back() == '\r') row.pop_back();
        if (row.empty() || row[0] == '#') continue;
        std::istringstream fields(row);
        std::string name, index, kind;
        if (!std::getline(fields, name, ',') || !std::getline(fields, index, ',') || !std::getline(fields, kind)) continue;
        const int n = std::atoi(index.c_str());
        if (n >= 1 && n <= 10) file_arguments.push_back({name, n, kind == "sound"});
      }
    }
    // The pictures the library draws with go beside the compiled files: vtbin/LIBRARY/NAME.
    std::error_code images_ec;
    for (const auto& entry : fs::directory_iterator(fs::path(*folder) / "images", images_ec)) {
      if (!entry.is_regular_file(images_ec)) continue;
      auto bytes = ReadWholeFile(entry.path().string());
      if (!bytes) continue;
      library_files.push_back({"vtbin\\" + lib + "\\" + entry.path().filename().string(),
                               std::vector<uint8_t>(bytes->begin(), bytes->end())});
    }
  }
  if (diag.HasErrors()) return std::nullopt;
  std::vector<ImageUse> images;
  auto files = CompileSources(scripts, project_text, diag, &images);
  if (files) {
    // A call's constant text is a file name only where a library's table says so.
    std::vector<ImageUse> checked;
    for (ImageUse& use : images) {
      if (use.call_label.empty()) {
        checked.push_back(std::move(use));
        continue;
      }
      for (const FileArgument& f : file_arguments)
        if (f.label == use.call_label && f.index == use.call_index) {
          use.sound = f.sound;
          checked.push_back(use);
          break;
        }
    }
    images = std::move(checked);
    std::vector<std::string> dirs = {project_dir};
    dirs.insert(dirs.end(), game_dirs.begin(), game_dirs.end());
    WarnAboutMissingImages(images, project, dirs, diag);
    files->insert(files->end(), library_files.begin(), library_files.end());
  }
  return files;
}

bool WriteFiles(const std::vector<OutputFile>& files, const std::string& out_dir, std::string& error) {
  for (const auto& f : files) {
    std::string rel = f.name;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    fs::path path = fs::path(out_dir) / rel;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(f.data.data()), std::streamsize(f.data.size()));
    if (!out) {
      error = "cannot write " + path.string();
      return false;
    }
  }
  return true;
}

}  // namespace vt::vtcom
