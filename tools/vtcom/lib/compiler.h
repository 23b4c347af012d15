// The script compiler: sources (already CP932) in, a Program out. Declarations of all scripts
// are collected first so any script can use any global variable; then each script is parsed
// and its instructions emitted in one pass, with block and loop targets patched as they close.
#pragma once
#include <string>
#include <vector>

#include "diagnostics.h"
#include "program.h"

namespace vt::vtcom {

struct SourceFile {
  std::string display_name;  // UTF-8, used in diagnostics
  std::string script_name;   // CP932 name stored in the script list
  std::string text;          // CP932 source
};

// Compiles every script; errors go to `diag`. The program is complete only without errors.
Program CompileScripts(const std::vector<SourceFile>& sources, Diagnostics& diag);

}  // namespace vt::vtcom
