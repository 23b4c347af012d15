// System values that belong to the script machine (constants, the command line, dropped files,
// call parameters and results, thread start arguments, folders, play clocks, tree base paths).
// Numbers owned by other subsystems read 0 / 0.0 / the empty text here until their owner
// supplies them.
#include <cstring>

#include "vm/system_values.h"

#include "engine/engine.h"
#include "engine/error_codes.h"
#include "vm/system_value_table.h"

namespace vt {
namespace {

// Index 1..10 into a frame of parameters; 0 outside.
bool ParamIndex(int32_t i) { return i >= 1 && i < kParamCount; }

int CallDepth(const ScriptThread* t) {
  if (!t || t->call_depth < 0) return 0;
  return t->call_depth < kStackLevels ? t->call_depth : kStackLevels - 1;
}

}  // namespace

uint32_t PlayClockReading(Engine& e, int k) {
  uint32_t now = e.host->NowMs();
  uint32_t at = e.life.play_clock_running[k] ? now : e.vm.play_clock_stop[k];
  return at - e.life.play_clock_base[k];
}

int64_t ReadSystemInt(Engine& e, int32_t n, int32_t i) {
  const ScriptThread* t = e.vm.current;
  int d = CallDepth(t);
  switch (n) {
    case kSysTimer:
      if (i == 0) return e.host->NowMs();
      return (i >= 1 && i <= 4) ? PlayClockReading(e, i - 1) : 0;
    case kSysArgumentCount: return e.life.arg_count;
    case kSysDroppedCount: return int64_t(e.windows.dropped_files.size());
    case kSysLoopCount: return (t && t->loop_depth > 0) ? t->loop_counter[t->loop_depth] : 0;
    case kSysMarker999: return 999;
    case kSysParamInt: return (t && ParamIndex(i)) ? t->param_int[d][i] : 0;
    case kSysParamGiven: return (t && ParamIndex(i)) ? t->param_given[d][i] : 0;
    case kSysResultInt: return (t && ParamIndex(i)) ? t->result_int[d][i] : 0;
    case kSysResultGiven: return (t && ParamIndex(i)) ? t->result_given[d][i] : 0;
    case kSysThreadInt: return (t && ParamIndex(i)) ? t->thread_arg_int[i] : 0;
    case kSysEngineVersion: return kFormatVersion;
    case kSysClock: return PlayClockReading(e, 0);
    case kSysVariableCount: return e.vm.variables.second_count;
    default: return 0;
  }
}

double ReadSystemReal(Engine& e, int32_t n, int32_t i) {
  const ScriptThread* t = e.vm.current;
  int d = CallDepth(t);
  switch (n) {
    case kSysPi: return 3.141592653589793;
    case kSysParamReal: return (t && ParamIndex(i)) ? t->param_real[d][i] : 0.0;
    case kSysResultReal: return (t && ParamIndex(i)) ? t->result_real[d][i] : 0.0;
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
        ReportScriptError(e, kErrIndexOutOfRange, true);
        return false;
      }
      out = files[size_t(i)];
      break;
    }
    case kSysParamText: if (t && ParamIndex(i)) out = t->param_text[d][i]; break;
    case kSysResultText: if (t && ParamIndex(i)) out = t->result_text[d][i]; break;
    case kSysThreadText: if (t && ParamIndex(i)) out = t->thread_arg_text[i]; break;
    case kSysExeFolder: out = e.config.executable_folder; break;
    case kSysProjectFolder: out = e.config.project_folder; break;
    case kSysSaveFolder: out = e.config.save_folder; break;
    case kSysAppdataFolder: out = e.config.app_data_folder; break;
    case kSysDocumentsFolder: out = e.config.documents_folder; break;
    case kSysThreadName: if (e.vm.current_node) out = e.vm.current_node->name; break;
    case kSysByteText: out.assign(1, char(uint8_t(i))); break;
    case kSysLayerDir: out = e.graphics.current_layer_directory; break;
    case kSysSoundDir: out = e.vm.sound_base_path; break;
    case kSysThreadDir: out = e.vm.thread_base_path; break;
    case kSysMovieDir: out = e.vm.movie_base_path; break;
    default: break;
  }
  return true;
}

int WriteSystemInt(Engine& e, int32_t n, int64_t value) {
  if (n == kSysDroppedCount) {
    // The list can only shrink: a count cannot invent dropped files.
    auto& files = e.windows.dropped_files;
    if (value >= 0 && uint64_t(value) < files.size()) files.resize(size_t(value));
    return 0;
  }
  // Writable numbers owned by the host, input and display subsystems are accepted here and
  // applied by their owners.
  if ((n >= kSysMaximizeRequest && n <= kSysCaptionDoubleClick) || n == kSysMenuCommand ||
      (n >= kSysKeyCounter && n <= kSysJoyButtonPresses))
    return 0;
  ReportScriptError(e, kErrSystemValueReadOnly, true);
  return -1;
}

int WriteSystemText(Engine& e, int32_t n, const char* text) {
  switch (n) {
    case kSysMessageText:
    case kSysMessageCodes:
      return 0;  // the message window's buffers (owned by the text window)
    case kSysLayerDir:
      // The base of every relative layer path; the layer tree keeps it in a 256-byte buffer.
      e.graphics.current_layer_directory.assign(text, strnlen(text, 255));
      return 0;
    case kSysMovieDir: e.vm.movie_base_path = text; return 0;
    default:
      ReportScriptError(e, kErrSystemValueReadOnly, true);
      return -1;
  }
}

}  // namespace vt
