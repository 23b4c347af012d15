// System values that belong to the script machine (constants, the command line, dropped files,
// call parameters and results, thread start arguments, folders, play clocks, tree base paths).
// Numbers owned by other subsystems read 0 / 0.0 / the empty text here until their owner
// supplies them.
#include <cstring>

#include "vm/system_values.h"

#include "engine/engine.h"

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
    case 1:
      if (i == 0) return e.host->NowMs();
      return (i >= 1 && i <= 4) ? PlayClockReading(e, i - 1) : 0;
    case 13: return e.life.arg_count;
    case 15: return int64_t(e.windows.dropped_files.size());
    case 48: return (t && t->loop_depth > 0) ? t->loop_counter[t->loop_depth] : 0;
    case 49: return 999;
    case 50: return (t && ParamIndex(i)) ? t->param_int[d][i] : 0;
    case 53: return (t && ParamIndex(i)) ? t->param_given[d][i] : 0;
    case 54: return (t && ParamIndex(i)) ? t->result_int[d][i] : 0;
    case 57: return (t && ParamIndex(i)) ? t->result_given[d][i] : 0;
    case 58: return (t && ParamIndex(i)) ? t->thread_arg_int[i] : 0;
    case 86: return kFormatVersion;
    case 89: return PlayClockReading(e, 0);
    case 102: return e.vm.variables.second_count;
    default: return 0;
  }
}

double ReadSystemReal(Engine& e, int32_t n, int32_t i) {
  const ScriptThread* t = e.vm.current;
  int d = CallDepth(t);
  switch (n) {
    case 10: return 3.141592653589793;
    case 51: return (t && ParamIndex(i)) ? t->param_real[d][i] : 0.0;
    case 55: return (t && ParamIndex(i)) ? t->result_real[d][i] : 0.0;
    case 59: return (t && ParamIndex(i)) ? t->thread_arg_real[i] : 0.0;
    default: return 0.0;
  }
}

bool ReadSystemText(Engine& e, int32_t n, int32_t i, std::string& out) {
  const ScriptThread* t = e.vm.current;
  int d = CallDepth(t);
  out.clear();
  switch (n) {
    case 12:
      if (i >= 0 && i <= 8) out = e.life.arg_texts[i];
      break;
    case 14: {
      auto& files = e.windows.dropped_files;
      if (i < 0 || size_t(i) >= files.size()) {
        ReportScriptError(e, 107010, true);
        return false;
      }
      out = files[size_t(i)];
      break;
    }
    case 52: if (t && ParamIndex(i)) out = t->param_text[d][i]; break;
    case 56: if (t && ParamIndex(i)) out = t->result_text[d][i]; break;
    case 60: if (t && ParamIndex(i)) out = t->thread_arg_text[i]; break;
    case 81: out = e.config.executable_folder; break;
    case 82: out = e.config.project_folder; break;
    case 83: out = e.config.save_folder; break;
    case 84: out = e.config.app_data_folder; break;
    case 85: out = e.config.documents_folder; break;
    case 103: if (e.vm.current_node) out = e.vm.current_node->name; break;
    case 105: out.assign(1, char(uint8_t(i))); break;
    case 106: out = e.graphics.current_layer_directory; break;
    case 107: out = e.vm.sound_base_path; break;
    case 108: out = e.vm.thread_base_path; break;
    case 109: out = e.vm.movie_base_path; break;
    default: break;
  }
  return true;
}

int WriteSystemInt(Engine& e, int32_t n, int64_t value) {
  if (n == 15) {
    // The list can only shrink: a count cannot invent dropped files.
    auto& files = e.windows.dropped_files;
    if (value >= 0 && uint64_t(value) < files.size()) files.resize(size_t(value));
    return 0;
  }
  // Writable numbers owned by the host, input and display subsystems are accepted here and
  // applied by their owners.
  if ((n >= 95 && n <= 98) || n == 110 || (n >= 122 && n <= 392)) return 0;
  ReportScriptError(e, 101150, true);
  return -1;
}

int WriteSystemText(Engine& e, int32_t n, const char* text) {
  switch (n) {
    case 100: case 101: return 0;  // the message window's buffers (owned by the text window)
    case 106:
      // The base of every relative layer path; the layer tree keeps it in a 256-byte buffer.
      e.graphics.current_layer_directory.assign(text, strnlen(text, 255));
      return 0;
    case 109: e.vm.movie_base_path = text; return 0;
    default:
      ReportScriptError(e, 101150, true);
      return -1;
  }
}

}  // namespace vt
