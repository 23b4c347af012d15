// Compile-time evaluation of constant code, following the evaluator's integer and real rules
// (division by zero gives 0, integer arithmetic wraps).
#include "const_eval.h"

#include <cstring>

#include "common/bytes.h"
#include "vm/bytecode.h"

namespace vt::vtcom {
namespace {

// Double to integer as the engine does it (toward zero), kept defined for huge values.
int64_t Truncate(double d) {
  if (!(d > -9.2e18 && d < 9.2e18)) return d > 0 ? INT64_MAX : d < 0 ? INT64_MIN : 0;
  return int64_t(d);
}

struct Slot {
  int64_t i = 0;
  double d = 0;
};

std::optional<Slot> Run(const std::vector<uint8_t>& code, bool real) {
  std::vector<Slot> st;
  size_t o = 0;
  while (o + kTokenHeaderSize <= code.size()) {
    uint8_t op = code[o];
    size_t n = LoadU16(&code[o + 1]);
    const uint8_t* p = &code[o + kTokenHeaderSize];
    if (o + kTokenHeaderSize + n > code.size()) return std::nullopt;
    o += kTokenHeaderSize + n;
    auto push = [&](int64_t i, double d) { st.push_back({real ? Truncate(d) : i, real ? d : double(i)}); };
    switch (op) {
      case kOpPush8: push(int8_t(p[0]), double(int8_t(p[0]))); continue;
      case kOpPush16: push(int16_t(LoadU16(p)), double(int16_t(LoadU16(p)))); continue;
      case kOpPush32: push(LoadI32(p), double(LoadI32(p))); continue;
      case kOpPush64: push(LoadI64(p), double(LoadI64(p))); continue;
      case kOpPushReal: {
        double d = LoadF64(p);
        st.push_back({Truncate(d), d});
        continue;
      }
      case kOpSeparator: continue;
      case kOpNegate:
        if (st.empty()) return std::nullopt;
        st.back().i = int64_t(0 - uint64_t(st.back().i));
        st.back().d = -st.back().d;
        continue;
      default: break;
    }
    if (st.size() < 2) return std::nullopt;
    Slot b = st.back();
    st.pop_back();
    Slot& a = st.back();
    uint64_t ua = uint64_t(a.i), ub = uint64_t(b.i);
    if (real) {
      double x = a.d, y = b.d, r = x;
      switch (op) {
        case kOpAdd: r = x + y; break;
        case kOpSub: r = x - y; break;
        case kOpMul: r = x * y; break;
        case kOpDiv: r = y == 0 ? 0 : x / y; break;
        case kOpMod: case kOpBitAnd: case kOpBitOr: case kOpBitXor: r = x; break;
        case kOpEq: r = !(x < y) && !(x > y); break;
        case kOpNe: r = (x < y) || (x > y); break;
        case kOpLt: r = !(x >= y); break;
        case kOpLe: r = !(x > y); break;
        case kOpGt: r = x > y; break;
        case kOpGe: r = x >= y; break;
        case kOpLogicAnd: r = (x < 0 || x > 0) && (y < 0 || y > 0); break;
        case kOpLogicOr: r = (x < 0 || x > 0) || (y < 0 || y > 0); break;
        default: return std::nullopt;
      }
      a.d = r;
      a.i = Truncate(r);
    } else {
      int64_t x = a.i, y = b.i, r = 0;
      switch (op) {
        case kOpAdd: r = int64_t(ua + ub); break;
        case kOpSub: r = int64_t(ua - ub); break;
        case kOpMul: r = int64_t(ua * ub); break;
        case kOpDiv: r = y == 0 || (x == INT64_MIN && y == -1) ? (y == 0 ? 0 : x) : x / y; break;
        case kOpMod: r = y == 0 || y == -1 ? 0 : x % y; break;
        case kOpBitAnd: r = x & y; break;
        case kOpBitOr: r = x | y; break;
        case kOpBitXor: r = x ^ y; break;
        case kOpEq: r = x == y; break;
        case kOpNe: r = x != y; break;
        case kOpLt: r = x < y; break;
        case kOpLe: r = x <= y; break;
        case kOpGt: r = x > y; break;
        case kOpGe: r = x >= y; break;
        case kOpLogicAnd: r = x && y; break;
        case kOpLogicOr: r = x || y; break;
        default: return std::nullopt;
      }
      a.i = r;
      a.d = double(r);
    }
  }
  if (st.size() != 1 || o != code.size()) return std::nullopt;
  return st.back();
}

}  // namespace

std::optional<int64_t> ConstInt(const std::vector<uint8_t>& code, bool real_mode) {
  auto s = Run(code, real_mode);
  if (!s) return std::nullopt;
  return s->i;
}

std::optional<double> ConstReal(const std::vector<uint8_t>& code) {
  auto s = Run(code, true);
  if (!s) return std::nullopt;
  return s->d;
}

}  // namespace vt::vtcom
