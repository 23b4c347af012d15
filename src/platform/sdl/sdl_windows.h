// The SDL window system: the main window and sub-windows, events translated into host events,
// displays and their modes, full screen, window placement, X11 shapes and stacking, the window
// drag, joysticks and text input.
#pragma once
#include <SDL.h>

#include "platform/sdl/sdl_context.h"
#include "platform/sdl/sdl_joysticks.h"

namespace vt {

class SdlWindows : public WindowSystem {
 public:
  explicit SdlWindows(SdlContext& context) : c_(context) {}
  ~SdlWindows() override;

  // The main window and events (sdl_windows.cpp).
  bool CreateMainWindow(const WindowSpec& spec) override;
  void DestroyMainWindow() override;
  void SetWindowTitle(const std::string& utf8) override;
  void ShowMainWindow(bool visible) override;
  bool IsMainWindowVisible() const override;
  void RaiseMainWindow() override;
  bool IsMainWindowActive() const override;
  bool PollEvent(HostEvent& event) override;
  DesktopInfo GetDesktopInfo() override;
  int OpenJoysticks() override { return joysticks_.Open(); }
  void SetTextInput(bool on) override { on ? SDL_StartTextInput() : SDL_StopTextInput(); }

  // Displays, placement and the drag (sdl_display.cpp); sub-windows, stacking and shapes
  // (sdl_subwindows.cpp).
  std::vector<MonitorInfo> ListMonitors() override;
  std::vector<DisplayMode> ListDisplayModes(int monitor) override;
  int MonitorOfWindow(int window) override;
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

 private:
  SdlContext& c_;
  SdlJoysticks joysticks_;
  // The window drag: which window follows the mouse, from where.
  int drag_window_ = -1;
  int drag_start_mouse_x_ = 0, drag_start_mouse_y_ = 0, drag_start_x_ = 0, drag_start_y_ = 0;
  void FollowDrag();
  // X11 without a window manager ignores the full-screen request: the window is then placed
  // over the whole display by hand (sdl_subwindows.cpp; nothing on other drivers).
  void CoverDisplay(SDL_Window* window);
  // Takes the minimum and maximum size out of the X11 size hints (nothing on other drivers).
  void ClearSizeHints(SDL_Window* window);
  // Window points (mouse events) to drawable pixels (what the engine maps), for high-DPI.
  void PointsToPixels(int& x, int& y);
};

}  // namespace vt
