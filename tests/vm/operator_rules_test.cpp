// The operator table: it covers exactly the binary operators the language spells, and its double
// rules at NaN, which no script literal can write but arithmetic can make (0.0 / 0.0 is 0 here,
// yet an overflowing product minus itself is NaN).
#include "vm/operator_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace vt::test {
namespace {

TEST(OperatorRules, CoverExactlyTheSpelledOperators) {
  std::set<int> spelled;
  for (const OperatorSpelling& s : kBinaryOperators) spelled.insert(s.op);
  for (int op = 0; op < 256; ++op)
    EXPECT_EQ(IsBinaryOperator(uint8_t(op)), spelled.count(op) == 1) << op;
  // Only +, == and != take texts.
  for (int op : spelled) EXPECT_EQ(TakesTexts(uint8_t(op)), op == kOpAdd || op == kOpEq || op == kOpNe) << op;
}

TEST(OperatorRules, NaNInDoubles) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case { uint8_t op; double x, y, want; } cases[] = {
      {kOpDiv, 1.0, nan, 0.0},       // a NaN divisor counts as 0
      {kOpEq, nan, 1.0, 1.0},        // NaN is neither below nor above: equal
      {kOpNe, nan, 1.0, 0.0},
      {kOpLt, nan, 1.0, 1.0},        // "not at or above"
      {kOpGt, nan, 1.0, 0.0},
      {kOpLe, nan, 1.0, 1.0},        // "not above"
      {kOpGe, nan, 1.0, 0.0},
      {kOpLogicAnd, nan, 1.0, 0.0},  // NaN is false
      {kOpLogicOr, nan, nan, 0.0},
      {kOpLogicOr, -0.5, nan, 1.0},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyRealBinary(c.op, c.x, c.y), c.want) << char(c.op);
  // The operators without a double meaning keep the left operand, NaN included.
  for (uint8_t op : {kOpMod, kOpBitAnd, kOpBitOr, kOpBitXor})
    EXPECT_TRUE(std::isnan(ApplyRealBinary(op, nan, 2.0))) << char(op);
  EXPECT_TRUE(std::isnan(ApplyRealBinary(kOpAdd, nan, 1.0)));
}

}  // namespace
}  // namespace vt::test
