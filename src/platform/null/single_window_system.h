// The part of a window system a port may not have: joysticks, text input, more monitors and
// modes than the desktop's own, full screen, sub-windows, window placement, shapes and the drag.
// A port with one plain window derives from this and implements the main window, its events,
// the desktop and the window facts; each call here answers "absent" (false, nothing done) and
// calls about window 0 go to the main window's own calls.
#pragma once
#include "platform/window_system.h"

namespace vt {

class SingleWindowSystem : public WindowSystem {
 public:
  int OpenJoysticks() override { return 0; }
  void SetTextInput(bool on) override {}
  // One monitor: the desktop, in the desktop's own mode.
  std::vector<MonitorInfo> ListMonitors() override;
  std::vector<DisplayMode> ListDisplayModes(int monitor) override;
  int MonitorOfWindow(int window) override { return 0; }
  bool SetMainFullScreen(FullScreenKind kind, const DisplayMode& mode) override { return false; }
  bool OpenSubWindow(int window, const WindowSpec& spec) override { return false; }
  void CloseSubWindow(int window) override {}
  void SetTitleOf(int window, const std::string& utf8) override;
  void ShowWindowOf(int window, bool visible) override;
  void MoveWindowOf(int window, int32_t x, int32_t y) override {}
  void ResizeClientOf(int window, int32_t width, int32_t height) override {}
  void SetWindowOrder(int window, WindowOrder order) override {}
  void RaiseWindowOf(int window) override;
  void SetWindowShow(int window, WindowShow show) override {}
  void SetWindowFrame(int window, bool resizable, bool maximise_box) override {}
  void SetClientSizeLimits(int window, int32_t min_w, int32_t min_h, int32_t max_w, int32_t max_h) override {}
  void FlashWindowOf(int window, int32_t count, int32_t interval_ms) override {}
  bool SetWindowShape(int window, int32_t width, int32_t height, const std::vector<ShapeRect>& rects) override {
    return false;
  }
  void BeginWindowDrag(int window) override {}
};

}  // namespace vt
