// With DISPLAY empty or naming no X server, the SDL host is not made (the program then says that
// no display can be opened and ends) instead of running in a window nobody sees. A screenless
// driver is still there for a caller that names it. Each case runs in a child process: the
// environment is the whole process's.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/host.h"

namespace vt {
namespace {

// Exits with 0 when the SDL host could be made under `display` and `driver` ("" unsets it).
void ExitWithHost(const char* display, const char* driver) {
  unsetenv("WAYLAND_DISPLAY");
  setenv("DISPLAY", display, 1);
  if (*driver) setenv("SDL_VIDEODRIVER", driver, 1);
  else unsetenv("SDL_VIDEODRIVER");
  std::exit(CreateSdlHost() ? 0 : 1);
}

TEST(SdlNoDisplay, NoHostWithoutADisplayUnlessAScreenlessDriverIsNamed) {
  struct Case { const char* display; const char* driver; int status; };
  const Case cases[] = {{"", "", 1}, {":97", "", 1}, {"", "offscreen", 0}, {"", "dummy", 0}};
  for (const Case& c : cases)
    EXPECT_EXIT(ExitWithHost(c.display, c.driver), ::testing::ExitedWithCode(c.status), "")
        << "DISPLAY=" << c.display << " SDL_VIDEODRIVER=" << c.driver;
}

}  // namespace
}  // namespace vt
