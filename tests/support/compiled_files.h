// The one way tests make a compiled game from source: the compiler library compiles the scripts
// with a project text and writes the files into a folder, where the engine finds them with
// --game.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "driver.h"
#include "writers.h"

namespace vt {

using ScriptSources = std::vector<std::pair<std::string, std::string>>;  // file name, source
// Changes the compiled files before they are written (a damaged definition, say).
using CompiledFilesPatch = std::function<void(std::vector<vtcom::OutputFile>&)>;

// False, with the compiler's diagnostics or the write error added as a test failure, when the
// scripts do not compile or the files cannot be written.
inline bool WriteCompiledGame(const std::string& folder, const ScriptSources& scripts, const std::string& project,
                              const CompiledFilesPatch& patch = nullptr) {
  vtcom::Diagnostics diag;
  auto files = vtcom::CompileSources(scripts, project, diag);
  if (!files) {
    ADD_FAILURE() << diag.Format();
    return false;
  }
  if (patch) patch(*files);
  std::string error;
  if (!vtcom::WriteFiles(*files, folder, error)) {
    ADD_FAILURE() << error;
    return false;
  }
  return true;
}

}  // namespace vt
