// END_ENGINE, FRAME_RATE, MATH, DEPTH_PROJECTION and REGISTRY_READ: commands that each do one
// small job on the engine's own state and write their answer into a script variable.
#include "commands/system_commands.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "common/checksum.h"
#include "core/engine.h"
#include "core/error_report.h"
#include "platform/system_registry.h"
#include "resources/registry_file.h"
#include "vm/arithmetic.h"
#include "vm/command_args.h"
#include "vm/evaluator.h"
#include "vm/variables.h"
#include "platform/host.h"

namespace vt {
namespace {

// A MATH operand: integer expressions keep all 64 bits, real ones their fraction.
struct Operand {
  // `is_int` starts true, so a missing or text argument reads as the integer 0.
  bool is_int = true;
  int64_t i = 0;
  double r = 0.0;
};

// An argument the decoder already valued is taken as an integer. A raw one is evaluated from the
// current thread's expression bytes, as a real (with `i` its truncation) or as an integer (with
// `r` its conversion).
Operand ReadOperand(Engine& e, int id) {
  Operand o;
  const ArgSlot* s = FindArg(e, id);
  if (!s) return o;
  if (s->value_kind != kArgRaw) {
    o.i = s->value;
    o.r = double(o.i);
    return o;
  }
  const ScriptThread* t = e.vm.current;
  uint32_t len = s->length;
  // A span that runs past the expression is cut to length 0: with offset 10, size 12 and length 5,
  // 5 > 2, so nothing is evaluated.
  if (!t || s->offset > t->expression_size || len > t->expression_size - s->offset) len = 0;
  if (s->kind == kExprTextInteger || s->kind == kExprTextReal) return o;  // a text is no operand
  if (s->kind == kExprReal) {
    o.is_int = false;
    o.r = EvaluateReal(e, s->raw, len);
    o.i = TruncateToInt(o.r);
  } else {
    o.i = EvaluateInteger(e, s->raw, len);
    o.r = double(o.i);
  }
  return o;
}

// Argument numbers of MATH: 0 is the output, 1 and 2 the operands, 3 the text, and the rest select
// the function.
enum MathArg : int {
  kMathResult = 0, kMathA = 1, kMathB = 2, kMathText = 3,
  kSin = 4, kAcos = 5, kSinh = 6, kCos = 7, kAsin = 8, kCosh = 9, kTan = 10, kAtan = 11,
  kAtan2 = 12, kTanh = 13, kConvert = 14, kAbs = 15, kExp = 16, kLog = 17, kLog10 = 18,
  kPow = 19, kRandom = 20, kCrc32 = 21,
};

// The selectors in the order in which the first given one wins.
constexpr int kSelectorOrder[] = {kSin, kCos, kAcos, kAsin, kSinh, kCosh, kTanh, kAtan2,
                                  kTan, kAtan, kConvert, kAbs, kExp, kLog, kLog10, kPow,
                                  kRandom, kCrc32};

// Only atan2 and pow use `b`. Selectors handled elsewhere in MathCommand never reach this switch,
// and any other one gives 0.0.
double RealFunction(int selector, double a, double b) {
  switch (selector) {
    case kSin: return std::sin(a);
    case kCos: return std::cos(a);
    case kAcos: return std::acos(a);
    case kAsin: return std::asin(a);
    case kSinh: return std::sinh(a);
    case kCosh: return std::cosh(a);
    case kTanh: return std::tanh(a);
    case kAtan2: return std::atan2(a, b);
    case kTan: return std::tan(a);
    case kAtan: return std::atan(a);
    case kExp: return std::exp(a);
    case kLog: return std::log(a);
    case kLog10: return std::log10(a);
    case kPow: return std::pow(a, b);
    default: return 0.0;
  }
}

// The variable type of the element an output argument names (kTypeNone when missing).
uint8_t OutputType(Engine& e, const VarRef& out) {
  VariableRecord* r = FindVariable(e, out.variable);
  return r ? r->type : uint8_t(kTypeNone);
}

// Integers print exactly. Reals print with up to 15 significant digits, so 0.1 gives "0.1" and
// 1e20 gives "1e+20".
std::string NumberText(const Operand& a) {
  char buf[64];
  if (a.is_int) std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(a.i));
  else std::snprintf(buf, sizeof buf, "%.15g", a.r);
  return buf;
}

// One element of a DEPTH_PROJECTION array as a double; 0 beyond the array.
double ArrayReal(Engine& e, int32_t n, int32_t k) {
  // A missing variable or a text array reads as 0.
  VariableRecord* r = FindVariable(e, n);
  if (!r) return 0.0;
  if (r->type == kTypeInt) return double(GetIntElement(e, n, k));
  if (r->type == kTypeReal) return GetRealElement(e, n, k);
  return 0.0;
}

}  // namespace

