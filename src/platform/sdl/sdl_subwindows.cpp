// Sub-windows of the SDL backend (plain windows; the presenter shows their pictures), their
// stacking order, and window shapes through the X11 shape extension where the video driver is
// X11 (other drivers keep the full rectangle).
// The window system's header comes first: the X11 headers below define macros (None, Window) that would
// break the engine's own names.
#include "platform/sdl/sdl_windows.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>

#if VELTAN_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#endif

namespace vt {
namespace {

#if VELTAN_HAVE_X11
// The X11 display and window behind an SDL window; false on another video driver.
bool X11Window(SDL_Window* w, Display*& display, Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  window = info.info.x11.window;
  return display != nullptr;
}
#endif

}  // namespace

void SdlWindows::CoverDisplay(SDL_Window* w) {
#if VELTAN_HAVE_X11
  Display* display = nullptr;
  Window x = 0;
  if (!X11Window(w, display, x)) return;
  // A window manager announces itself on the root window; with one, it does the placing.
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool has_wm = check != None && XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                                    AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
                items > 0;
  if (data) XFree(data);
  if (has_wm) return;
  SDL_Rect r;
  if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(w), 0), &r) != 0) return;
  XMoveResizeWindow(display, x, r.x, r.y, unsigned(r.w), unsigned(r.h));
  XRaiseWindow(display, x);
  XFlush(display);
#endif
}

void SdlWindows::ClearSizeHints(SDL_Window* w) {
#if VELTAN_HAVE_X11
  Display* display = nullptr;
  Window x = 0;
  if (!X11Window(w, display, x)) return;
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  long supplied = 0;
  if (XGetWMNormalHints(display, x, hints, &supplied)) {
    hints->flags &= ~(PMinSize | PMaxSize);
    XSetWMNormalHints(display, x, hints);
    XFlush(display);
  }
  XFree(hints);
#endif
}

bool SdlWindows::OpenSubWindow(int window, const WindowSpec& spec) {
  if (window < 1 || window > 3) return false;
  CloseSubWindow(window);
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (!spec.caption) flags |= SDL_WINDOW_BORDERLESS;
  if (spec.resizable) flags |= SDL_WINDOW_RESIZABLE;
  c_.subs[window] = SDL_CreateWindow(spec.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, spec.width,
                                   spec.height, flags);
  if (!c_.subs[window]) return false;
  if (spec.visible) SDL_ShowWindow(c_.subs[window]);
  return true;
}

void SdlWindows::CloseSubWindow(int window) {
  if (window < 1 || window > 3 || !c_.subs[window]) return;
  if (drag_window_ == window) drag_window_ = -1;
  SDL_DestroyWindow(c_.subs[window]);
  c_.subs[window] = nullptr;
}

void SdlWindows::SetWindowOrder(int window, WindowOrder order) {
  SDL_Window* w = c_.WindowOf(window);
  if (!w) return;
  SDL_SetWindowAlwaysOnTop(w, order == WindowOrder::Topmost ? SDL_TRUE : SDL_FALSE);
  if (order == WindowOrder::Top || order == WindowOrder::Topmost) {
    SDL_RaiseWindow(w);
    return;
  }
#if VELTAN_HAVE_X11
  // Below every window, or just below the main window: X11 restacks without taking the focus.
  Display* display = nullptr;
  Window x = 0, main = 0;
  if (!X11Window(w, display, x)) return;
  if (order == WindowOrder::Bottom) {
    XLowerWindow(display, x);
  } else if (X11Window(c_.window, display, main)) {
    Window stack[2] = {main, x};
    XRestackWindows(display, stack, 2);
  }
  XFlush(display);
#endif
}

bool SdlWindows::SetWindowShape(int window, int32_t width, int32_t height, const std::vector<ShapeRect>& rects) {
#if VELTAN_HAVE_X11
  Display* display = nullptr;
  Window x = 0;
  int event_base = 0, error_base = 0;
  if (!X11Window(c_.WindowOf(window), display, x) || !XShapeQueryExtension(display, &event_base, &error_base))
    return false;
  if (rects.empty() && width == 0 && height == 0) {
    XShapeCombineMask(display, x, ShapeBounding, 0, 0, None, ShapeSet);  // the full rectangle again
  } else {
    std::vector<XRectangle> xr;
    xr.reserve(rects.size());
    for (const ShapeRect& r : rects)
      xr.push_back({short(std::clamp(r.x, -32768, 32767)), short(std::clamp(r.y, -32768, 32767)),
                    static_cast<unsigned short>(std::clamp(r.width, 0, 65535)),
                    static_cast<unsigned short>(std::clamp(r.height, 0, 65535))});
    XShapeCombineRectangles(display, x, ShapeBounding, 0, 0, xr.data(), int(xr.size()), ShapeSet, Unsorted);
  }
  XFlush(display);
  return true;
#else
  return false;
#endif
}

}  // namespace vt
