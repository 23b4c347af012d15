// Start-up in the engine's fixed order, the main loop and shutdown. Steps owned by subsystems
// call into them.
#include "app/lifecycle.h"

#include "commands/dispatch_table.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "common/sjis.h"
#include "devtools/compiler_link.h"
#include "display/display.h"
#include "app/bundle_startup.h"
#include "app/environment_report.h"
#include "core/engine.h"
#include "app/single_instance.h"
#include "app/startup_hints.h"
#include "app/stop_signals.h"
#include "app/watch_mode.h"
#include "graphics/graphics.h"
#include "movie/flash_player.h"
#include "movie/movie.h"
#include "input/input.h"
#include "input/input_script.h"
#include "platform/process.h"
#include "present/present.h"
#include "sound/sound.h"
#include "text/fonts.h"
#include "vm/script_system.h"
#include "window/engine_windows.h"
#include "window/main_window.h"
#include "platform/text_encoding.h"
#include "platform/host.h"
#include "platform/threads.h"

namespace vt {
namespace {

// Lower-cases ASCII letters only, stepping over double-byte characters.
std::string LowerPath(std::string s) {
  LowerAsciiSjis(s);
  return s;
}

// Host path to the engine's "\"-separated CP932 form.
std::string ToEnginePath(const std::string& host_path) {
  std::string s = Utf8ToSjisLossy(host_path);
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

// std::filesystem reads and writes narrow strings in the system's code page on Windows; host
// paths are UTF-8 and "/"-separated (the generic form), on every system.
std::filesystem::path FromHostPath(const std::string& p) {
  return std::filesystem::path(std::u8string(p.begin(), p.end()));
}
std::string ToHostPath(const std::filesystem::path& p) {
  const std::u8string s = p.generic_u8string();
  return std::string(s.begin(), s.end());
}

// A folder's path with one separator at its end: none is added after one already there.
std::string WithTrailingSeparator(std::string folder) {
  const bool windows = std::filesystem::path::preferred_separator == '\\';
  const bool ends_in_one = !folder.empty() && (folder.back() == '/' || (windows && folder.back() == '\\'));
  if (!ends_in_one) folder += '/';
  return folder;
}

bool ContainsSwitch(const std::vector<std::string>& args, const char* name) {
  for (size_t i = 1; i < args.size(); ++i)
    if (EqualsIgnoreAsciiCase(args[i], name)) return true;
  return false;
}

}  // namespace

bool ParseCommandLine(Engine& e, const std::vector<std::string>& args, std::string& error) {
  EngineOptions& o = e.options;
  o.args = args;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--game") {
      if (!value(o.game_dir)) return false;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--max-frames") {
      if (!value(v)) return false;
      char* end = nullptr;
      long long n = std::strtoll(v.c_str(), &end, 10);
      if (!end || *end || n < 0) { error = "--max-frames needs a count, not '" + v + "'"; return false; }
      o.max_frames = n;
    } else if (a == "--watchdog") {
      if (!value(v)) return false;
      char* end = nullptr;
      double seconds = std::strtod(v.c_str(), &end);
      if (!end || *end || v.empty() || !(seconds >= 0 && seconds <= 1e6)) {
        error = "--watchdog needs a number of seconds, not '" + v + "'";
        return false;
      }
      o.watchdog_ms = seconds > 0 ? std::max<int64_t>(1, int64_t(seconds * 1000 + 0.5)) : 0;
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      size_t colon = v.find(':');
      std::string frame_text = v.substr(0, colon == std::string::npos ? 0 : colon);
      char* end = nullptr;
      long long frame = frame_text.empty() ? -1 : std::strtoll(frame_text.c_str(), &end, 10);
      if (colon == std::string::npos || frame < 1 || !end || *end || colon + 1 >= v.size()) {
        error = "--screenshot needs FRAME:FILE, not '" + v + "'";
        return false;
      }
      o.screenshots.emplace_back(frame, v.substr(colon + 1));
    } else if (a == "--input-script") {
      if (!value(v) || !LoadInputScript(e, v, error)) return false;
    } else if (a == "--record-input") {
      if (!value(v) || !StartInputRecording(e, v, error)) return false;
    } else if (a == "--watch") {
      o.watch = true;
    } else if (a == "--info-txt") {
      // Read where the report is written (a headless debug run writes info.txt only when asked).
    } else if (a == "--audio-capture") {
      if (!value(o.audio_capture)) return false;
    } else if (a.rfind("--", 0) == 0) {
      error = "unknown option " + a;
      return false;
    }
  }
  // The game folder stands where the executable would be; default: the executable's own folder.
  std::error_code ec;
  std::string folder = o.game_dir;
  if (folder.empty()) {
    std::string self = ExecutablePath();
    folder = self.empty() ? std::string(".") : ToHostPath(FromHostPath(self).parent_path());
  }
  const std::filesystem::path abs = std::filesystem::absolute(FromHostPath(folder), ec).lexically_normal();
  const std::string game = WithTrailingSeparator(ToHostPath(abs));
  o.game_dir = game;
  o.executable_path = game + "veltan";
  // Script-visible arguments: the count (at most 8) and entries 0..count.
  LifecycleState& l = e.life;
  l.arg_count = std::min<int>(int(args.size()) - 1, 8);
  if (l.arg_count < 0) l.arg_count = 0;
  for (int i = 0; i < 9; ++i) l.arg_texts[i] = i <= l.arg_count && size_t(i) < args.size() ? Utf8ToSjisLossy(args[size_t(i)]) : "";
  return true;
}

