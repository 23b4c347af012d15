// The main window's life: creation, host events turned into the requests scripts read, the
// close confirmation, and the frame step.
#include "window/main_window.h"

#include "common/sjis.h"
#include "display/display.h"
#include "core/engine.h"
#include "graphics/graphics.h"
#include "input/input.h"
#include "menu/menu.h"
#include "menu/tray.h"
#include "movie/movie.h"
#include "present/present.h"
#include "sound/sound.h"
#include "vm/script_system.h"
#include "window/close_question.h"
#include "window/input_frame.h"
#include "window/screenshot_key.h"
#include "window/window_events.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

namespace vt {
namespace {

// Closing the main window ends the message loop.
void CloseMainWindow(Engine& e) {
  WindowState& w = e.windows.windows[0];
  if (w.exists == 1) {
    w.exists = 0;
    e.host->windows().DestroyMainWindow();
  }
  e.life.running = 0;
}

void HandleCloseRequest(Engine& e) {
  WindowState& w = e.windows.windows[0];
  switch (w.close_mode) {
    case 0:
      e.windows.close_requested = 1;
      return;
    case 1: {
      e.windows.close_confirmation_open = true;
      bool yes = AskToEndGame(e, SjisToUtf8Lossy(e.config.window_title));
      e.windows.close_confirmation_open = false;
      if (!yes) return;
      e.life.quit_flag = 1;
      CloseMainWindow(e);
      return;
    }
    case 2:
      e.life.quit_flag = 1;
      CloseMainWindow(e);
      return;
    default:
      CloseMainWindow(e);
      return;
  }
}

}  // namespace

int CreateMainWindow(Engine& e) {
  WindowState& w = e.windows.windows[0];
  w.logical_width = e.config.screen_width;
  w.logical_height = e.config.screen_height;
  w.show_after_first_frame = e.config.show_after_first_frame;
  WindowSpec spec;
  spec.title = SjisToUtf8Lossy(e.config.window_title);
  spec.width = w.logical_width;
  spec.height = w.logical_height;
  spec.caption = e.config.window_caption != 0;
  spec.resizable = e.config.resizable_frame != 0;
  spec.visible = false;
  if (!e.host->windows().CreateMainWindow(spec)) return 0;
  w.exists = 1;
  w.active = e.host->windows().IsMainWindowActive() ? 1 : 0;
  StartDisplay(e);
  InstallMenuFrame(e);
  return 1;
}

void RequestQuit(Engine& e) {
  e.life.quit_flag = 1;
  e.windows.windows[0].close_mode = 2;
  HandleCloseRequest(e);
}

void HandleEvent(Engine& e, const HostEvent& ev) {
  WindowSystemState& ws = e.windows;
  WindowState& main = ws.windows[0];
  // A sub-window's menu bar takes the presses meant for it first.
  if (ev.window != 0 && MenuTakesEvent(e, ev)) return;
  // Events of a sub-window are the display's alone; the main window's size and place changes
  // go to it too, before the requests below are recorded.
  if (HandleWindowEvent(e, ev)) return;
  // Menus (and the tray icon's clicks) take the presses and keys meant for them; the game
  // never sees them.
  if (MenuTakesEvent(e, ev)) {
    RecordTakenEvent(e, ev);
    return;
  }
  NoteInputEvent(e, ev);
  switch (ev.type) {
    case HostEvent::Type::Quit:
      e.life.quit_flag = 1;
      CloseMainWindow(e);
      break;
    case HostEvent::Type::CloseRequest:
      HandleCloseRequest(e);
      break;
    case HostEvent::Type::Activated:
      main.active = 1;
      break;
    case HostEvent::Type::Deactivated:
      main.active = 0;
      break;
    case HostEvent::Type::Minimised:
      ws.minimise_requested = 1;
      // Not allowed: the request is only recorded for the scripts.
      if (!main.minimise_allowed) e.host->windows().SetWindowShow(0, WindowShow::Restore);
      break;
    case HostEvent::Type::Maximised:
      ws.maximise_requested = 1;
      if (!main.maximise_allowed || e.display.full_screen) {
        e.host->windows().SetWindowShow(0, WindowShow::Restore);
        break;
      }
      main.maximised = 1;
      ApplySizeLimits(e);
      break;
    case HostEvent::Type::Restored:
      main.maximised = 0;
      MainWindowRestored(e);
      break;
    case HostEvent::Type::MouseMove:
      ws.mouse_buttons |= 128;
      break;
    case HostEvent::Type::MouseButton:
      if (ev.pressed) ws.mouse_buttons |= ev.button == 1 ? 1 : ev.button == 2 ? 2 : ev.button == 3 ? 4 : 0;
      break;
    case HostEvent::Type::MouseWheel:
      ws.wheel_delta = ev.wheel;
      break;
    case HostEvent::Type::Key:
      if (ev.pressed) ws.last_key = ev.key;
      break;
    case HostEvent::Type::DropFiles: {
      ws.dropped_files.clear();
      size_t n = std::min<size_t>(ev.files.size(), 65536);
      for (size_t i = 0; i < n; ++i) {
        std::string p = Utf8ToSjisLossy(ev.files[i]);
        if (p.size() > 260) p.resize(260);
        ws.dropped_files.push_back(std::move(p));
      }
      break;
    }
    case HostEvent::Type::Screenshot:
      SaveScreenshotToPictures(e);
      break;
    default:
      break;
  }
}

void PumpEvents(Engine& e) {
  HostEvent ev;
  while (e.life.running && e.host->windows().PollEvent(ev)) HandleEvent(e, ev);
}

void UpdateInactivePause(Engine& e) {
  LifecycleState& l = e.life;
  bool active = e.windows.windows[0].active != 0;
  if (l.keep_running_when_inactive) {
    l.script_paused = 0;
  } else if (!active && !l.script_paused) {
    l.script_paused = 1;
    l.pause_start = e.host->clock().NowMs();
  } else if (active && l.script_paused) {
    // The time spent inactive does not count on the running play clocks.
    uint32_t paused_for = e.host->clock().NowMs() - l.pause_start;
    for (int i = 0; i < 4; ++i)
      if (l.play_clock_running[i]) l.play_clock_base[i] += paused_for;
    l.script_paused = 0;
    l.pause_start = 0;
  }
}

int FrameTick(Engine& e) {
  WindowSystemState& ws = e.windows;
  if (ws.close_confirmation_open) return 0;
  if (e.life.quit_flag) return 1;
  DeliverScriptedInput(e);
  for (const HostEvent& ev : TakeTrayClicks(e)) HandleEvent(e, ev);
  if (!e.life.running) return 1;  // a scripted close ended the run before this frame
  ++ws.tick_count;
  ++ws.clock.ticks_this_second;
  if (ws.frame_removal_timer > 0) --ws.frame_removal_timer;
  UpdateInput(e);
  UpdateWindows(e);
  UpdateInactivePause(e);
  ServiceSound(e);
  // While paused for an inactive window no script instruction runs; drawing goes on.
  if (!e.life.script_paused && (RunScriptThreads(e) != 0 || e.life.quit_flag)) return 1;
  bool draw = !ws.clock.skip_next;
  PrepareMenuOverlay(e);
  if (draw) {
    ComposeWindows(e);
    DrawMenuOverlay(e);  // the menus over the composed picture
  }
  WindowState& main = ws.windows[0];
  if (ws.tick_count == 1 && main.show_after_first_frame == 1) e.host->windows().ShowMainWindow(true);
  for (auto& [frame, path] : e.options.screenshots)
    if (int64_t(ws.tick_count) == frame) WriteScreenshot(e, path);
  ws.clock.skip_next = uint8_t(PaceFrame(e));
  if (draw) {
    PresentWindows(e);
    ++ws.clock.drawn_this_second;
    ResetDirtyState(e);
  }
  // A playing movie shows its picture due now instead of the layers (PresentWindows skips them).
  ServiceMovie(e);
  if (e.options.max_frames >= 0 && int64_t(ws.tick_count) >= e.options.max_frames) {
    e.life.frame_limit_reached = true;
    return 1;
  }
  return e.life.quit_flag;
}

int StepPausedInstruction(Engine& e) {
  bool paused = e.life.script_paused != 0;
  while (e.life.script_paused) {
    UpdateInactivePause(e);
    PumpEvents(e);
    if (e.life.quit_flag || !e.life.running) return 1;
    if (!e.life.script_paused) break;
    e.host->clock().SleepMs(10);
  }
  // Time spent waiting for the window to come back is not time the scripts ran.
  if (paused) e.life.frame_start_real_us = e.host->clock().RealMicros();
  ScriptThread* t = e.vm.current;
  return t->handler_tables[1][e.vm.current_instruction](e);
}

}  // namespace vt
