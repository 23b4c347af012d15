// The base Host's dialog and clipboard services, for hosts without them: the input dialog keeps
// its default answer and there is no clipboard.
#include "platform/host.h"
#include "platform/tray.h"

namespace vt {

bool Host::ShowInputDialog(const std::string&, const std::string&, std::string&, int) { return true; }
bool Host::GetClipboardText(std::string&) { return false; }
bool Host::SetClipboardText(const std::string&) { return false; }

// A host without display services: one monitor, the desktop's own mode, and the main window's
// plain calls for window 0.
std::vector<MonitorInfo> Host::ListMonitors() {
  DesktopInfo d = GetDesktopInfo();
  return {{0, 0, d.width, d.height, d.bits_per_pixel}};
}

std::vector<DisplayMode> Host::ListDisplayModes(int) {
  DesktopInfo d = GetDesktopInfo();
  return {{d.width, d.height, d.bits_per_pixel, d.refresh_rate}};
}

WindowFacts Host::GetWindowFacts(int window) {
  WindowFacts f;
  if (window != 0) return f;
  f.exists = true;
  f.visible = IsMainWindowVisible();
  f.active = IsMainWindowActive();
  int32_t w = 0, h = 0;
  GetOutputSize(w, h);
  f.client_width = w;
  f.client_height = h;
  return f;
}

void Host::SetTitleOf(int window, const std::string& utf8) {
  if (window == 0) SetWindowTitle(utf8);
}

void Host::ShowWindowOf(int window, bool visible) {
  if (window == 0) ShowMainWindow(visible);
}

void Host::RaiseWindowOf(int window) {
  if (window == 0) RaiseMainWindow();
}

std::unique_ptr<TrayIcon> Host::OpenTrayIcon(std::string& why) {
  if (IsHeadless()) {
    why = "a headless run has no desktop";
    return nullptr;
  }
  return CreateStatusNotifierIcon("", why);
}

}  // namespace vt
