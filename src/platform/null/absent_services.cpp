// The tray that is not there and the screen saver of a host without windows.
#include "platform/null/absent_services.h"

#include <cstdio>

#include "platform/tray.h"

namespace vt {

std::unique_ptr<TrayIcon> NoTray::OpenTrayIcon(std::string& why) {
  why = why_;
  return nullptr;
}

bool WindowlessScreenSaver::RunSaverPreview(uint64_t parent, const uint32_t*, int32_t width, int32_t height) {
  std::fprintf(stderr, "[preview]\n%dx%d picture into window %llu\n", int(width), int(height),
               static_cast<unsigned long long>(parent));
  return true;
}

}  // namespace vt
