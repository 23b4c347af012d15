// The environment report for support: the machine's processor, memory, screen, rights, displays
// and sound devices, one line each, in a fixed order and format.
#pragma once
#include <string>
#include <vector>

#include "platform/environment.h"

namespace vt {

struct Engine;

// The report's lines (UTF-8) from the engine's start-up facts and the host's answers.
std::vector<std::string> BuildEnvironmentReport(const Engine& e, const EnvironmentFacts& facts);
// The best-format text of a sound device ("44.1kHz(16-bit)" ... "Disable").
std::string BestSoundFormat(const SoundDeviceFact& device);
// Deletes the old "info.txt" and hands every line to the debug trace. Always 0.
int WriteEnvironmentReport(Engine& e);
// `veltan --report`: the system facts start-up gathers, then the report on stdout. Exit status.
int PrintEnvironmentReport(Engine& e);

}  // namespace vt
