// The one engine object. Each subsystem keeps its records in a plain struct owned here; command
// handlers and subsystem functions take `Engine&`. Tests build a fresh Engine each.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "bundle/bundle_state.h"
#include "display/display_state.h"
#include "core/error_report.h"
#include "graphics/graphics_state.h"
#include "input/input_state.h"
#include "menu/menu_state.h"
#include "movie/movie_state.h"
#include "platform/window_system.h"
#include "present/present_state.h"
#include "resources/config.h"
#include "resources/pack_directory.h"
#include "resources/registry_file.h"
#include "resources/resource.h"
#include "saves/save_file.h"
#include "sound/sound_state.h"
#include "text/text_state.h"
#include "vm/vm_state.h"
#include "window/window_state.h"
#include "platform/host.h"

namespace vt {

class Host;  // platform/host.h: the services of the machine the engine runs on

// How this run was started (the engine's own command-line options).
struct EngineOptions {
  std::string game_dir;           // host path of the game folder (the executable's folder)
  std::string executable_path;    // host path the executable would have in the game folder
  bool headless = false;
  int64_t max_frames = -1;        // end after this many frames (-1: no limit)
  std::vector<std::string> args;  // the command line as given, args[0] the program
  // Screenshots to write: frame number and host file name.
  std::vector<std::pair<int64_t, std::string>> screenshots;
  // Real time the scripts of one frame may run before the watchdog reports them (0: never).
  int64_t watchdog_ms = 5000;
  // Host path of a 16-bit stereo WAV receiving everything the audio mixer produces ("" = none).
  std::string audio_capture;
  // Development layout: recompile and restart the game when a source changes (--watch).
  bool watch = false;
};

// Process-wide lifecycle values of the engine.
struct LifecycleState {
  uint8_t quit_flag = 0;  // once set no instruction runs any more; the main loop ends the run
  bool halted_by_error = false;
  bool frame_limit_reached = false;
  bool ended_by_switch = false;  // "/info" or "/vtcfg" ended the run on purpose
  uint8_t running = 1;
  uint8_t keep_running_when_inactive = 1;
  uint8_t script_paused = 0;
  uint32_t pause_start = 0;
  uint32_t play_clock_base[4] = {0, 0, 0, 0};
  uint8_t play_clock_running[4] = {1, 1, 1, 1};
  uint8_t restart_requested = 0;
  uint8_t os_version_code = 255;  // what scripts read as the system's version: 255 on every host
  int8_t processor_count = 1;
  int worker_count = 1;
  DesktopInfo desktop;
  // Command line for scripts: count (at most 8) and entries 0..8 (CP932).
  int arg_count = 0;
  std::string arg_texts[9];
  std::string instance_name;  // lower-cased executable path with "/" turned into ":"
  int64_t start_time_local = 0;
  // The watchdog: when this frame's scripts started (host real time) and whether it has spoken.
  uint64_t frame_start_real_us = 0;
  bool watchdog_reported = false;
};

struct Engine {
  explicit Engine(Host& h) : host(&h) {}
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Host* host;
  EngineOptions options;
  LifecycleState life;
  ErrorState errors;
  EngineConfig config;
  ResourceState resources;
  PackState packs;
  WindowSystemState windows;
  DisplayState display;  // full screen, scaling, monitors, window properties and the cursor
  InputState input;
  VmState vm;
  SaveStaging saves;
  GraphicsState graphics;
  PresentState present;
  TextState text;  // fonts, glyph rendering and the typing text window
  BundleState bundle;
  RegistryStore registry;  // REGISTRY_READ's key store, read on first use
  uint8_t layers_changed = 0;  // a layer command changed a layer (read by the display side)
  MenuState menus;  // the menu-definition tree, the built menus and the open menu
  TrayState tray;   // the notification-area icon
  SoundState sound;  // its thread is joined before the trees it reads go away
  // After sound: a movie's decoding thread is joined before the sound device goes away.
  MovieState movie;
  FlashState flash;
};

}  // namespace vt
