// The services a port may not have at all, each answering "absent": no audio device (the engine
// runs silent), no tray (with the reason it gives), and screen-saver calls for a host without
// windows (the preview is named on stderr, the saver's window needs nothing).
#pragma once
#include <string>

#include "platform/audio_output.h"
#include "platform/screen_saver.h"
#include "platform/tray_service.h"

namespace vt {

class NoAudioOutput : public AudioOutput {
 public:
  std::unique_ptr<AudioDevice> OpenAudioDevice(const AudioDeviceOptions& options) override { return nullptr; }
};

class NoTray : public TrayService {
 public:
  explicit NoTray(std::string why) : why_(std::move(why)) {}
  std::unique_ptr<TrayIcon> OpenTrayIcon(std::string& why) override;

 private:
  std::string why_;
};

class WindowlessScreenSaver : public ScreenSaver {
 public:
  bool RunSaverPreview(uint64_t parent, const uint32_t* pixels, int32_t width, int32_t height) override;
  void PrepareScreenSaverWindow(uint64_t foreign_window) override {}
};

}  // namespace vt
