// Compiling a whole project folder: the project file, the scripts it names (or every ".vts"
// file of the folder), and all compiled files as (resource name, bytes) pairs.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "program.h"
#include "writers.h"

namespace vt::vtcom {

inline constexpr char kProjectFileName[] = "project.vtp";
inline constexpr char kScriptExtension[] = ".vts";

// nullopt after errors (they are in `diag`). Images that layers are given by a constant name
// are looked for the way the engine will look for them (loose files, then the pack archives)
// in the project folder and each of `game_dirs` (the output folder, say); one found nowhere
// is a warning, since it may yet be copied there.
std::optional<std::vector<OutputFile>> CompileProject(const std::string& project_dir, Diagnostics& diag,
                                                      const std::vector<std::string>& game_dirs = {});

// Compiles sources given in memory (name, UTF-8 or CP932 text); the first script is number 0.
// Used by tests and the fuzz target.
std::optional<std::vector<OutputFile>> CompileSources(
    const std::vector<std::pair<std::string, std::string>>& scripts, const std::string& project_text,
    Diagnostics& diag, std::vector<ImageUse>* image_uses = nullptr);

// Writes the files under out_dir ("vtbin\x" becomes out_dir/vtbin/x). False with a message.
bool WriteFiles(const std::vector<OutputFile>& files, const std::string& out_dir, std::string& error);

}  // namespace vt::vtcom
