// The deterministic host: a virtual clock that moves only when the engine sleeps, an invisible
// window, message boxes printed to stderr with their default answer (and kept for tests that
// ask), and an event queue that tests fill by hand. Its window keeps the last presented image:
// the processor path's blits land in it as they would on screen; its GPU has no filters and
// shows the uploaded screen image unscaled at the top-left.
#pragma once
#include <deque>

#include "platform/host.h"

namespace vt {

class HeadlessHost : public Host {
 public:
  bool IsHeadless() const override { return true; }
  std::unique_ptr<AudioDevice> OpenAudioDevice(const AudioDeviceOptions& options) override;

  uint32_t NowMs() override { return uint32_t(micros_ / 1000); }
  uint64_t NowMicros() override { return micros_; }
  void SleepMs(uint32_t ms) override { micros_ += uint64_t(ms) * 1000; }

  bool CreateMainWindow(const WindowSpec& spec) override;
  void DestroyMainWindow() override { window_ = false; visible_ = false; }
  void SetWindowTitle(const std::string& utf8) override { title_ = utf8; }
  void ShowMainWindow(bool visible) override { visible_ = visible; }
  bool IsMainWindowVisible() const override { return visible_; }
  void RaiseMainWindow() override { raised_ = true; }
  bool IsMainWindowActive() const override { return active_; }
  bool PollEvent(HostEvent& event) override;
  DesktopInfo GetDesktopInfo() override { return desktop_; }
  void GetGlobalCursor(int& x, int& y) override { x = cursor_x_; y = cursor_y_; }
  void ShowCursor(bool visible) override { cursor_visible_ = visible; }
  int ShowMessageBox(const std::string& caption, const std::string& text,
                     const std::vector<MessageBoxButton>& buttons, MessageBoxIcon icon) override;
  bool ShowInputDialog(const std::string& caption, const std::string& prompt, std::string& answer,
                       int max_length) override;
  bool GetClipboardText(std::string& utf8) override;
  bool SetClipboardText(const std::string& utf8) override;

