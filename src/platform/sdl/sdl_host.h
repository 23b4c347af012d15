// The real host on SDL2: a window, its events, message boxes and the clock. The presentation
// code of this backend reaches the SDL window through window().
#pragma once
#include <SDL.h>

#include "platform/host.h"
#include "platform/sdl/gl_present.h"
#include "platform/sdl/sdl_joysticks.h"

namespace vt {

class SdlHost : public Host {
 public:
  SdlHost() = default;
  ~SdlHost() override;
  bool Init();

  bool IsHeadless() const override { return false; }
  std::unique_ptr<AudioDevice> OpenAudioDevice(const AudioDeviceOptions& options) override;
  uint32_t NowMs() override { return SDL_GetTicks(); }
  uint64_t NowMicros() override;
  void SleepMs(uint32_t ms) override { SDL_Delay(ms); }

  bool CreateMainWindow(const WindowSpec& spec) override;
  void DestroyMainWindow() override;
  void SetWindowTitle(const std::string& utf8) override;
  void ShowMainWindow(bool visible) override;
  bool IsMainWindowVisible() const override;
  void RaiseMainWindow() override;
  bool IsMainWindowActive() const override;
  bool PollEvent(HostEvent& event) override;
  DesktopInfo GetDesktopInfo() override;
  void GetGlobalCursor(int& x, int& y) override { SDL_GetGlobalMouseState(&x, &y); }
  void ShowCursor(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
  int OpenJoysticks() override { return joysticks_.Open(); }
  void SetTextInput(bool on) override { on ? SDL_StartTextInput() : SDL_StopTextInput(); }
  int ShowMessageBox(const std::string& caption, const std::string& text,
                     const std::vector<MessageBoxButton>& buttons, MessageBoxIcon icon) override;
  bool ShowInputDialog(const std::string& caption, const std::string& prompt, std::string& answer,
                       int max_length) override;
  bool GetClipboardText(std::string& utf8) override;
  bool SetClipboardText(const std::string& utf8) override;

  GpuResult GpuInit(GpuFilter filter) override { return gl_.Init(window_, filter); }
  void GpuRelease() override { gl_.Release(); }
  GpuResult GpuPresent(const GpuFrame& frame) override { return gl_.Present(frame); }
  GpuResult GpuPresentMovie(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y) override {
    return gl_.PresentMovie(pixels, width, height, x, y);
  }
  void BlitToWindow(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y) override;
  void FillBlack() override;
  void GetOutputSize(int32_t& width, int32_t& height) override;
  bool ReadBackWindow(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override;

  bool RunSaverPreview(uint64_t parent, const uint32_t* pixels, int32_t width, int32_t height) override;
  void PrepareScreenSaverWindow(uint64_t foreign_window) override;
  EnvironmentFacts QueryEnvironment() override;

  SDL_Window* window() const { return window_; }

  // Displays, sub-windows, shapes and the window drag (sdl_display.cpp, sdl_subwindows.cpp).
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
  void PresentSubWindow(int window, const uint32_t* pixels, int32_t width, int32_t height) override;
  bool ReadBackSubWindow(int window, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override;
  // Cursors (sdl_cursor.cpp).
  void SetSystemCursor(int shape) override;
  CursorResult SetColourCursor(const uint32_t* pixels, int32_t width, int32_t height, int32_t hot_x,
                               int32_t hot_y) override;
  void WarpCursor(int window, int32_t x, int32_t y) override;
  // The SDL window of an engine window (null when it does not exist), and the reverse.
  SDL_Window* WindowOf(int window) const;
  int IndexOfWindowId(Uint32 id) const;

 private:
  // A screen saver's window (sdl_saver.cpp): made from an existing window, or kept on top.
  bool CreateSaverWindow(const WindowSpec& spec, Uint32 flags);
  bool saver_window_ = false;
  uint64_t foreign_window_ = 0;
  SDL_Window* window_ = nullptr;
  SDL_Window* subs_[4] = {};  // sub-windows 1-3 (slot 0 unused)
  // The window drag: which window follows the mouse, from where.
  int drag_window_ = -1;
  int drag_start_mouse_x_ = 0, drag_start_mouse_y_ = 0, drag_start_x_ = 0, drag_start_y_ = 0;
  void FollowDrag();
  // X11 without a window manager ignores the full-screen request: the window is then placed
  // over the whole display by hand (sdl_subwindows.cpp; nothing on other drivers).
  void CoverDisplay(SDL_Window* window);
  SDL_Cursor* cursor_ = nullptr;  // the cursor in use that we made (system or colour)
  GlPresenter gl_;
  uint64_t counter_start_ = 0;
  SdlJoysticks joysticks_;
  // Window points (mouse events) to drawable pixels (what the engine maps), for high-DPI.
  void PointsToPixels(int& x, int& y);
};

// Copies a window's software surface as ARGB rows (processor presentation and sub-windows).
bool ReadBackSurface(SDL_Window* window, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);

// The Windows virtual-key code of an SDL key (0 when it has none).
int VirtualKeyOf(SDL_Scancode code);
// The left/right code of shift, control and alt (0xA0-0xA5), 0 for other keys.
int SideKeyOf(SDL_Scancode code);

}  // namespace vt
