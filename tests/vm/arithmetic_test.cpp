// The one integer arithmetic: the wrapping operations, the real-to-integer truncation and the
// assignment operators with each caller's bounds, then the callers themselves (LET, the array
// resize of VAR_EDIT, thread priorities) fed the values that overflow 64 bits.
#include "vm/arithmetic.h"

#include <cmath>
#include <limits>
#include <random>

#include "vm/compiled_ops.h"
#include "vm_fixture.h"
#include "vm/script_paths.h"
#include "platform/host.h"

namespace vt::test {
namespace {

constexpr int64_t kMax = INT64_MAX;
constexpr int64_t kMin = INT64_MIN;
constexpr int64_t k2p62 = int64_t(1) << 62;

// Constant divisors divide by multiplying: the same quotient as the divide instruction for every
// non-negative dividend, at the edges of each divisor and of the 63-bit range.
TEST(Arithmetic, DivisionByConstantMagic) {
  const int64_t divisors[] = {2, 3, 5, 7, 10, 100, 641, 1000, 65535, 65536, 65537,
                              (int64_t(1) << 31) - 1, int64_t(1) << 31, (int64_t(1) << 32) + 1,
                              1000000007, k2p62 - 1, k2p62, k2p62 + 1, kMax - 1, kMax};
  std::mt19937_64 random(7);
  for (int64_t b : divisors) {
    const DivisionMagic m = MagicFor(b);
    ASSERT_NE(m.shift, 0) << b;
    std::vector<int64_t> dividends = {0, 1, b - 1, b, kMax, kMax - 1, kMax - kMax % b,
                                      kMax - kMax % b - 1, k2p62, k2p62 - 1};
    if (b <= kMax / 2) dividends.insert(dividends.end(), {b + 1, 2 * b - 1, 2 * b});
    for (int k = 0; k < 2000; ++k) dividends.push_back(int64_t(random() >> (1 + k % 63)));
    for (int64_t a : dividends)
      ASSERT_EQ(DivideByMagic(uint64_t(a), m.multiplier, m.shift), uint64_t(a / b))
          << a << " / " << b;
  }
  for (int64_t b : {int64_t(1), int64_t(0), int64_t(-1), int64_t(-7), kMin})
    EXPECT_EQ(MagicFor(b).shift, 0) << b;  // left to the divide instruction
}

TEST(Arithmetic, WrappingOperations) {
  struct Case {
    char op;
    int64_t a, b, want;
  };
  const Case cases[] = {
      {'+', 2, 3, 5},        {'+', kMax, 1, kMin},  {'-', kMin, 1, kMax},   {'*', -4, 2, -8},
      {'*', kMin, -1, kMin}, {'*', 4, k2p62, 0},    {'*', 3, k2p62, -k2p62}, {'/', -7, 2, -3},
      {'/', 7, 0, 0},        {'/', kMin, -1, kMin}, {'/', kMax, -1, -kMax}, {'%', -7, 2, -1},
      {'%', 7, 0, 0},        {'%', kMin, -1, 0},    {'n', kMin, 0, kMin},   {'n', 5, 0, -5},
  };
  for (const Case& c : cases) {
    const int64_t got = c.op == '+' ? WrapAdd(c.a, c.b)
                      : c.op == '-' ? WrapSub(c.a, c.b)
                      : c.op == '*' ? WrapMul(c.a, c.b)
                      : c.op == '/' ? WrapDiv(c.a, c.b)
                      : c.op == '%' ? WrapRem(c.a, c.b)
                                    : WrapNeg(c.a);
    EXPECT_EQ(got, c.want) << c.a << " " << c.op << " " << c.b;
  }
}

TEST(Arithmetic, TruncationTowardZeroSaturatingAtTwoToThe63) {
  const double below = std::nextafter(9223372036854775808.0, 0.0);  // 2^63 - 1024
  struct Case {
    double v;
    int64_t want;
  };
  const Case cases[] = {
      {7.9, 7},
      {-7.9, -7},
      {9210000000000000000.0, 9210000000000000000},  // within 2^63: exact, not saturated
      {-9210000000000000000.0, -9210000000000000000},
      {below, 9223372036854774784},
      {-below, -9223372036854774784},
      {9223372036854775808.0, kMax},
      {-9223372036854775808.0, kMin},
      {1e300, kMax},
      {-1e300, kMin},
      {std::numeric_limits<double>::infinity(), kMax},
      {-std::numeric_limits<double>::infinity(), kMin},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncateToInt(c.v), c.want) << c.v;
}

TEST(Arithmetic, OperatorsFollowTheirBounds) {
  struct Case {
    uint8_t op;
    int64_t cur, v;
    OperandBounds bounds;
    int64_t want;
  };
  const Case cases[] = {
      // Layer levels (opacity and the like), 0...256.
      {0, 200, 300, kLevelBounds, 300},  // a plain store is the decoder's to check
      {1, 200, 100, kLevelBounds, 256},
      {2, 200, 300, kLevelBounds, 0},
      {3, 100, 3, kLevelBounds, 256},
      {3, 100, -3, kLevelBounds, 0},
      {4, 100, 0, kLevelBounds, 100},
      {4, 100, -2, kLevelBounds, 0},
      {1, 200, -300, kLevelBounds, -100},  // += is bounded above only
      // The operation wraps first, then the bounds of the operator apply.
      {1, 200, kMax, kLevelBounds, kMin + 199},
      {2, kMin, 1, kLevelBounds, kMax},
      {3, 200, kMax, kLevelBounds, 0},  // -200
      {3, 3, k2p62, kLevelBounds, 0},   // -2^62
      {4, kMin, -1, kLevelBounds, 0},   // INT64_MIN
      // Priorities: never below 1 through -=, *= and /=.
      {1, 5, 100, kPriorityBounds, 105},
      {2, 5, 100, kPriorityBounds, 1},
      {4, 7, 0, kPriorityBounds, 7},
      {4, 7, 2, kPriorityBounds, 3},
      {3, 3, k2p62, kPriorityBounds, 1},          // wraps to -2^62
      {3, 2, k2p62, kPriorityBounds, 1},          // wraps to INT64_MIN
      {3, 1, k2p62, kPriorityBounds, k2p62},
      {4, kMin, -1, kPriorityBounds, 1},
      {2, kMin, 1, kPriorityBounds, kMax},
      {1, kMax, 1, kPriorityBounds, kMin},        // += has no floor
      {0, -5, -5, kPriorityBounds, -5},           // nor has =
      // Unbounded: positions, tags, array sizes.
      {3, -4, 2, kUnbounded, -8},
      {2, 5, 9, kUnbounded, -4},
      {9, 5, 9, kUnbounded, 5},
      {4, kMin, -1, kUnbounded, kMin},
      {1, kMax, 1, kUnbounded, kMin},
      {2, kMin, 1, kUnbounded, kMax},
      {3, kMin, -1, kUnbounded, kMin},
      {3, 4, k2p62, kUnbounded, 0},
      {3, kMax, kMax, kUnbounded, 1},
      // Flags 0...1 and the colour 0...16777216.
      {1, 1, 5, kFlagBounds, 1},
      {3, 0x808080, 1000, kColourBounds, 16777216},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ApplyOperator(c.op, c.cur, c.v, c.bounds), c.want)
        << "op " << int(c.op) << " cur " << c.cur << " v " << c.v;
}

TEST(Arithmetic, LayerPositionsStayWithin32Bits) {
  EXPECT_EQ(ClampLayerPosition(kMax), INT32_MAX);
  EXPECT_EQ(ClampLayerPosition(kMin), INT32_MIN);
  EXPECT_EQ(ClampLayerPosition(-40), -40);
  EXPECT_EQ(ClampLayerPosition(int64_t(INT32_MAX) + 1), INT32_MAX);
}

// The callers, run by the script machine: each value must come out defined (the sanitizer build
// stops on any signed overflow) and as the table above says.
TEST_F(VmTest, AssignmentOperatorsOverflowDefined) {
  struct Case {
    int64_t start;
    uint8_t op;
    int64_t v;
    int64_t want;
  };
  const Case cases[] = {
      {kMax, kAssignAdd, 1, kMin},    {kMin, kAssignSub, 1, kMax},  {kMin, kAssignMul, -1, kMin},
      {4, kAssignMul, k2p62, 0},      {kMin, kAssignDiv, -1, kMin}, {kMin, kAssignMod, -1, 0},
      {7, kAssignDiv, 0, 7},          {7, kAssignMod, 0, 7},        {-7, kAssignMod, 2, -1},
  };
  for (size_t k = 0; k < std::size(cases); ++k) g.Int(int(1000 + k), cases[k].start);
  for (size_t k = 0; k < std::size(cases); ++k)
    g.Add(Let(H(int(1000 + k)), I(cases[k].v), cases[k].op));
  g.Add(Wait(100));
  Start();
  Frame();
  ASSERT_EQ(e.life.quit_flag, 0) << e.errors.last_text;
  for (size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(IntVar(int(1000 + k)), cases[k].want) << k;
}

TEST(VarEdit, ArrayResizeOverflowIsRefusedNotUndefined) {
  // size *= 2^62: for a size of 4 it wraps to 0 and for 2 to INT64_MIN, no valid size either;
  // for 1 it is 2^62, beyond the element limit. The array keeps its size each time.
  for (int32_t size : {4, 2, 1}) {
    HeadlessHost h;
    h.dialogs().SetQuiet(true);
    Engine en(h);
    Game game;
    game.Int(1000, 0, {size});
    game.main() = {Ins{kCmdVarEdit, {A(0, H(1000)), A(13, I(k2p62), kExprInteger, kValueMul)}},
                   Wait(100)};
    game.labels.push_back({kSystemStartLabel, 0});
    game.Install(en);
    ASSERT_EQ(LoadScriptSystem(en), 0);
    RunScriptThreads(en);
    EXPECT_EQ(en.vm.variables.records[1000].element_count, size) << size;
  }
}

TEST_F(VmTest, ThreadPriorityOverflowKeepsItsFloor) {
  struct Case {
    int64_t start;
    uint8_t op;
    int64_t v;
    int64_t want;
  };
  const Case cases[] = {
      {3, kValueMul, k2p62, 1},   {kMin, kValueDiv, -1, 1},  {kMin, kValueSub, 1, kMax},
      {kMax, kValueAdd, 1, kMin}, {5, kValueSub, 100, 1},    {9, kValueDiv, 2, 4},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    const std::string name = "T" + std::to_string(k);
    g.Add(Ins{kCmdThread, {Text(0, S(name)), Text(34, S("IDLE")), A(3, I(cases[k].start))}});
    g.Add(Ins{kCmdThread, {Text(0, S(name)), A(3, I(cases[k].v), kExprInteger, cases[k].op)}});
  }
  g.Add(Wait(100000));
  g.labels.push_back({"IDLE", g.Here()});
  g.Add(Wait(100000));
  Start();
  Frame();
  ASSERT_EQ(e.life.quit_flag, 0) << e.errors.last_text;
  for (size_t k = 0; k < std::size(cases); ++k) {
    ThreadNode* t = FindNode(e, e.vm.threads.root, "T" + std::to_string(k), kSelectLeaf);
    ASSERT_NE(t, nullptr) << k;
    EXPECT_EQ(t->priority, cases[k].want) << k;
  }
}

}  // namespace
}  // namespace vt::test
