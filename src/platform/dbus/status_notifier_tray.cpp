// The tray service of a desktop session: each icon a status-notifier item on the session bus.
#include "platform/tray.h"

namespace vt {
namespace {

class StatusNotifierTray : public TrayService {
 public:
  std::unique_ptr<TrayIcon> OpenTrayIcon(std::string& why) override { return CreateStatusNotifierIcon("", why); }
};

}  // namespace

std::unique_ptr<TrayService> CreateStatusNotifierTray() { return std::make_unique<StatusNotifierTray>(); }

}  // namespace vt