// ---- END_ENGINE / FRAME_RATE -------------------------------------------------------------------

int EndEngineCommand(Engine& e) {
  if (DecodeArguments(e, kCmdEndEngine) != 0) return -1;
  // Argument 0 is stored as the restart request; the quit flag is set in every case.
  if (const ArgSlot* a = FindArg(e, 0)) e.life.restart_requested = uint8_t(a->value);
  e.life.quit_flag = 1;
  return 1;  // no further instruction of this thread runs
}

int FrameRateCommand(Engine& e) {
  if (DecodeArguments(e, kCmdFrameRate) != 0) return -1;
  FrameClock& c = e.windows.clock;
  if (const ArgSlot* a = FindArg(e, 0)) {
    int64_t fps = a->value;
    // The rate is clamped to 1..100000, so 0 becomes 1 and 250000 becomes 100000.
    c.frames_per_second = int32_t(fps < 1 ? 1 : fps > 100000 ? 100000 : fps);
    // A new rate closes the current measuring second: its tick and draw counts become the measured
    // rates, the counters restart, and `last` restarts from now.
    c.measured_fps = c.ticks_this_second;
    c.drawn_fps = c.drawn_this_second;
    c.ticks_this_second = 0;
    c.drawn_this_second = 0;
    c.last = e.host->clock().NowMs();
  }
  // The frame skip setting does not depend on argument 0.
  if (const ArgSlot* a = FindArg(e, 1)) c.frame_skip = uint8_t(a->value);
  return 0;
}

// ---- MATH -------------------------------------------------------------------------------------

void SeedRandom(Engine& e, uint32_t seed) { e.vm.random.seed(seed); }

// With lo 5 and hi 2 the bounds swap, giving span 4; r 10 then gives offset 2 and the result 4.
// For INT64_MIN..INT64_MAX the span wraps to 0 and `r` is added as it is. Since `r` has 32 bits,
// only lo to lo + 2^32 - 1 can come out.
int64_t RandomInRange(uint32_t r, int64_t lo, int64_t hi) {
  if (lo > hi) std::swap(lo, hi);
  uint64_t span = uint64_t(hi) - uint64_t(lo) + 1;  // 0: the whole 64-bit range
  uint64_t offset = span ? uint64_t(r) % span : uint64_t(r);
  return int64_t(uint64_t(lo) + offset);
}

// Nothing is written when argument 0 is not a variable or no selector is given. Only the first
// given selector in kSelectorOrder runs.
int MathCommand(Engine& e) {
  if (DecodeArguments(e, kCmdMath) != 0) return -1;
  VarRef out;
  if (!ArgVarRef(e, kMathResult, out)) return 0;
  int selector = -1;
  for (int s : kSelectorOrder)
    if (ArgGiven(e, s)) { selector = s; break; }
  if (selector < 0) return 0;
  Operand a = ReadOperand(e, kMathA);
  // An operand evaluation that set the quit flag stops the command before any store.
  if (e.life.quit_flag) return -1;
  switch (selector) {
    case kConvert:
      // A text output gets the decimal text of the operand. Otherwise an integer operand is stored
      // as a number and a real one as a real.
      if (OutputType(e, out) == kTypeText)
        return SetTextElement(e, out.variable, out.element, NumberText(a).c_str()) == 0 ? 0 : -1;
      if (a.is_int) return SetNumberElement(e, out.variable, out.element, a.i) == 0 ? 0 : -1;
      return SetRealElement(e, out.variable, out.element, a.r) == 0 ? 0 : -1;
    case kAbs:
      if (a.is_int) {
        // The magnitude of the most negative integer does not fit: it stays as it is.
        int64_t v = a.i < 0 && a.i != INT64_MIN ? -a.i : a.i;
        return SetNumberElement(e, out.variable, out.element, v) == 0 ? 0 : -1;
      }
      return SetRealElement(e, out.variable, out.element, std::fabs(a.r)) == 0 ? 0 : -1;
    case kRandom: {
      Operand b = ReadOperand(e, kMathB);
      if (e.life.quit_flag) return -1;
      // Only the integer parts of both operands are used, and the generator's output is cut to 32
      // bits.
      int64_t v = RandomInRange(uint32_t(e.vm.random()), a.i, b.i);
      return SetNumberElement(e, out.variable, out.element, v) == 0 ? 0 : -1;
    }
    case kCrc32: {
      std::string_view text = ArgText(e, kMathText);
      // The checksum of the text's bytes is stored as a non-negative 64-bit value.
      return SetNumberElement(e, out.variable, out.element, int64_t(Crc32(text))) == 0 ? 0 : -1;
    }
    default: {
      Operand b = ReadOperand(e, kMathB);
      if (e.life.quit_flag) return -1;
      // Both operands are passed as doubles, so pow with 2 and 10 stores 1024.0 as a real.
      double v = RealFunction(selector, a.r, b.r);
      return SetRealElement(e, out.variable, out.element, v) == 0 ? 0 : -1;
    }
  }
}

