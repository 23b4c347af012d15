// The scheduler: once per pass every runnable thread of the thread tree, from the highest
// priority down, runs instructions until a handler ends its turn. Also the developer-mode exit
// by moving the mouse into all four screen corners, and the watchdog that reports a frame whose
// scripts never yield.
#include <cstdio>
#include <string>

#include "common/sjis.h"
#include "core/engine.h"
#include "vm/script_location.h"
#include "vm/script_system.h"
#include "vm/thread_tree.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

namespace vt {
namespace {

// A script asking for another pass from every pass would never let the frame end.
constexpr int kMaxPassesPerFrame = 256;

void CheckCorners(Engine& e) {
  VmState& vm = e.vm;
  int x = 0, y = 0;
  e.host->cursors().GetGlobalCursor(x, y);
  DesktopInfo d = e.host->windows().GetDesktopInfo();
  if (x <= 8 && y <= 8) vm.corner_flags |= 1;
  if (x <= 8 && y >= d.height - 9) vm.corner_flags |= 2;
  if (x >= d.width - 9 && y <= 8) vm.corner_flags |= 4;
  if (x >= d.width - 9 && y >= d.height - 9) vm.corner_flags |= 8;
  if (vm.corner_flags != 15) return;
  vm.corner_flags = 0;
  constexpr int kYes = 6, kNo = 7;
  int answer = e.host->dialogs().ShowMessageBox(
      "[デバッグ機能]", "マウスによる画面四隅への移動を検出しました。\n\n強制的に終了します。よろしいですか？",
      {{kYes, "はい(&Y)", true, false}, {kNo, "いいえ(&N)", false, true}},
      MessageBoxIcon::Information);
  if (answer == kYes) e.life.quit_flag = 1;
}

// Real time is read once every this many instructions of a turn: a loop that never yields runs
// millions of them a second, so the report comes late by far less than a millisecond.
constexpr uint32_t kWatchdogInterval = 1024;

// The thread's path in the thread tree ("SYSTEM", "group/name"), UTF-8.
std::string ThreadPath(const ThreadNode* n) {
  std::string path;
  for (; n && n->parent; n = n->parent) path = n->name + (path.empty() ? "" : "/") + path;
  return SjisToUtf8Lossy(path);
}

// Once the scripts of this frame have run longer than the limit, says once which thread is
// running where. A headless run then ends with an error (exit status 1), so that a game's tests
// never hang; a window goes on, and debug mode's four-corner stop still ends it.
void CheckWatchdog(Engine& e, const ThreadNode* n) {
  LifecycleState& l = e.life;
  int64_t limit = e.options.watchdog_ms;
  if (limit <= 0 || l.watchdog_reported) return;
  uint64_t elapsed = e.host->clock().RealMicros() - l.frame_start_real_us;
  if (elapsed < uint64_t(limit) * 1000) return;
  l.watchdog_reported = true;
  std::string file, where = "no script location";
  int line = 0;
  if (CurrentScriptLocation(e, file, line)) where = SjisToUtf8Lossy(file) + " line " + std::to_string(line);
  bool headless = e.host->IsHeadless();
  std::fprintf(stderr,
               "veltan: watchdog: script thread \"%s\" has run for %.1f s in one frame without "
               "yielding, at %s%s\n",
               ThreadPath(n).c_str(), double(elapsed) / 1e6, where.c_str(),
               headless ? "; ending the headless run" : "");
  std::fflush(stderr);
  if (headless) {
    l.halted_by_error = true;
    l.quit_flag = 1;
  }
}

void RunThread(Engine& e, ThreadNode* n, ScriptThread& t) {
  VmState& vm = e.vm;
  vm.current = &t;
  vm.current_node = n;
  if (t.pass_stamp == vm.pass_counter) return;
  t.pass_stamp = vm.pass_counter;
  // The text window's hook clears input_wait once the reader has seen the message.
  if (t.input_wait && vm.message_wait_hook) vm.message_wait_hook(e, t);
  if (t.input_wait) return;
  if (t.wait_frames != 0) --t.wait_frames;
  if (t.wake_time != 0 && e.host->clock().NowMs() >= t.wake_time) t.wake_time = 0;
  if (t.wait_frames + t.wake_time != 0) return;
  vm.last_result = 0;
  if (e.life.quit_flag) return;
  bool debug = e.config.debug_mode != 0;
  uint32_t executed = 0;
  for (;;) {
    uint32_t i = t.pc;
    if (!t.handler_tables || i >= t.instruction_count) {
      // Running off the end of a script (or a target outside it) ends the run with an error.
      vm.current_instruction = i == 0 ? 0 : i - 1;
      ReportScriptError(e, kErrUndefinedCommand, true);
      return;
    }
    t.pc = i + 1;
    vm.current_instruction = i;
    int table = (e.life.keep_running_when_inactive | (e.life.script_paused ? 0 : 1)) ? 1 : 0;
    int result = t.handler_tables[table][i](e);
    vm.last_result = result;
    if (debug && (++vm.debug_instruction_counter & 1023) == 0) CheckCorners(e);
    if (++executed % kWatchdogInterval == 0) CheckWatchdog(e, n);
    if ((result & 0xFF) != 0 || e.life.quit_flag) return;
  }
}

void RunGroup(Engine& e, ThreadNode* g) {
  int32_t k = g->child_count;
  for (int32_t p = k; p >= 1; --p) {
    // Positions are taken anew for every child: threads created or deleted by the one that ran
    // shift the list, and the count taken at the start decides how many positions are visited.
    ThreadNode* n = g->first_child;
    for (int32_t s = 1; n && s < p; ++s) n = n->next;
    if (!n || !n->record) continue;
    ScriptThread& t = *n->record;
    if ((t.run_enable_a & t.run_enable_b) == 0) continue;
    if (n->is_group()) {
      RunGroup(e, n);
      continue;
    }
    RunThread(e, n, t);
    if (e.life.quit_flag) return;
  }
}

}  // namespace

int RunScriptThreads(Engine& e) {
  VmState& vm = e.vm;
  if (e.life.quit_flag) return 1;
  if (!vm.threads.root) return 0;
  e.life.frame_start_real_us = e.host->clock().RealMicros();
  e.life.watchdog_reported = false;
  int passes = 0;
  do {
    vm.rerun_pass = 0;
    ++vm.pass_counter;
    RunGroup(e, vm.threads.root);
  } while (vm.rerun_pass && !e.life.quit_flag && ++passes < kMaxPassesPerFrame);
  ReleaseRetiredThreads(e);
  return e.life.quit_flag ? 1 : 0;
}

int UndefinedCommand(Engine& e) {
  ReportScriptError(e, kErrUndefinedCommand, true);
  return -1;
}

}  // namespace vt
