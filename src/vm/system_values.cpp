// Every numbered system value: the script machine's own (constants, the command line, dropped
// files, call parameters and results, thread start arguments, folders, play clocks, tree base
// paths) and those read from the records of the other subsystems through Engine (the clock and
// date, memory, frame and pass counters, the desktop, window requests, cursor positions, the key
// table through the key map). Numbers not in the table read 0 / 0.0 / the empty text.
#include <chrono>
#include <cstring>
#include <ctime>

#include "vm/system_values.h"

#include "core/engine.h"
#include "core/error_codes.h"
#include "vm/system_value_table.h"
#include "platform/host.h"
#include <algorithm>

namespace vt {
namespace {

// Index 1..10 into a frame of parameters; 0 outside.
bool ParamIndex(int32_t i) { return i >= 1 && i < kParamCount; }

// The key table and key map records (kept beside the command definitions).
int64_t SlotCounter(const Engine& e, int slot) { return KeyCounter(e.input.keys, slot); }
int64_t SlotPresses(const Engine& e, int slot) {
  return (slot >= 0 && slot < kKeySlotCount) ? int64_t(e.input.keys[slot].presses) : 0;
}
uint8_t KeyMapEntry(const Engine& e, int k) {
  return (k >= 0 && k < int(kKeyMapSize)) ? e.vm.files.commands.key_map[k] : 0;
}
// Joystick j's direction slot d (0 up, 1 down, 2 left, 3 right); -1 for j outside 0..15.
int JoyDirectionSlot(int32_t j, int d) {
  return (j >= 0 && j < kMaxJoysticks) ? kSlotJoystickBase + kSlotsPerJoystick * j + d : -1;
}
// The slot of element 32·j + b of the joystick button arrays; -1 outside.
int JoyButtonSlot(int32_t element) {
  if (element < 0 || element >= kMaxJoysticks * 32) return -1;
  return kSlotJoystickBase + kSlotsPerJoystick * (element / 32) + 4 + element % 32;
}

// The eight date parts (year, month, day, day of week, hour, minute, second, milliseconds) of a
// moment in local time.
int64_t DatePart(int64_t seconds, int ms, int32_t part) {
  std::time_t t = std::time_t(seconds);
  std::tm tm{};
#if defined(_WIN32)
  if (localtime_s(&tm, &t) != 0) return 0;  // the Windows runtime's thread-safe form
#else
  if (!localtime_r(&t, &tm)) return 0;
#endif
  switch (part) {
    case 0: return tm.tm_year + 1900;
    case 1: return tm.tm_mon + 1;
    case 2: return tm.tm_mday;
    case 3: return tm.tm_wday;
    case 4: return tm.tm_hour;
    case 5: return tm.tm_min;
    case 6: return tm.tm_sec;
    case 7: return ms;
    default: return 0;
  }
}

int64_t DateValue(Engine& e, int32_t i) {
  if (i >= 8 && i < 16) return DatePart(e.life.start_time_local, 0, i - 8);
  if (i < 0 || i >= 8) return 0;
  using namespace std::chrono;
  int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return DatePart(ms / 1000, int(ms % 1000), i);
}

int CallDepth(const ScriptThread* t) {
  if (!t || t->call_depth < 0) return 0;
  return t->call_depth < kStackLevels ? t->call_depth : kStackLevels - 1;
}

}  // namespace

uint32_t PlayClockReading(Engine& e, int k) {
  uint32_t now = e.host->clock().NowMs();
  uint32_t at = e.life.play_clock_running[k] ? now : e.vm.play_clock_stop[k];
  return at - e.life.play_clock_base[k];
}

int64_t ReadSystemInt(Engine& e, int32_t n, int32_t i) {
  const ScriptThread* t = e.vm.current;
  int d = CallDepth(t);
  switch (n) {
    case kSysTimer:
      if (i == 0) return e.host->clock().NowMs();
      return (i >= 1 && i <= 4) ? PlayClockReading(e, i - 1) : 0;
    case kSysArgumentCount: return e.life.arg_count;
    case kSysDroppedCount: return int64_t(e.windows.dropped_files.size());
    case kSysLoopCount: return (t && t->loop_depth > 0) ? t->loop_counter[t->loop_depth] : 0;
    case kSysMarker999: return 999;
    case kSysParamInt: return (t && ParamIndex(i)) ? t->calls[d].params.ints[i] : 0;
    case kSysParamGiven: return (t && ParamIndex(i)) ? t->calls[d].params.given[i] : 0;
    case kSysResultInt: return (t && ParamIndex(i)) ? t->calls[d].results.ints[i] : 0;
    case kSysResultGiven: return (t && ParamIndex(i)) ? t->calls[d].results.given[i] : 0;
    case kSysThreadInt: return (t && ParamIndex(i)) ? t->thread_arg_int[i] : 0;
    case kSysEngineVersion: return kFormatVersion;
    case kSysClock: return PlayClockReading(e, 0);
    case kSysVariableCount: return e.vm.variables.second_count;
    case kSysDate: return DateValue(e, i);
    case kSysOsVersion: return e.life.os_version_code;
    case kSysSoundOutput: return e.config.sound_output;
    case kSysMemoryTotal: return int64_t(e.host->desktop().GetMemoryStatus().total_bytes);
    case kSysMemoryLoad: return e.host->desktop().GetMemoryStatus().load_percent;
    case kSysMemoryFree: return int64_t(e.host->desktop().GetMemoryStatus().available_bytes);
    case kSysReadOnlyFolder: return e.config.folder_read_only;
    case kSysDebugMode: return e.config.debug_mode;
    case kSysFrameCount: return int64_t(e.windows.tick_count);
    case kSysPassCount: return int64_t(e.vm.pass_counter);
    case kSysDesktopDepth: return e.host->windows().GetDesktopInfo().bits_per_pixel;
    case kSysDesktopWidth: return e.host->windows().GetDesktopInfo().width;
    case kSysDesktopHeight: return e.host->windows().GetDesktopInfo().height;
    case kSysMaximizeRequest: return e.windows.maximise_requested;
    case kSysMinimizeRequest: return e.windows.minimise_requested;
    case kSysCloseRequest: return e.windows.close_requested;
    case kSysCaptionDoubleClick: return e.windows.double_click_request;
    case kSysSettingsFlag: return e.config.option_10;
    case kSysThreadCount: return e.vm.threads.root ? e.vm.threads.root->child_count : 0;
    case kSysMenuCommand: return e.windows.last_menu_command;
    case kSysWheel: return e.input.frame_wheel_delta;  // the key table keeps this frame's turn
    case kSysMouseButtons: return e.windows.mouse_buttons;
    case kSysKeyCounter: return SlotCounter(e, i);
    default: break;
  }
  // Cursor x: 111 and 112 the main window, 113-115 windows 1-3; y likewise from 116.
  if (n >= kSysMouseX && n <= kSysMouseY3) {
    bool y = n >= kSysMouseY;
    int w = (y ? n - kSysMouseY : n - kSysMouseX) - 1;
    if (w < 0) w = 0;
    const WindowState& win = e.windows.windows[w];
    return y ? win.cursor_y : win.cursor_x;
  }
  if (n >= kSysKeyFirst && n < kSysJoyUp) return SlotCounter(e, KeyMapEntry(e, n - kSysKeyFirst));
  if (n >= kSysJoyUp && n <= kSysJoyRight) return SlotCounter(e, JoyDirectionSlot(i, n - kSysJoyUp));
  if (n == kSysJoyButton) return SlotCounter(e, JoyButtonSlot(i));
  if (n >= kSysPressFirst && n < kSysPressFirst + 128) return SlotPresses(e, KeyMapEntry(e, n - kSysPressFirst));
  if (n >= kSysJoyUpPresses && n <= kSysJoyRightPresses)
    return SlotPresses(e, JoyDirectionSlot(i, n - kSysJoyUpPresses));
  if (n == kSysJoyButtonPresses) return SlotPresses(e, JoyButtonSlot(i));
  if (n >= kSysSlotFirst && n < kSysSlotFirst + 128) return KeyMapEntry(e, n - kSysSlotFirst);
  if (n >= kSysJoyUpSlot && n <= kSysJoyRightSlot) return std::max(0, JoyDirectionSlot(i, n - kSysJoyUpSlot));
  if (n == kSysJoyButtonSlot) return std::max(0, JoyButtonSlot(i));
  return 0;
}

double ReadSystemReal(Engine& e, int32_t n, int32_t i) {
  const ScriptThread* t = e.vm.current;
  int d = CallDepth(t);
  switch (n) {
    case kSysPi: return 3.141592653589793;
    case kSysParamReal: return (t && ParamIndex(i)) ? t->calls[d].params.reals[i] : 0.0;
    case kSysResultReal: return (t && ParamIndex(i)) ? t->calls[d].results.reals[i] : 0.0;
    case kSysThreadReal: return (t && ParamIndex(i)) ? t->thread_arg_real[i] : 0.0;
    default: return 0.0;
  }
}

bool ReadSystemText(Engine& e, int32_t n, int32_t i, std::string& out) {
  const ScriptThread* t = e.vm.current;
  int d = CallDepth(t);
  out.clear();
  switch (n) {
    case kSysCommandLine:
      if (i >= 0 && i <= 8) out = e.life.arg_texts[i];
      break;
    case kSysDroppedFile: {
      auto& files = e.windows.dropped_files;
      if (i < 0 || size_t(i) >= files.size()) {
        ReportScriptErrorNamed(e, kErrIndexOutOfRange, true,
                               {{"ARRAY", "$dropped_file"}, {"INDEX", int64_t(i)}, {"SIZE", int64_t(files.size())}});
        return false;
      }
      out = files[size_t(i)];
      break;
    }
    case kSysParamText: if (t && ParamIndex(i)) out = t->calls[d].params.texts[i]; break;
    case kSysResultText: if (t && ParamIndex(i)) out = t->calls[d].results.texts[i]; break;
    case kSysThreadText: if (t && ParamIndex(i)) out = t->thread_arg_text[i]; break;
    case kSysExeFolder: out = e.config.executable_folder; break;
    case kSysProjectFolder: out = e.config.project_folder; break;
    case kSysSaveFolder: out = e.config.save_folder; break;
    case kSysAppdataFolder: out = e.config.app_data_folder; break;
    case kSysDocumentsFolder: out = e.config.documents_folder; break;
    case kSysThreadName: if (e.vm.current_node) out = e.vm.current_node->name; break;
    case kSysByteText: out.assign(1, char(uint8_t(i))); break;
    case kSysLayerDir: out = e.graphics.current_layer_directory; break;
    case kSysSoundDir: out = e.sound.base_path; break;
    case kSysThreadDir: out = e.vm.thread_base_path; break;
    case kSysMovieDir: out = e.movie.base_path; break;
    case kSysMessageText: out = MessageBufferText(e.text.message, false); break;
    case kSysMessageCodes: out = MessageBufferText(e.text.message, true); break;
    default: break;
  }
  return true;
}

namespace {

// The key slot a writable key value at (n, element) names; -1 for none. `presses` tells which
// field of the slot it is.
int WritableKeySlot(const Engine& e, int32_t n, int32_t i, bool& presses) {
  presses = false;
  if (n == kSysKeyCounter) return (i >= 0 && i < kKeySlotCount) ? i : -1;
  if (n == kSysWheel || n == kSysMouseButtons) return -1;
  if (n >= kSysKeyFirst && n < kSysJoyUp) return KeyMapEntry(e, n - kSysKeyFirst);
  if (n >= kSysJoyUp && n <= kSysJoyRight) return JoyDirectionSlot(i, n - kSysJoyUp);
  if (n == kSysJoyButton) return JoyButtonSlot(i);
  presses = true;
  if (n >= kSysPressFirst && n < kSysPressFirst + 128) return KeyMapEntry(e, n - kSysPressFirst);
  if (n >= kSysJoyUpPresses && n <= kSysJoyRightPresses) return JoyDirectionSlot(i, n - kSysJoyUpPresses);
  if (n == kSysJoyButtonPresses) return JoyButtonSlot(i);
  return -1;
}

}  // namespace

int WriteSystemInt(Engine& e, int32_t n, int64_t value, int32_t element) {
  if (n == kSysDroppedCount) {
    // The list can only shrink: a count cannot invent dropped files.
    auto& files = e.windows.dropped_files;
    if (value >= 0 && uint64_t(value) < files.size()) files.resize(size_t(value));
    return 0;
  }
  // The window requests: scripts clear them once handled (or raise them themselves).
  switch (n) {
    case kSysMaximizeRequest: e.windows.maximise_requested = uint8_t(value); return 0;
    case kSysMinimizeRequest: e.windows.minimise_requested = uint8_t(value); return 0;
    case kSysCloseRequest: e.windows.close_requested = uint8_t(value); return 0;
    case kSysCaptionDoubleClick: e.windows.double_click_request = uint8_t(value); return 0;
    case kSysMenuCommand: e.windows.last_menu_command = value; return 0;
    case kSysWheel: e.input.frame_wheel_delta = int32_t(value); return 0;
    case kSysMouseButtons: e.windows.mouse_buttons = uint32_t(value); return 0;
    default: break;
  }
  if (n >= kSysKeyCounter && n <= kSysJoyButtonPresses) {
    // A key's counter or press count: a script may reset it (to ignore a press already seen).
    bool presses = false;
    int slot = WritableKeySlot(e, n, element, presses);
    if (slot >= 0 && slot < kKeySlotCount) {
      if (presses) e.input.keys[slot].presses = uint64_t(value);
      else e.input.keys[slot].counter = value;
    }
    return 0;
  }
  ReportScriptError(e, kErrSystemValueReadOnly, true);
  return -1;
}

int WriteSystemText(Engine& e, int32_t n, const char* text) {
  switch (n) {
    case kSysMessageText:
    case kSysMessageCodes:
      SetMessageBufferText(e.text.message, n == kSysMessageCodes, text);
      return 0;
    case kSysLayerDir:
      // The base of every relative layer path; the layer tree keeps it in a 256-byte buffer.
      e.graphics.current_layer_directory.assign(text, strnlen(text, 255));
      return 0;
    case kSysMovieDir: e.movie.base_path = text; return 0;
    default:
      ReportScriptError(e, kErrSystemValueReadOnly, true);
      return -1;
  }
}

}  // namespace vt
