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

 private:
  // A screen saver's window (sdl_saver.cpp): made from an existing window, or kept on top.
  bool CreateSaverWindow(const WindowSpec& spec, Uint32 flags);
  bool saver_window_ = false;
  uint64_t foreign_window_ = 0;
  SDL_Window* window_ = nullptr;
  GlPresenter gl_;
  uint64_t counter_start_ = 0;
  SdlJoysticks joysticks_;
  // Window points (mouse events) to drawable pixels (what the engine maps), for high-DPI.
  void PointsToPixels(int& x, int& y);
};

// The Windows virtual-key code of an SDL key (0 when it has none).
int VirtualKeyOf(SDL_Scancode code);
// The left/right code of shift, control and alt (0xA0-0xA5), 0 for other keys.
int SideKeyOf(SDL_Scancode code);

}  // namespace vt
