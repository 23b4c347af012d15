// The engine's settings: the project configuration compiled into "vtbin\vtcfg.vbn", the
// player's settings file "vtcfg.dat", and the folders fixed at start-up.
#pragma once
#include <cstdint>
#include <string>

namespace vt {

struct Engine;

struct EngineConfig {
  // ---- Project configuration.
  int32_t screen_width = 640;
  int32_t screen_height = 480;
  uint8_t show_after_first_frame = 1;
  uint8_t image_extension_order[4] = {1, 2, 3, 4};  // 1 png, 2 bmp, 3 jpg, 4 gif
  uint8_t sound_extension_order[2] = {1, 2};        // 1 ogg, 2 wav
  int32_t script_thread = 0;
  uint8_t debug_mode = 0;
  uint8_t sound_output = 1;
  uint8_t resizable_frame = 0;
  uint8_t window_caption = 1;
  std::string window_title = " ";  // CP932, at most 128 bytes
  int32_t texture_width = 0;
  int32_t texture_height = 0;

  // ---- User settings.
  int32_t movie_player = 1;
  uint8_t allow_sse = 1;
  uint8_t allow_sse2 = 1;
  int32_t core_use = 2;
  int32_t option_5 = 0;
  uint8_t keep_desktop_mode = 0;
  int32_t fullscreen_scaling = 1;  // internal value (file 0 -> 1)
  int32_t render_mode = 0;
  uint8_t gpu_rendering = 1;
  int32_t gpu_quality = 3;
  uint8_t smooth_scaling = 1;
  uint8_t option_9 = 0;
  uint8_t option_10 = 0;
  // Values the settings file resets to fixed values whenever it is read.
  int32_t reset_value_a = 32;
  int32_t reset_value_b = 21;
  int32_t texture_filter_min = 1;
  int32_t texture_filter_mag = 1;
  uint8_t reset_flags[7] = {0, 0, 0, 0, 0, 0, 1};
  bool user_settings_loaded = false;

  // ---- Folders (system values 81-85), CP932 with "\" separators.
  std::string executable_folder;  // ends with "\"
  std::string project_folder;
  std::string save_folder = "save\\";
  std::string app_data_folder;
  std::string documents_folder;
  uint8_t folder_read_only = 0;
};

// Reads "vtbin\vtcfg.vbn": 0 success, 1 after reporting a configuration error, -1 when the
// file could not be opened (the opener reported it).
int LoadProjectConfig(Engine& engine);
// Parses the bytes of a project configuration into `config` (the part of LoadProjectConfig
// after the file is open). Returns 0, or the error code to report (kErrTitleTooLong,
// kErrBadConfiguration).
int ParseProjectConfig(const uint8_t* data, size_t size, int desktop_width, int desktop_height,
                       EngineConfig& config);
// Reads "vtcfg.dat" beside the executable; a missing file keeps the defaults. Always 0.
int LoadUserSettings(Engine& engine);
void ApplyUserSettings(const uint8_t* data, size_t size, EngineConfig& config);
// Sets folder_read_only when a probe file cannot be created in the current folder.
void ProbeWritableFolder(Engine& engine);
void SetSaveFolder(Engine& engine);

}  // namespace vt
