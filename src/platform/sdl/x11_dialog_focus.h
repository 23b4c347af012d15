// A message box on an X server without a window manager: SDL places its box off by the parent
// window's position (often outside it) and nobody gives it the keyboard, so Return would go to
// the game. While a box is up, this follower finds it, centres it over the parent window and
// gives it the keyboard; when the box is gone the keyboard goes back to the parent.
#pragma once
#include <SDL.h>

#include <atomic>
#include <thread>

namespace vt {

class X11DialogFollower {
 public:
  // Starts following when `parent` is a shown X11 window and no window manager runs; otherwise
  // does nothing.
  explicit X11DialogFollower(SDL_Window* parent);
  // The box has closed: stops following and hands the keyboard back to the parent.
  ~X11DialogFollower();
  X11DialogFollower(const X11DialogFollower&) = delete;
  X11DialogFollower& operator=(const X11DialogFollower&) = delete;

 private:
  SDL_Window* parent_ = nullptr;
  std::atomic<bool> done_{false};
  std::thread watcher_;
};

}  // namespace vt
