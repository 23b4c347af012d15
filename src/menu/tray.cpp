// The tray icon's engine side: the state handed to the platform's tray, the once-only notice
// when the desktop has none, and the clicks turned into window events.
#include "menu/tray.h"

#include <cstdio>

#include "common/sjis.h"
#include "core/engine.h"
#include "menu/menu.h"
#include "platform/tray.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

namespace vt {
namespace {

// The program's own icon when no layer gives one: a themed icon every desktop has.
constexpr const char* kProgramIconName = "applications-games";

TrayIcon* Service(Engine& e) {
  TrayState& t = e.tray;
  if (!t.service_opened) {
    t.service_opened = true;
    std::string why;
    std::unique_ptr<TrayIcon> icon = e.host->tray().OpenTrayIcon(why);
    t.service = std::move(icon);
    if (!t.service && !e.host->IsHeadless() && !t.said_unavailable) {
      t.said_unavailable = true;
      std::fprintf(stderr, "veltan: no system tray is available (%s); the tray icon is kept but not shown\n",
                   why.c_str());
    }
  }
  return t.service.get();
}

}  // namespace

void ApplyTrayState(Engine& e) {
  TrayState& t = e.tray;
  if (!t.shown) {
    if (t.service) t.service->Hide();
    return;
  }
  TrayIcon* icon = Service(e);
  if (!icon) return;
  TrayIconContent c;
  c.tooltip = SjisToUtf8Lossy(t.tooltip);
  c.icon_name = kProgramIconName;
  if (t.icon.size() == size_t(kTrayIconSide) * kTrayIconSide) {
    c.pixels = t.icon;
    c.width = c.height = kTrayIconSide;
  }
  if (!icon->Show(c) && !t.said_unavailable) {
    t.said_unavailable = true;
    std::fprintf(stderr,
                 "veltan: no system tray is available (no status-notifier watcher on the session bus); "
                 "the tray icon is kept and shown when a tray appears\n");
  }
}

std::vector<HostEvent> TakeTrayClicks(Engine& e) {
  std::vector<HostEvent> out;
  if (!e.tray.service) return out;
  std::vector<TrayClick> clicks;
  e.tray.service->Poll(clicks);
  for (const TrayClick& c : clicks) {
    HostEvent ev;
    ev.type = HostEvent::Type::TrayClick;
    ev.button = c.button;
    out.push_back(ev);
  }
  return out;
}

void HandleTrayClick(Engine& e, const HostEvent& ev) {
  e.host->windows().RaiseMainWindow();
  if (ev.button == 2 && !e.tray.menu_path.empty()) RequestPopupMenu(e, e.tray.menu_path, kTrayMenuSet);
}

}  // namespace vt
