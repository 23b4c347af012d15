// A headless engine with its main window open and active, driven frame by frame through the
// input script path: the events of a script are delivered as FrameTick delivers them, then
// the poll, key table and cursor hiding run.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/engine.h"
#include "input/input.h"
#include "input/input_script.h"
#include "platform/headless/headless_host.h"
#include "window/input_frame.h"
#include "window/main_window.h"

namespace vt {

struct InputRig : ::testing::Test {
  HeadlessHost host;
  Engine e{host};

  void SetUp() override {
    host.dialogs().SetQuiet(true);
    WindowSpec spec;
    spec.width = 320;
    spec.height = 240;
    host.windows().CreateMainWindow(spec);
    WindowState& w = e.windows.windows[0];
    w.exists = 1;
    w.active = 1;
    w.logical_width = 320;
    w.logical_height = 240;
  }

  void Load(const std::string& script) {
    std::string error;
    e.input.script.clear();
    e.input.script_next = 0;
    ASSERT_TRUE(ParseInputScript(script, e.input.script, error)) << error;
  }

  // One frame as FrameTick runs its input step.
  void Frame() {
    DeliverScriptedInput(e);
    ++e.windows.tick_count;
    UpdateInput(e);
  }

  void Send(const HostEvent& ev) { HandleEvent(e, ev); }
  static HostEvent Ev(HostEvent::Type t) {
    HostEvent ev;
    ev.type = t;
    return ev;
  }

  const WindowState& Main() const { return e.windows.windows[0]; }
};

}  // namespace vt