// ---- DEPTH_PROJECTION -------------------------------------------------------------------------

int DepthProjectionCommand(Engine& e) {
  // Reads the integer settings array `I` and the real array `R` (missing elements read 0) and
  // writes the projected X, Y and two scale values to R[31..34]. `z(a)` is 2^((R5 - a + R27) /
  // 100): with R5 100, a 0 and R27 0 it is 2.
  if (DecodeArguments(e, kCmdDepthProjection) != 0) return -1;
  VarRef iref, rref;
  if (!ArgVarRef(e, 0, iref) || !ArgVarRef(e, 1, rref)) return 0;
  auto I = [&](int k) { return ArrayReal(e, iref.variable, k); };
  auto R = [&](int k) { return ArrayReal(e, rref.variable, k); };
  auto z = [&](double a) { return std::pow(2.0, (R(5) - a + R(27)) / 100.0); };
  double p = R(20) / 100.0, q = R(21) / 100.0;
  double X, Y, r16 = R(16), r17 = R(17);
  // When I(7) is nonzero no depth scaling happens, and R(16) and R(17) pass through unchanged.
  if (I(7) != 0) {
    X = R(13) - R(18) * R(16) / 100.0;
    Y = R(14) - R(19) * R(17) / 100.0;
  } else {
    double z1 = z(R(8)), z2 = z(R(15));
    X = ((R(6) - R(9)) - R(3) * p) * z1 + R(11) * p + I(5) * 0.5;
    Y = ((R(7) - R(10)) - R(4) * q) * z1 + R(12) * q + I(6) * 0.5;
    if (I(1) != I(2)) {
      X = X + R(9) * z1;
      Y = Y + R(10) * z1;
      if (I(4) == 0) {
        X = X + (R(13) * p - R(18)) * z2;
        Y = Y + (R(14) * q - R(19)) * z2;
      } else {
        z2 = z(R(24));
        X = X + ((R(13) + R(22)) * p - R(18) - R(25)) * z2;
        Y = Y + ((R(14) + R(23)) * q - R(19) - R(26)) * z2;
      }
    }
    // Here `z2` is z(R15), or z(R24) when I(1) differs from I(2) and I(4) is nonzero.
    X = X + R(18) * (100 - R(16)) * z2 / 100.0;
    Y = Y + R(19) * (100 - R(17)) * z2 / 100.0;
    r16 *= z2;
    r17 *= z2;
  }
  // Only elements that exist are written; system arrays are never written.
  if (rref.variable >= kFirstUserVariable) {
    // The results go to elements 31 to 34 in the order X, Y, r16, r17. Each element outside the
    // array is skipped on its own, and the first failing store ends the command with the rest
    // unwritten.
    const double results[4] = {X, Y, r16, r17};
    for (int k = 0; k < 4; ++k)
      if (ElementInRange(e, rref.variable, 31 + k))
        if (SetRealElement(e, rref.variable, 31 + k, results[k]) != 0) return -1;
  }
  return 0;
}

// ---- REGISTRY_READ ----------------------------------------------------------------------------

int RegistryReadCommand(Engine& e) {
  if (DecodeArguments(e, kCmdRegistryRead) != 0) return -1;
  std::string key(ArgText(e, 0));
  std::string name(ArgText(e, 1));
  VarRef out;
  if (!ArgVarRef(e, 2, out)) return 0;
  // A key that is not a registry root path writes nothing, not even an empty or zero result.
  if (!IsRegistryRootPath(key)) return 0;
  // The system's registry first (Windows), then the game's registry.reg files.
  std::string data;
  bool found = ReadSystemRegistryValue(key, name, data);
  if (!found) {
    // The game's registry files are loaded only on the first lookup that misses the system
    // registry.
    EnsureRegistryLoaded(e);
    found = LookupRegistryValue(e.registry, key, name, data);
  }
  uint8_t type = OutputType(e, out);
  if (type == kTypeText) {
    // The value is read into a 1024-byte buffer: at most 1023 bytes and its terminator.
    if (data.size() > 1023) data.resize(1023);
    return SetTextElement(e, out.variable, out.element, found ? data.c_str() : "") == 0 ? 0 : -1;
  }
  // A numeric variable keeps its value on success and is cleared on failure.
  if (!found) return SetNumberElement(e, out.variable, out.element, 0) == 0 ? 0 : -1;
  return 0;
}

}  // namespace vt
