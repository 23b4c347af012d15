// Integers stay integers in texts: str() of an integer-only value formats as an integer even
// where another part of the same text involves a real, and a call hands over a text that
// involves a real as it was computed, not truncated.
#include "core/engine.h"
#include "support/compiled_game.h"
#include "vm/variables.h"

namespace vt {
namespace {

struct TextNumbers : CompiledGame {
  std::string Text(int var, int element) {
    const char* t = GetTextElement(*engine, 1000 + var, element);
    return t ? t : "<null>";
  }
};

TEST_F(TextNumbers, IntegersStayIntegersAndRealsKeepTheirFraction) {
  const int status = RunScripts({{"main.vts",
      "global int x = 3\n"             // 0
      "global real r = 0.5\n"          // 1
      "global text t[12]\n"            // 2
      "global int n = 0\n"             // 3
      "global int a[2] = 7\n"          // 4
      "label SYSTEM_START\n"
      "t[0] = \"x=\" + str(x) + \" r=\" + str(r)\n"          // mixed in one assignment
      "t[1] = str(x * 2) + str(r * 2) + str(a[1])\n"
      "t[2] = str(x + r)\n"                                 // a real inside: a real
      "t[3] = str(x) + str(x / 2)\n"                        // integers only: integer division
      "call keep(str(r), str(x) + \"/\" + str(r), str(x))\n"  // a call's texts as computed
      "thread path: \"T\" + str(x) + str(r), label: \"idle\"\n"
      "thread_info path: \"T30.500000\", exists, result: n\n"
      "t[7] = \"\"\n"
      "t[7] += str(r) + str(x)\n"
      "dim a[3] = x\n"
      "loop {\n  wait frames: 1\n}\n"
      "label idle\n"
      "loop {\n  wait frames: 1\n}\n"
      "label keep\n"
      "t[4] = $param_text[1]\n"
      "t[5] = $param_text[2]\n"
      "t[6] = $param_text[3]\n"
      "return\n"}});
  ASSERT_EQ(status, 3) << engine->errors.last_code << " " << engine->errors.last_text;
  EXPECT_EQ(Text(2, 0), "x=3 r=0.500000");
  EXPECT_EQ(Text(2, 1), "61.0000007");
  EXPECT_EQ(Text(2, 2), "3.500000");
  EXPECT_EQ(Text(2, 3), "31");
  EXPECT_EQ(Text(2, 4), "0.500000");  // was "0": the call computed its texts in integers
  EXPECT_EQ(Text(2, 5), "3/0.500000");
  EXPECT_EQ(Text(2, 6), "3");
  EXPECT_EQ(Text(2, 7), "0.5000003");
  EXPECT_EQ(GetIntElement(*engine, 1003, 0), 1);  // the command argument read "T30.500000"
}

TEST_F(TextNumbers, MessageValuesFollowTheSameRule) {
  const int status = RunScripts({{"main.vts",
      "global int x = 4\nglobal real r = 1.25\n"
      "label SYSTEM_START\n"
      "> {str(x) + \" and \" + str(r)}\n"
      "loop {\n  wait frames: 1\n}\n"}});
  ASSERT_EQ(status, 3) << engine->errors.last_text;
  // Both pieces were computed before the value: two hidden texts, the first holding "4".
  bool found = false;
  for (int v = 1002; v < 1006; ++v) {
    const char* t = GetTextElement(*engine, v, 0);
    if (t && std::string(t) == "4") found = true;
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace vt