int StartEngine(Engine& e) {
  Host& host = *e.host;
  LifecycleState& l = e.life;
  // Folders and settings.
  e.resources.base_folder = e.options.game_dir;
  UserFolders uf = host.desktop().GetUserFolders();
  e.config.executable_folder = LowerPath(ToEnginePath(e.options.game_dir));
  e.config.app_data_folder = ToEnginePath(uf.data) + "\\";
  e.config.documents_folder = ToEnginePath(uf.documents) + "\\";
  LoadUserSettings(e);
  SetSaveFolder(e);
  SelectPixelKernels(e);
  // System facts.
  l.processor_count = int8_t(std::clamp(host.desktop().ProcessorCount(), 1, 127));
  l.worker_count = std::min<int>(e.config.core_use, std::max<int>(1, l.processor_count));
  l.desktop = host.windows().GetDesktopInfo();
  if (l.desktop.refresh_rate < 60) l.desktop.refresh_rate = -1;
  // Command-line switches.
  if (ContainsSwitch(e.options.args, "/vtcfg")) {
    // The settings program beside the engine, else the one on the PATH; it edits this game's
    // settings file.
    const std::string self = ExecutablePath();
    const std::string beside = self.empty() ? std::string() : ToHostPath(FromHostPath(self).parent_path() / "veltan-settings");
    std::error_code ec;
    const std::string program = !beside.empty() && std::filesystem::exists(FromHostPath(beside), ec) ? beside : "veltan-settings";
    if (!host.desktop().StartProcess({program, "/vtcfg", "--game", e.options.game_dir})) {
      host.dialogs().ShowMessageBox("VEL-TAN", "The settings program veltan-settings could not be started.\n"
                          "Install it beside the engine or on the PATH, or run veltan-settings --set (docs/cli.md).",
                          {{1, "OK", true, true, true}}, MessageBoxIcon::Warning);
    }
    e.life.ended_by_switch = true;
    return -1;
  }
  if (ContainsSwitch(e.options.args, "/info")) {
    e.life.ended_by_switch = true;
    ReportErrorPlain(e, kMsgLicenceNotice, false);
    return -1;
  }
  // Game data: the pack directory, then (in the development layout) the compiler link.
  if (BuildPackDirectory(e) != 0) return -1;
  if (IsDevelopmentLayout(e) && RunCompiler(e) != 0) return -1;
  // Fixed tables are built by their subsystems' start-up; probe the folder.
  ProbeWritableFolder(e);
  for (int i = 0; i < 4; ++i) {
    e.windows.windows[i].index = i;
    e.windows.windows[i].exists = -1;
  }
  // Without a compiled game the English hint goes first: the engine's own message that follows
  // is Japanese, since the message file it would be read from is missing too.
  PrintStartupHint(e);
  if (LoadProjectConfig(e) != 0) return -1;
  if (e.bundle.data.screen_saver) ApplyScreenSaverMode(e);
  // The window.
  if (!CreateMainWindow(e)) {
    host.dialogs().ShowMessageBox("エラー", "ウィンドウが生成できませんでした。", {{1, "OK", true, true, true}},
                        MessageBoxIcon::Error);
    return -1;
  }
  host.cursors().ShowCursor(true);
  CreateLayerTree(e);
  CreateSoundTree(e);
  StartFonts(e);  // the font list and the slots' default font, before any script runs
  InitJoysticks(e);
  OpenSound(e);
  l.start_time_local = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch()).count();
  FillDispatchTable(e);
  if (LoadScriptSystem(e) != 0) {
    RequestQuit(e);
    return 1;
  }
  StartWorkerPool(e);
  StartSound(e);
  uint32_t now = host.clock().NowMs();
  for (auto& base : l.play_clock_base) base = now;
  e.windows.clock.last = now;
  // The report follows the presentation so that it can name the graphics version in use.
  const bool report_environment = e.config.gpu_rendering != 0;
  if (e.config.gpu_rendering) {
    int r = InitPresentation(e);
    if (r == 1) {
      e.config.gpu_rendering = 0;
      host.dialogs().ShowMessageBox("", "GPU描画が出来ませんでした。CPU描画に移行します。", {{1, "OK", true, true, true}},
                          MessageBoxIcon::Warning);
    } else if (r < 0) {
      e.config.gpu_rendering = 0;
      l.quit_flag = 1;
      return -1;
    }
  }
  // info.txt belongs to a developer's windowed run; a headless run (a test, a batch job) leaves
  // none behind unless asked.
  if (report_environment && (!e.options.headless || ContainsSwitch(e.options.args, "--info-txt")))
    WriteEnvironmentReport(e);
  return 0;
}

