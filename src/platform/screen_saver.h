// What screen-saver builds ask of the window system: the preview inside a window the desktop's
// saver settings own, and the running saver's window. No system type here.
#pragma once
#include <cstdint>

namespace vt {

class ScreenSaver {
 public:
  virtual ~ScreenSaver() = default;
  // Shows a BGRA picture stretched over a child of the window `parent` (an id of the desktop's
  // window system) until that window goes away. A host without windows says so on stderr.
  virtual bool RunSaverPreview(uint64_t parent, const uint32_t* pixels, int32_t width, int32_t height) = 0;
  // The next main window belongs to a screen saver: kept above other windows, the desktop's
  // screen saver stays allowed, and with a non-zero `foreign_window` the engine draws into that
  // existing window instead of making one.
  virtual void PrepareScreenSaverWindow(uint64_t foreign_window) = 0;
};

}  // namespace vt
