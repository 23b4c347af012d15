// The base Host's dialog and clipboard services, for hosts without them: the input dialog keeps
// its default answer and there is no clipboard.
#include "platform/host.h"
#include "platform/tray.h"

namespace vt {

bool Host::ShowInputDialog(const std::string&, const std::string&, std::string&, int) { return true; }
bool Host::GetClipboardText(std::string&) { return false; }
bool Host::SetClipboardText(const std::string&) { return false; }

std::unique_ptr<TrayIcon> Host::OpenTrayIcon(std::string& why) {
  if (IsHeadless()) {
    why = "a headless run has no desktop";
    return nullptr;
  }
  return CreateStatusNotifierIcon("", why);
}

}  // namespace vt
