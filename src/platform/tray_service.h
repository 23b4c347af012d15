// The notification area: hands out the tray icon (platform/tray.h) where the desktop has a tray.
// No system type here.
#pragma once
#include <memory>
#include <string>

namespace vt {

class TrayIcon;  // platform/tray.h

class TrayService {
 public:
  virtual ~TrayService() = default;
  // Null when there is no tray to reach; `why` then says why.
  virtual std::unique_ptr<TrayIcon> OpenTrayIcon(std::string& why) = 0;
};

}  // namespace vt
