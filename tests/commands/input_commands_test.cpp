// INPUT_OPTIONS from a compiled script: each switch is set only when given, and switching the
// mouse off hides the cursor.
#include <gtest/gtest.h>

#include "core/engine.h"
#include "support/compiled_game.h"

namespace vt {
namespace {

struct InputCommands : CompiledGame {};

TEST_F(InputCommands, SwitchesAreSetOnlyWhenGiven) {
  ASSERT_EQ(RunProgram("", "input_options joystick: 1, mouse: 0\n"), 3);
  EXPECT_TRUE(engine->input.keyboard_enabled);
  EXPECT_TRUE(engine->input.joystick_polling);
  EXPECT_FALSE(engine->input.mouse_enabled);
  EXPECT_FALSE(engine->input.cursor_shown);

  ASSERT_EQ(RunProgram("", "input_options keyboard: 0, mouse: 0\ninput_options mouse: 1\n"), 3);
  EXPECT_FALSE(engine->input.keyboard_enabled);
  EXPECT_FALSE(engine->input.joystick_polling);
  EXPECT_TRUE(engine->input.mouse_enabled);
  EXPECT_TRUE(engine->input.cursor_shown);
}

}  // namespace
}  // namespace vt
