// The message box follower: a thread with an X connection of its own watches the root window's
// children for the box (the window SDL marks transient for the parent), moves it and focuses it.
// The window system's header comes first: the X11 headers below define macros (None, Window)
// that would break the engine's own names.
#include "platform/sdl/x11_dialog_focus.h"

#include <SDL_syswm.h>

#include <chrono>
#include <functional>
#include <string>

#if VELTAN_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace vt {
namespace {

#if VELTAN_HAVE_X11
// A window manager announces itself on the root window; without one, placing and focusing are
// the program's own business.
bool HasWindowManager(Display* display) {
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type,
                                  &format, &items, &after, &data) == Success &&
               items > 0;
  if (data) XFree(data);
  return found;
}

// The box may go away between two requests; an error about it is no reason to end the program.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The mapped top-level window marked transient for `parent`, or 0.
Window FindBox(Display* d, Window parent) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &up, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    Window owner = 0;
    XWindowAttributes a;
    if (XGetTransientForHint(d, children[i], &owner) && owner == parent && XGetWindowAttributes(d, children[i], &a) &&
        a.map_state == IsViewable)
      found = children[i];
  }
  if (children) XFree(children);
  return found;
}

// Centres the box over the parent (a third from the top, where a box is expected) and gives it
// the keyboard.
void PlaceAndFocus(Display* d, Window box, Window parent) {
  XWindowAttributes p, b;
  Window child = 0;
  int px = 0, py = 0;
  if (!XGetWindowAttributes(d, parent, &p) || !XGetWindowAttributes(d, box, &b) ||
      !XTranslateCoordinates(d, parent, DefaultRootWindow(d), 0, 0, &px, &py, &child))
    return;
  XMoveWindow(d, box, px + (p.width - b.width) / 2, py + (p.height - b.height) / 3);
  XSetInputFocus(d, box, RevertToParent, CurrentTime);
  XFlush(d);
}

void Follow(std::string display_name, Window parent, const std::atomic<bool>& done) {
  Display* d = XOpenDisplay(display_name.c_str());
  if (!d) return;
  while (!done) {
    if (Window box = FindBox(d, parent)) {
      PlaceAndFocus(d, box, parent);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  XCloseDisplay(d);
}

using ErrorHandler = int (*)(Display*, XErrorEvent*);
ErrorHandler g_saved_handler = nullptr;
#endif

}  // namespace

X11DialogFollower::X11DialogFollower(SDL_Window* parent) {
#if VELTAN_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!parent || !(SDL_GetWindowFlags(parent) & SDL_WINDOW_SHOWN) || !SDL_GetWindowWMInfo(parent, &info) ||
      info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display || HasWindowManager(info.info.x11.display))
    return;
  parent_ = parent;
  g_saved_handler = XSetErrorHandler(IgnoreXError);
  watcher_ = std::thread(Follow, std::string(DisplayString(info.info.x11.display)), info.info.x11.window,
                         std::cref(done_));
#else
  (void)parent;
#endif
}

X11DialogFollower::~X11DialogFollower() {
#if VELTAN_HAVE_X11
  if (!parent_) return;
  done_ = true;
  watcher_.join();
  XSetErrorHandler(g_saved_handler);
  // The box took the keyboard and is gone: give it back, or keys would reach no window.
  SDL_SetWindowInputFocus(parent_);
#endif
}

}  // namespace vt