  GpuResult GpuInit(GpuFilter filter) override;
  void GpuRelease() override { gpu_ready_ = false; }
  GpuResult GpuPresent(const GpuFrame& frame) override;
  GpuResult GpuPresentMovie(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y) override;
  void BlitToWindow(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y) override;
  void FillBlack() override;
  void GetOutputSize(int32_t& width, int32_t& height) override;
  bool ReadBackWindow(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override;

  // ---- Displays and windows (headless_display.cpp): records of everything asked, sub-window
  // pictures kept for screenshots and tests, size changes answered with Resized events.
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
  void PresentSubWindow(int window, const uint32_t* pixels, int32_t width, int32_t height) override;
  bool ReadBackSubWindow(int window, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override;
  void SetSystemCursor(int shape) override { system_cursor_ = shape; }
  CursorResult SetColourCursor(const uint32_t* pixels, int32_t width, int32_t height, int32_t hot_x,
                               int32_t hot_y) override;
  void WarpCursor(int window, int32_t x, int32_t y) override { warps_.push_back({window, x, y}); }

  // What the display side asked of each window (index 0 the main window).
  struct WindowRecordOfHost {
    bool exists = false, visible = false, minimised = false, maximised = false, topmost = false;
    bool resizable = false, maximise_box = true;
    std::string title;
    int32_t x = 0, y = 0, width = 0, height = 0;
    WindowOrder order = WindowOrder::Top;
    int32_t flash_count = 0, flash_interval = 0;
    int32_t min_w = 0, min_h = 0, max_w = 0, max_h = 0;
    std::vector<ShapeRect> shape;
    int32_t drags = 0, raises = 0;
    std::vector<uint32_t> picture;  // sub-windows: the last presented image
    int32_t picture_w = 0, picture_h = 0;
  };
  const WindowRecordOfHost& window_record(int window) const { return windows_[window & 3]; }
  void SetMonitors(std::vector<MonitorInfo> monitors) { monitors_ = std::move(monitors); }
  void SetDisplayModes(std::vector<DisplayMode> modes) { modes_ = std::move(modes); }
  // The next full-screen switch fails (once).
  void RefuseNextFullScreen() { refuse_full_screen_ = true; }
  FullScreenKind full_screen_kind() const { return full_screen_kind_; }
  const DisplayMode& full_screen_mode() const { return full_screen_mode_; }
  int system_cursor() const { return system_cursor_; }
  struct ColourCursor { std::vector<uint32_t> pixels; int32_t width = 0, height = 0, hot_x = 0, hot_y = 0; };
  const ColourCursor& colour_cursor() const { return colour_cursor_; }
  struct Warp { int window; int32_t x, y; };
  const std::vector<Warp>& warps() const { return warps_; }

  // ---- Test controls.
  void Advance(uint32_t ms) { micros_ += uint64_t(ms) * 1000; }
  void SetNowMs(uint32_t ms) { micros_ = uint64_t(ms) * 1000; }
  void PushEvent(HostEvent e) { events_.push_back(std::move(e)); }
  void SetActive(bool active) { active_ = active; }
  void SetGlobalCursor(int x, int y) { cursor_x_ = x; cursor_y_ = y; }
  void SetDesktop(const DesktopInfo& d) { desktop_ = d; }
  // The next message box returns this id instead of the default button's (once).
  void AnswerNextMessageBox(int id) { next_answer_ = id; }
  // The GPU's answers: GpuInit and GpuPresent return these (Ok unless set).
  void SetGpuInitResult(GpuResult r) { gpu_init_result_ = r; }
  void SetGpuPresentResult(GpuResult r) { gpu_present_result_ = r; }
  void SetOutputSize(int32_t w, int32_t h) { output_w_ = w; output_h_ = h; }
  struct PresentCounts { int gpu_inits = 0, gpu_frames = 0, blits = 0, black_fills = 0; };
  const PresentCounts& present_counts() const { return counts_; }
  const GpuFrame& last_gpu_frame() const { return last_gpu_frame_; }
  GpuFilter gpu_filter() const { return gpu_filter_; }
  // Quiet mode keeps message boxes off stderr (tests that expect errors).
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  // Keeps every message box shown from now on for shown_boxes() (tests that read them). Off by
  // default, so that long runs and fuzzing do not grow.
  void KeepMessageBoxes(bool keep) { keep_boxes_ = keep; }

  const std::string& title() const { return title_; }
  bool raised() const { return raised_; }
  bool window_exists() const { return window_; }
  const WindowSpec& window_spec() const { return spec_; }
  struct ShownBox { std::string caption, text; };
  // The boxes shown while KeepMessageBoxes was on, oldest first.
  const std::vector<ShownBox>& shown_boxes() const { return boxes_; }
  // The input dialog's next answer instead of its default (once).
  void AnswerNextInputDialog(const std::string& answer) { next_input_ = answer; has_next_input_ = true; }

 private:
  uint64_t micros_ = 1000000;  // start at 1 s so "0" never means "now"
  bool window_ = false, visible_ = false, active_ = true, raised_ = false;
  bool cursor_visible_ = true, quiet_ = false, keep_boxes_ = false;
  int cursor_x_ = 100, cursor_y_ = 100;
  int next_answer_ = -1;
  std::string title_;
  WindowSpec spec_;
  DesktopInfo desktop_;
  std::deque<HostEvent> events_;
  std::vector<ShownBox> boxes_;
  // Presentation.
  GpuResult gpu_init_result_ = GpuResult::Ok, gpu_present_result_ = GpuResult::Ok;
  GpuFilter gpu_filter_ = GpuFilter::SharpBilinear;
  bool gpu_ready_ = false;
  GpuFrame last_gpu_frame_;
  int32_t output_w_ = -1, output_h_ = -1;  // -1: the window's size
  std::vector<uint32_t> screen_;           // what the window shows, output-sized
  int32_t screen_w_ = 0, screen_h_ = 0;
  PresentCounts counts_;
  void SizeScreen();
  // The in-memory clipboard and the input dialog's scripted answer.
  std::string clipboard_;
  bool clipboard_has_text_ = false;
  std::string next_input_;
  bool has_next_input_ = false;
  // Displays and windows.
  WindowRecordOfHost windows_[4];
  std::vector<MonitorInfo> monitors_;
  std::vector<DisplayMode> modes_;
  bool refuse_full_screen_ = false;
  FullScreenKind full_screen_kind_ = FullScreenKind::Windowed;
  DisplayMode full_screen_mode_;
  int32_t windowed_w_ = 0, windowed_h_ = 0;  // the main window's size before full screen
  int system_cursor_ = 0;
  ColourCursor colour_cursor_;
  std::vector<Warp> warps_;
};

}  // namespace vt
