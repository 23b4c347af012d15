// What the headless services share: the virtual time (the clock moves it, the null audio device
// and timed test events follow it), the event queue (tests fill it; the window system answers
// size and show changes into it as a real one would), the main window and the record of every
// window request (the window system writes them, the presenter sizes its picture by them).
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/host.h"

namespace vt {

// What the display side asked of each window (index 0 the main window).
struct WindowRecordOfHost {
  bool exists = false, visible = false, minimised = false, maximised = false, topmost = false;
  bool resizable = false, maximise_box = true;
  std::string title;
  int32_t x = 0, y = 0, width = 0, height = 0;
  WindowOrder order = WindowOrder::Top;
  int32_t flash_count = 0, flash_interval = 0;
  int32_t min_w = 0, min_h = 0, max_w = 0, max_h = 0;
  std::vector<ShapeRect> shape;
  int32_t drags = 0, raises = 0;
  std::vector<uint32_t> picture;  // sub-windows: the last presented image
  int32_t picture_w = 0, picture_h = 0;
};

struct HeadlessContext : HostContext {
  uint64_t micros = 1000000;  // start at 1 s so "0" never means "now"
  std::deque<HostEvent> events;
  // The main window.
  bool window = false, visible = false, active = true, raised = false;
  std::string title;
  WindowSpec spec;
  DesktopInfo desktop;
  WindowRecordOfHost windows[4];

  void PushEvent(HostEvent e) { events.push_back(std::move(e)); }
};

}  // namespace vt
