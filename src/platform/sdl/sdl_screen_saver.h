// Screen-saver windows on SDL: the preview drawn into a window the saver's settings dialog owns,
// and the running saver's main window, made by the window system through CreateSaverWindow.
#pragma once
#include "platform/sdl/sdl_context.h"

namespace vt {

class SdlScreenSaver : public ScreenSaver {
 public:
  explicit SdlScreenSaver(SdlContext& context) : c_(context) {}
  bool RunSaverPreview(uint64_t parent, const uint32_t* pixels, int32_t width, int32_t height) override;
  void PrepareScreenSaverWindow(uint64_t foreign_window) override;

 private:
  SdlContext& c_;
};

// The main window of a screen saver: the foreign window asked for, or one kept above the others.
bool CreateSaverWindow(SdlContext& c, const WindowSpec& spec, Uint32 flags);

}  // namespace vt
