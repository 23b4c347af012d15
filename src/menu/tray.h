// The tray icon on the engine's side: what scripts asked for (kept whether or not a tray shows
// it), handing it to the desktop's tray, the tray's clicks as window events, and the tray's
// pop-up menu.
#pragma once
#include <cstdint>
#include <vector>

namespace vt {

struct Engine;
struct HostEvent;

inline constexpr int32_t kTrayIconSide = 16;

// Shows, updates or removes the icon as e.tray says. Without a tray (no desktop, no status
// notifier watcher) the state is kept and a windowed run says so once on stderr.
void ApplyTrayState(Engine& e);
// The clicks the tray reported since the last call, as TrayClick events for the main window.
std::vector<HostEvent> TakeTrayClicks(Engine& e);
// The main window's handling of a tray click: left brings the window to the front; right (and
// a double click) also opens the tray's menu at the cursor.
void HandleTrayClick(Engine& e, const HostEvent& ev);

}  // namespace vt
