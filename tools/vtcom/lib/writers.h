// Writers of the compiled "vtbin" files from a Program.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "program.h"
#include "project.h"

namespace vt::vtcom {

// A compiled file: its resource name ("vtbin\vtc.vbn") and its bytes.
struct OutputFile {
  std::string name;
  std::vector<uint8_t> data;
};

std::vector<uint8_t> WriteCommandFile();
std::vector<uint8_t> WriteVariableCount(const Program& p);
std::vector<uint8_t> WriteScriptList(const Program& p);
std::vector<uint8_t> WriteVariableDefaults(const Program& p);
std::vector<uint8_t> WriteLabels(const Program& p);
std::vector<uint8_t> WriteScript(const ScriptOut& s);
// The engine's error texts in English, or in Japanese (CP932).
std::vector<uint8_t> WriteMessages(bool japanese = false);

// Every file of a compiled game, in a fixed order.
std::vector<OutputFile> WriteAll(const Program& program, const Project& project);

}  // namespace vt::vtcom
