// Cursors of the SDL backend: the numbered system cursors, colour cursors made from BGRA
// pixels, and moving the cursor to a point of a window.
#include "platform/sdl/sdl_cursors.h"

namespace vt {
namespace {

SDL_SystemCursor SystemCursorOf(int shape) {
  switch (shape) {
    case 1: return SDL_SYSTEM_CURSOR_IBEAM;
    case 2: return SDL_SYSTEM_CURSOR_WAIT;
    case 3: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 4: return SDL_SYSTEM_CURSOR_ARROW;  // no up arrow here: the plain arrow
    case 5: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 6: return SDL_SYSTEM_CURSOR_SIZENESW;
    case 7: return SDL_SYSTEM_CURSOR_SIZEWE;
    case 8: return SDL_SYSTEM_CURSOR_SIZENS;
    case 9: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 10: return SDL_SYSTEM_CURSOR_NO;
    case 11: return SDL_SYSTEM_CURSOR_HAND;
    case 12: return SDL_SYSTEM_CURSOR_WAITARROW;
    case 13: return SDL_SYSTEM_CURSOR_ARROW;  // no help cursor here
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

}  // namespace

SdlCursors::~SdlCursors() {
  if (cursor_) SDL_FreeCursor(cursor_);
}

// The new cursor is set before the old one is freed, so the window never points at a freed one.
void SdlCursors::SetSystemCursor(int shape) {
  SDL_Cursor* c = SDL_CreateSystemCursor(SystemCursorOf(shape));
  if (!c) return;
  SDL_SetCursor(c);
  if (cursor_) SDL_FreeCursor(cursor_);
  cursor_ = c;
}

CursorResult SdlCursors::SetColourCursor(const uint32_t* pixels, int32_t width, int32_t height, int32_t hot_x,
                                      int32_t hot_y) {
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!image) return CursorResult::NoBitmap;
  SDL_LockSurface(image);
  for (int32_t y = 0; y < height; ++y)
    SDL_memcpy(static_cast<uint8_t*>(image->pixels) + size_t(y) * size_t(image->pitch), pixels + size_t(y) * size_t(width),
               size_t(width) * 4);
  SDL_UnlockSurface(image);
  SDL_Cursor* c = SDL_CreateColorCursor(image, hot_x, hot_y);
  SDL_FreeSurface(image);
  if (!c) return CursorResult::NoCursor;
  SDL_SetCursor(c);
  if (cursor_) SDL_FreeCursor(cursor_);
  cursor_ = c;
  return CursorResult::Ok;
}

void SdlCursors::WarpCursor(int window, int32_t x, int32_t y) {
  if (SDL_Window* w = c_.WindowOf(window)) SDL_WarpMouseInWindow(w, x, y);
}

}  // namespace vt
