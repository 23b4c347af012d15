// Joysticks through the SDL backend, with SDL's virtual joystick standing in for a device:
// the host turns its axes, hat and buttons into joystick events, and those events move the
// engine's joystick slots. A device attached after start-up is picked up too.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/engine.h"
#include "input/input.h"
#include "platform/sdl/sdl_joysticks.h"
#include "window/input_frame.h"
#include "window/main_window.h"

namespace vt {
namespace {

TEST(SdlJoystick, AxisValuesKeepTheCentreAndTheEnds) {
  struct Case {
    int sdl, engine;
  };
  for (const Case& c : {Case{-32768, 0}, Case{32767, 0xFFFF}, Case{0, 0x7FFF}, Case{7999, 0x7FFF},
                        Case{-7999, 0x7FFF}, Case{16384, 0x7FFF + 16384 * 0x8000 / 32767},
                        Case{-16384, 0x7FFF - 16384 * 0x7FFF / 32768}})
    EXPECT_EQ(SdlJoysticks::AxisValue(c.sdl), c.engine) << c.sdl;
}

struct VirtualPad : ::testing::Test {
  std::unique_ptr<Host> host;
  std::unique_ptr<Engine> engine;
  int device = -1;
  SDL_Joystick* pad = nullptr;

  void SetUp() override {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    host = CreateSdlHost();
    if (!host) GTEST_SKIP() << "SDL cannot start here";
    engine = std::make_unique<Engine>(*host);
    Engine& e = *engine;
    e.windows.windows[0].exists = 1;
    e.windows.windows[0].active = 1;
    e.input.joystick_polling = true;
    EXPECT_EQ(InitJoysticks(e), 0);  // nothing plugged in yet
  }
  void TearDown() override {
    if (pad) SDL_JoystickClose(pad);
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    engine.reset();
    host.reset();
  }

  // Pumps the host's events into the engine and runs one frame of input.
  void Frame() {
    HostEvent ev;
    while (host->windows().PollEvent(ev)) HandleEvent(*engine, ev);
    ++engine->windows.tick_count;
    UpdateInput(*engine);
  }
  int64_t Counter(int slot_in_joystick) {
    return engine->input.keys[kSlotJoystickBase + slot_in_joystick].counter;
  }
};

TEST_F(VirtualPad, AxesHatAndButtonsReachTheSlots) {
  device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 33, 1);
  ASSERT_GE(device, 0) << SDL_GetError();
  pad = SDL_JoystickOpen(device);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  Frame();
  ASSERT_EQ(engine->input.joystick_count, 1);
  EXPECT_TRUE(engine->input.joystick_connected[0]);

  // Fully left, and button 1 and button 32 (the 33rd has no slot).
  SDL_JoystickSetVirtualAxis(pad, 0, -32768);
  SDL_JoystickSetVirtualButton(pad, 0, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(pad, 31, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(pad, 32, SDL_PRESSED);
  Frame();
  EXPECT_EQ(Counter(2), 1);   // left
  EXPECT_LT(Counter(3), 0);   // right
  EXPECT_EQ(Counter(4), 1);   // button 1
  EXPECT_EQ(Counter(4 + 31), 1);
  EXPECT_EQ(engine->input.joysticks[0].x, 0);

  // A stick resting slightly off centre reads as centred; the hat pushes down.
  SDL_JoystickSetVirtualAxis(pad, 0, 300);
  SDL_JoystickSetVirtualButton(pad, 0, SDL_RELEASED);
  SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_DOWN);
  Frame();
  EXPECT_EQ(Counter(2), -1);
  EXPECT_LT(Counter(3), 0);
  EXPECT_EQ(Counter(1), 1);   // down, from the hat
  EXPECT_EQ(Counter(4), -1);
  EXPECT_EQ(Counter(4 + 31), 2);

  // Unplugged with button 32 still held: it is released and the slot no longer connected.
  SDL_JoystickClose(pad);
  pad = nullptr;
  SDL_JoystickDetachVirtual(device);
  device = -1;
  Frame();
  EXPECT_FALSE(engine->input.joystick_connected[0]);
  EXPECT_EQ(Counter(4 + 31), -1);
  EXPECT_EQ(Counter(1), -1);
}

}  // namespace
}  // namespace vt
