// Project compilation: reading the folder, compiling, writing the output folder.
#include "driver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/sjis.h"
#include "compiler.h"
#include "project.h"
#include "source.h"

namespace vt::vtcom {

namespace fs = std::filesystem;

std::optional<std::vector<OutputFile>> CompileSources(
    const std::vector<std::pair<std::string, std::string>>& scripts, const std::string& project_text,
    Diagnostics& diag) {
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
  return WriteAll(program, project);
}

std::optional<std::vector<OutputFile>> CompileProject(const std::string& project_dir, Diagnostics& diag) {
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
  for (const auto& name : names) {
    auto text = ReadWholeFile((fs::path(project_dir) / name).string());
    if (!text) {
      diag.Error(project_path, {1, 1}, "cannot read the script '" + name + "'");
      continue;
    }
    scripts.emplace_back(name, *text);
  }
  if (diag.HasErrors()) return std::nullopt;
  return CompileSources(scripts, project_text, diag);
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
