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
};

}  // namespace vt
