// The project file "project.vtp": the game's configuration and its list of scripts.
// Lines "key = value"; "//" (as in scripts) or "#" outside quotes starts a comment to the end
// of the line. See docs/language.md for the keys.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics.h"

namespace vt::vtcom {

struct Project {
  std::string title = "VEL-TAN";  // CP932
  int32_t screen_width = 800;
  int32_t screen_height = 600;
  uint8_t show_after_first_frame = 1;
  uint8_t image_order[4] = {1, 2, 3, 4};  // png bmp jpg gif
  uint8_t sound_order[2] = {1, 2};        // ogg wav
  int32_t script_thread = 0;
  uint8_t debug_mode = 0;
  uint8_t sound_output = 1;
  uint8_t resizable_frame = 0;
  uint8_t window_caption = 1;
  std::vector<std::string> scripts;  // file names relative to the project folder (UTF-8)
  std::vector<SourcePos> script_places;  // where each of `scripts` is written
  std::vector<std::string> libraries;  // `libraries = vn`: library folders compiled in (library.h)
  std::vector<SourcePos> library_places;
  bool japanese_messages = false;  // the engine's error texts in Japanese (else English)
};

// Parses the project file text (already CP932); reports errors against `file`.
Project ParseProject(const std::string& text, const std::string& file, Diagnostics& diag);

// "vtbin\vtcfg.vbn".
std::vector<uint8_t> WriteConfig(const Project& p);

}  // namespace vt::vtcom
