// The notification-area icon of the desktop, with no system type in it. The engine keeps what
// scripts asked for and hands it over whole; clicks come back through Poll. The implementation
// speaks the desktop's status-notifier protocol on the session bus (src/platform/dbus/).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/tray_service.h"

namespace vt {

struct TrayIconContent {
  std::string tooltip;            // UTF-8
  std::vector<uint32_t> pixels;   // BGRA (0xAARRGGBB words), width x height; empty: no picture
  int32_t width = 0, height = 0;
  std::string icon_name;          // a themed icon used when there are no pixels
};

// A click on the icon: 1 the primary action (left click), 2 the context menu (right click),
// 3 the secondary action (middle click).
struct TrayClick {
  int button = 1;
};

class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  // Shows the icon or updates it. False when no tray shows it now; the content is kept and
  // shown when a tray appears later.
  virtual bool Show(const TrayIconContent& content) = 0;
  virtual void Hide() = 0;
  // Handles what the desktop sent since the last call, without waiting, and appends clicks.
  virtual void Poll(std::vector<TrayClick>& clicks) = 0;
  // True while a tray on the desktop has the icon registered.
  virtual bool Registered() const = 0;
  // The bus name the icon is known by ("" before it is connected).
  virtual std::string BusName() const = 0;
};

// The status-notifier icon on the bus at `bus_address` ("" the session bus). Null when that
// bus cannot be reached; `why` then says why.
std::unique_ptr<TrayIcon> CreateStatusNotifierIcon(const std::string& bus_address, std::string& why);

// The tray service whose icons are status-notifier items on the session bus (the SDL host's).
std::unique_ptr<TrayService> CreateStatusNotifierTray();

// The tray service of Windows: icons in the notification area (src/platform/win32/).
std::unique_ptr<TrayService> CreateNotifyIconTray();

}  // namespace vt
