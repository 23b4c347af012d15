// A window system with one window: the desktop as the only monitor and mode, and window 0's
// calls passed to the main window.
#include "platform/null/single_window_system.h"

namespace vt {

std::vector<MonitorInfo> SingleWindowSystem::ListMonitors() {
  DesktopInfo d = GetDesktopInfo();
  return {{0, 0, d.width, d.height, d.bits_per_pixel}};
}

std::vector<DisplayMode> SingleWindowSystem::ListDisplayModes(int) {
  DesktopInfo d = GetDesktopInfo();
  return {{d.width, d.height, d.bits_per_pixel, d.refresh_rate}};
}

void SingleWindowSystem::SetTitleOf(int window, const std::string& utf8) {
  if (window == 0) SetWindowTitle(utf8);
}

void SingleWindowSystem::ShowWindowOf(int window, bool visible) {
  if (window == 0) ShowMainWindow(visible);
}

void SingleWindowSystem::RaiseWindowOf(int window) {
  if (window == 0) RaiseMainWindow();
}

}  // namespace vt
