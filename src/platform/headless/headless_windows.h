// The headless window system: an invisible main window, the event queue tests fill by hand,
// one 1920 × 1080 monitor unless a test sets others, and a record of every window request, size
// and show changes answered with events as a window system would.
#pragma once
#include "platform/headless/headless_context.h"
#include "platform/null/single_window_system.h"

namespace vt {

// Keeps all main-window state in the shared HeadlessContext, so a test's SetActive or PushEvent
// and the engine's calls read and write the same fields; monitors, modes and full-screen state
// live here instead.
class HeadlessWindows : public SingleWindowSystem {
 public:
  // Holds a reference only: the context must outlive this object.
  explicit HeadlessWindows(HeadlessContext& context) : c_(context) {}

  bool CreateMainWindow(const WindowSpec& spec) override;
  // Clears visibility too, so IsMainWindowVisible reports false once the window is gone.
  void DestroyMainWindow() override { c_.window = false; c_.visible = false; }
  void SetWindowTitle(const std::string& utf8) override { c_.title = utf8; }
  void ShowMainWindow(bool visible) override { c_.visible = visible; }
  bool IsMainWindowVisible() const override { return c_.visible; }
  // Records the request in the context for raised() to report.
  void RaiseMainWindow() override { c_.raised = true; }
  bool IsMainWindowActive() const override { return c_.active; }
  bool PollEvent(HostEvent& event) override;
  DesktopInfo GetDesktopInfo() override { return c_.desktop; }

  std::vector<MonitorInfo> ListMonitors() override;
  std::vector<DisplayMode> ListDisplayModes(int monitor) override;
  bool SetMainFullScreen(FullScreenKind kind, const DisplayMode& mode) override;
  WindowFacts GetWindowFacts(int window) override;
  bool OpenSubWindow(int window, const WindowSpec& spec) override;
  void CloseSubWindow(int window) override;
  void SetTitleOf(int window, const std::string& utf8) override;
  void ShowWindowOf(int window, bool visible) override;
  void MoveWindowOf(int window, int32_t x, int32_t y) override;
  void ResizeClientOf(int window, int32_t width, int32_t height) override;
  void SetWindowOrder(int window, WindowOrder order) override;
  void RaiseWindowOf(int window) override;
  void SetWindowShow(int window, WindowShow show) override;
  void SetWindowFrame(int window, bool resizable, bool maximise_box) override;
  void SetClientSizeLimits(int window, int32_t min_w, int32_t min_h, int32_t max_w, int32_t max_h) override;
  void FlashWindowOf(int window, int32_t count, int32_t interval_ms) override;
  bool SetWindowShape(int window, int32_t width, int32_t height, const std::vector<ShapeRect>& rects) override;
  void BeginWindowDrag(int window) override;

  // ---- Test controls and what the engine asked.
  void PushEvent(HostEvent e) { c_.PushEvent(std::move(e)); }
  // The engine sees this through IsMainWindowActive.
  void SetActive(bool active) { c_.active = active; }
  void SetDesktop(const DesktopInfo& d) { c_.desktop = d; }
  // Replaces the whole list rather than adding to it.
  void SetMonitors(std::vector<MonitorInfo> monitors) { monitors_ = std::move(monitors); }
  void SetDisplayModes(std::vector<DisplayMode> modes) { modes_ = std::move(modes); }
  // The next full-screen switch fails (once).
  void RefuseNextFullScreen() { refuse_full_screen_ = true; }
  // What the engine last asked of SetMainFullScreen, for tests to check.
  FullScreenKind full_screen_kind() const { return full_screen_kind_; }
  const DisplayMode& full_screen_mode() const { return full_screen_mode_; }
  // The index is masked with 3, so it always falls in 0..3: window 5 reads the record of window 1,
  // and -1 reads record 3.
  const WindowRecordOfHost& window_record(int window) const { return c_.windows[window & 3]; }
  const std::string& title() const { return c_.title; }
  bool raised() const { return c_.raised; }
  bool window_exists() const { return c_.window; }
  const WindowSpec& window_spec() const { return c_.spec; }

 protected:
  // Protected so derived classes reach the shared context directly.
  HeadlessContext& c_;

 private:
  std::vector<MonitorInfo> monitors_;
  std::vector<DisplayMode> modes_;
  // Starts false, so full-screen switches are not refused until a test asks.
  bool refuse_full_screen_ = false;
  // Starts windowed, so full_screen_kind() reports Windowed until a switch is recorded.
  FullScreenKind full_screen_kind_ = FullScreenKind::Windowed;
  // Default-constructed until a full-screen switch records a mode.
  DisplayMode full_screen_mode_;
  int32_t windowed_w_ = 0, windowed_h_ = 0;  // the main window's size before full screen
};

}  // namespace vt