void RunMainLoop(Engine& e, SingleInstance* instance, WatchMode* watch) {
  // Between two frames the watch mode may recompile and restart the game; a new game that
  // cannot load ends the run.
  auto watch_step = [&] { return watch && WatchStep(e, *watch) < 0; };
  if (kHostHasThreads && e.config.script_thread == 1) {
    // The dedicated engine thread runs the frame step back to back; the main thread pumps.
    std::mutex m;
    std::condition_variable cv;
    std::atomic<bool> done{false};
    std::thread engine_thread([&] {
      while (FrameTick(e) == 0 && !watch_step()) TakeStopSignal(e);
      std::lock_guard<std::mutex> lock(m);
      done = true;
      cv.notify_all();
    });
    while (!done) {
      if (e.host->IsHeadless()) {
        // No events to pump and a virtual clock the engine thread alone may move.
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return done.load(); });
        break;
      }
      if (instance && instance->PollRaiseRequest()) e.host->windows().RaiseMainWindow();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine_thread.join();
    PumpEvents(e);
    RequestQuit(e);
    return;
  }
  PumpEvents(e);
  while (e.life.running) {
    if (instance && instance->PollRaiseRequest()) e.host->windows().RaiseMainWindow();
    TakeStopSignal(e);
    if (e.life.quit_flag) {
      RequestQuit(e);
    } else if (FrameTick(e) != 0 || watch_step()) {
      RequestQuit(e);
    }
    PumpEvents(e);
  }
}

void ShutdownEngine(Engine& e) {
  e.life.quit_flag = 1;
  StopMovie(e);  // its sound buffer lives on the sound device
  EndFlashPlayer(e.flash);
  StopSound(e);
  StopWorkerPool(e);
  ShutdownPresentation(e);
  ShutdownScriptSystem(e);
  ShutdownDisplay(e);
  CloseSubWindows(e);
  if (e.windows.windows[0].exists == 1) {
    e.windows.windows[0].exists = 0;
    e.host->windows().DestroyMainWindow();
  }
  if (e.life.restart_requested) {
    std::vector<std::string> argv = e.options.args;
    std::string self = ExecutablePath();
    if (!self.empty() && !argv.empty()) argv[0] = self;
    e.host->desktop().StartProcess(argv);
  }
}

int ExitStatus(const Engine& e) {
  if (e.life.halted_by_error) return 1;
  if (e.life.frame_limit_reached) return 3;
  return 0;
}

int RunEngineProcess(Engine& e) {
  // One copy per game folder; headless runs (tests, batch jobs) are exempt so that they can run
  // side by side.
  std::string instance = LowerPath(ToEnginePath(e.options.executable_path));
  for (size_t i = 0; i < instance.size(); ++i) {
    if (IsSjisLead(uint8_t(instance[i]))) { ++i; continue; }
    if (instance[i] == '\\') instance[i] = ':';
  }
  e.life.instance_name = instance;
  SingleInstance lock;
  if (!e.options.headless && !lock.Acquire(e.host->desktop().GetUserFolders().runtime, instance)) return 0;
  // Game data appended to the executable; a screen-saver build may end at its switches.
  if (DetectEmbeddedData(e) != 0) return 1;
  if (e.bundle.data.screen_saver && HandleScreenSaverSwitches(e) != 0) return 0;
  int started = StartEngine(e);
  WatchMode watch;
  if (started == 0 && e.options.watch) StartWatching(e, watch);
  if (started == 0) RunMainLoop(e, &lock, watch.active ? &watch : nullptr);
  ShutdownEngine(e);
  if (started == 0) WarnUntakenScreenshots(e);
  // A start-up cut short by an error (not by a switch that ends the run on purpose) fails.
  if (started != 0 && !e.life.ended_by_switch) return 1;
  return ExitStatus(e);
}

}  // namespace vt
