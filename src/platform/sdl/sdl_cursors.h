// The SDL cursors: the desktop position, showing and hiding, the numbered system cursors,
// colour cursors made from BGRA pixels, and moving the cursor to a point of a window.
#pragma once
#include "platform/sdl/sdl_context.h"

namespace vt {

class SdlCursors : public Cursors {
 public:
  explicit SdlCursors(SdlContext& context) : c_(context) {}
  ~SdlCursors() override;
  void GetGlobalCursor(int& x, int& y) override { SDL_GetGlobalMouseState(&x, &y); }
  void ShowCursor(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
  void SetSystemCursor(int shape) override;
  CursorResult SetColourCursor(const uint32_t* pixels, int32_t width, int32_t height, int32_t hot_x,
                               int32_t hot_y) override;
  void CursorSize(int32_t& width, int32_t& height) override { width = height = 32; }
  void WarpCursor(int window, int32_t x, int32_t y) override;

 private:
  SdlContext& c_;
  SDL_Cursor* cursor_ = nullptr;  // the cursor in use that we made (system or colour)
};

}  // namespace vt
