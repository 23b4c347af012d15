// Constant folding against the engine: vtcom folds the initial value of a declaration at compile
// time, the engine computes the same expression when a script assigns it. Both go through the
// one arithmetic, so every row must come out the same, overflows and huge reals included.
#include <cmath>
#include <cstring>

#include "core/engine.h"
#include "support/compiled_game.h"
#include "vm/variables.h"

namespace vt::vtcom::test {
namespace {

// A real beyond the largest double: 1e19 multiplied 17 times.
std::string Infinite() {
  std::string e = "9999999999999999999.0";
  for (int k = 0; k < 16; ++k) e += " * 9999999999999999999.0";
  return "(" + e + ")";
}

using ConstantFolding = CompiledGame;

TEST_F(ConstantFolding, FoldedAndRunTimeResultsAgree) {
  const std::string inf = Infinite();
  const std::vector<std::string> expressions = {
      "9210000000000000000.0",  // within 2^63: kept exactly, not saturated
      "-9210000000000000000.0",
      "9223372036854775807.0",  // 2^63 as a double: saturates
      "-9223372036854775807.0 - 4096.0",
      inf,
      "-" + inf,
      inf + " - " + inf,  // NaN
      "5.0 / (" + inf + " - " + inf + ")",
      "7.9",
      "-7.9",
      "7.5 / 0",
      "5 / 2 * 2.0",
      "0x7FFFFFFFFFFFFFFF + 1",
      "-0x7FFFFFFFFFFFFFFF - 2",
      "0x4000000000000000 * 4",
      "0x4000000000000000 * 3",
      "(-0x7FFFFFFFFFFFFFFF - 1) / -1",
      "(-0x7FFFFFFFFFFFFFFF - 1) % -1",
      "-(-0x7FFFFFFFFFFFFFFF - 1)",
      "7 / 0 + 7 % 0",
      "-7 / 2",
      "-7 % 2",
      "6 & 3 | 8 ^ 1",
  };
  std::string declarations, body;
  for (size_t k = 0; k < expressions.size(); ++k) {
    const std::string n = std::to_string(k), e = expressions[k];
    declarations += "global int folded_int" + n + " = " + e + "\n" + "global int run_int" + n + "\n" +
                    "global real folded_real" + n + " = " + e + "\n" + "global real run_real" + n + "\n";
    body += "run_int" + n + " = " + e + "\nrun_real" + n + " = " + e + "\n";
  }
  project = "screen = 128 x 48\n";
  ASSERT_EQ(RunProgram(declarations, body, 2), 3) << engine->errors.last_text;

  for (size_t k = 0; k < expressions.size(); ++k) {
    const int base = 1000 + 4 * int(k);
    EXPECT_EQ(GetIntElement(*engine, base, 0), GetIntElement(*engine, base + 1, 0)) << expressions[k];
    const double folded = GetRealElement(*engine, base + 2, 0), run = GetRealElement(*engine, base + 3, 0);
    EXPECT_TRUE(std::memcmp(&folded, &run, sizeof folded) == 0 || (std::isnan(folded) && std::isnan(run)))
        << expressions[k] << ": folded " << folded << ", run time " << run;
  }
  // The case that disagreed: a real just below 2^63 folded to INT64_MAX.
  EXPECT_EQ(GetIntElement(*engine, 1000, 0), 9210000000000000000);
  EXPECT_EQ(GetIntElement(*engine, 1000 + 4 * 2, 0), INT64_MAX);
}

}  // namespace
}  // namespace vt::vtcom::test
