// The key table over frames: each case is a short input script and the counters one slot reads
// on the frames that follow, delivered through the same path a run uses.
#include <vector>

#include "input_rig.h"

namespace vt {
namespace {

// Slot numbers for joysticks: each joystick owns kSlotsPerJoystick slots. The cases use offsets
// 0-3 for up, down, left and right, and 4 onward for buttons 1-32.
constexpr int kJoy0 = kSlotJoystickBase;
constexpr int kJoy1 = kSlotJoystickBase + kSlotsPerJoystick;

// A counter is positive while held, counting frames including the current one, and negative once
// up, counting down from -1. A slot the table does not poll stays at 0.
struct SlotCase {
  const char* name;
  const char* script;
  int slot;
  std::vector<int64_t> counters;  // one per frame
  // Down transitions the slot saw over all its frames.
  uint64_t presses;
};

// A press and release in the same frame still reads 1 for that frame. Losing the focus releases
// keys even if the script never releases them. The Y axis centre is 32767: one below is up, one
// above is down.
const SlotCase kCases[] = {
    {"held three frames then released", "1 key down a\n4 key up a", 'A', {1, 2, 3, -1, -2}, 1},
    {"a tap inside one frame still counts", "2 key down enter\n2 key up enter", 13, {-1, 1, -1, -2}, 1},
    {"two presses count two", "1 key down z\n2 key up z\n3 key down z\n4 key up z", 'Z', {1, -1, 1, -1}, 2},
    {"any key follows the polled keys", "1 key down a\n2 key down b\n3 key up a\n4 key up b", kSlotAnyKey,
     {1, 2, 3, -1}, 1},
    {"a key the table does not poll moves nothing", "1 key down capslock", 20, {0, 0, 0}, 0},
    {"...nor the any-key slot", "1 key down capslock", kSlotAnyKey, {-1, -2, -3}, 0},
    {"plain shift is down while either side is",
     "1 key down lshift\n2 key down rshift\n3 key up lshift\n4 key up rshift", 16, {1, 2, 3, -1}, 1},
    {"left shift on its own slot", "1 key down lshift\n2 key down rshift\n3 key up lshift\n4 key up rshift",
     160, {1, 2, -1, -2}, 1},
    {"key by code", "1 key down vk112\n2 key up 0x70", 112, {1, -1}, 1},
    {"left button", "1 button down left\n3 button up left", kSlotMouseLeft, {1, 2, -1}, 1},
    {"middle button is slot 4", "1 button down middle\n2 button up middle", kSlotMouseMiddle, {1, -1}, 1},
    {"wheel backward reads one frame", "2 wheel -120", kSlotWheelBackward, {-1, 1, -1}, 1},
    {"...and not forward", "2 wheel -120", kSlotWheelForward, {-1, -2, -3}, 0},
    {"wheel forward", "2 wheel 240", kSlotWheelForward, {-1, 1, -1}, 1},
    {"movement marks one frame", "2 move 10 10\n4 move 11 10", kSlotMouseMoved, {-1, 1, -1, 1}, 2},
    {"losing the focus releases held keys for good", "1 key down a\n3 focus out\n4 focus in", 'A',
     {1, 2, -1, -2, -3}, 1},
    {"losing the focus releases the mouse", "1 button down right\n2 focus out", kSlotMouseRight, {1, -1, -2}, 1},
    {"joystick pushed fully left", "1 joy 0 axis x 0\n2 joy 0 axis x 32767\n3 joy 0 axis x 65535", kJoy0 + 2,
     {1, -1, -2}, 1},
    {"joystick centred sets neither side", "1 joy 0 axis x 0\n2 joy 0 axis x 32767\n3 joy 0 axis x 65535",
     kJoy0 + 3, {-1, -2, 1}, 1},
    {"joystick up is Y below centre", "1 joy 0 axis y 32766\n2 joy 0 axis y 32768", kJoy0 + 0, {1, -1}, 1},
    {"joystick down is Y above centre", "1 joy 0 axis y 32766\n2 joy 0 axis y 32768", kJoy0 + 1, {-1, 1}, 1},
    {"second joystick, button 32", "1 joy 1 button 32 down\n2 joy 1 button 32 up", kJoy1 + 4 + 31, {1, -1}, 1},
    {"unplugging releases a held button", "1 joy 0 button 1 down\n3 joy 0 detach", kJoy0 + 4, {1, 2, -1}, 1},
};

struct KeyTable : InputRig {};

TEST_F(KeyTable, SlotsFollowTheirScripts) {
  for (const SlotCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Sharing the rig's host but not its engine keeps one case's held keys and counters out of the
    // next.
    Engine fresh(host);
    // A fresh engine per case, set up as the rig sets up its own.
    fresh.windows.windows[0] = e.windows.windows[0];
    // Without this, the joystick cases would read nothing.
    fresh.input.joystick_polling = true;
    std::string error;
    ASSERT_TRUE(ParseInputScript(c.script, fresh.input.script, error)) << error;
    std::vector<int64_t> seen;
    for (size_t f = 0; f < c.counters.size(); ++f) {
      // The first pass delivers the frame-1 lines, so counters[0] is frame 1's reading. Delivery
      // comes before the table update so that events reach the frame they are due in.
      DeliverScriptedInput(fresh);
      ++fresh.windows.tick_count;
      UpdateInput(fresh);
      seen.push_back(fresh.input.keys[c.slot].counter);
    }
    EXPECT_EQ(seen, c.counters);
    EXPECT_EQ(fresh.input.keys[c.slot].presses, c.presses);
  }
}

// With input switched off, slots hold their last values even though "key up a" arrives at frame 3.
// Once switched back on, the key shows the release it missed and the held button resumes counting
// at 2.
TEST_F(KeyTable, SwitchedOffInputFreezesItsSlots) {
  Load("1 key down a\n1 button down left\n1 joy 0 button 1 down\n3 key up a");
  e.input.joystick_polling = true;
  Frame();
  e.input.keyboard_enabled = false;
  e.input.joystick_polling = false;
  SetMouseInput(e, false);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(e.input.keys['A'].counter, 1);
  EXPECT_EQ(e.input.keys[kSlotAnyKey].counter, 1);
  EXPECT_EQ(e.input.keys[kSlotMouseLeft].counter, 1);
  EXPECT_EQ(e.input.keys[kJoy0 + 4].counter, 1);
  // Mouse input off hid the cursor; on again shows it.
  EXPECT_FALSE(e.input.cursor_shown);
  e.input.keyboard_enabled = true;
  SetMouseInput(e, true);
  Frame();
  EXPECT_TRUE(e.input.cursor_shown);
  EXPECT_EQ(e.input.keys['A'].counter, -1);
  EXPECT_EQ(e.input.keys[kSlotMouseLeft].counter, 2);
}

// joystick_count follows the highest attached index plus one, so attaching joystick 3 alone gives
// 4 while joystick 0 stays unconnected.
TEST_F(KeyTable, JoysticksArriveLateAndShowAsConnected) {
  e.input.joystick_polling = true;
  Frame();
  EXPECT_EQ(e.input.joystick_count, 0);
  Load("2 joy 3 attach\n3 joy 3 detach");
  Frame();
  EXPECT_EQ(e.input.joystick_count, 4);
  EXPECT_TRUE(e.input.joystick_connected[3]);
  EXPECT_FALSE(e.input.joystick_connected[0]);
  Frame();
  EXPECT_FALSE(e.input.joystick_connected[3]);
  EXPECT_EQ(e.input.keys[kJoy0 + 3 * kSlotsPerJoystick].counter, -2);  // centred: up never pressed
}

}  // namespace
}  // namespace vt
