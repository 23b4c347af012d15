// Closing the last window: SDL queues its window-close event and a quit right behind it. The
// host hands the engine one close request for the pair, so the close question is asked once.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl/sdl_context.h"
#include "platform/host.h"

namespace vt {
namespace {

TEST(SdlCloseButton, TheLastWindowsCloseAndQuitAreOneRequest) {
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::unique_ptr<Host> host = CreateSdlHost();
  if (!host) GTEST_SKIP() << "SDL cannot start here";
  HostEvent ev;
  while (host->windows().PollEvent(ev)) {}
  SDL_Event close_event{};
  close_event.type = SDL_WINDOWEVENT;
  close_event.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&close_event), 1);
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  int closes = 0, quits = 0;
  while (host->windows().PollEvent(ev)) {
    closes += ev.type == HostEvent::Type::CloseRequest;
    quits += ev.type == HostEvent::Type::Quit;
  }
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(quits, 0);
}

}  // namespace
}  // namespace vt
