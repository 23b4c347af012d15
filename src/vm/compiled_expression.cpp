// The executor of pre-decoded expression programs. Every operation knows its stack slot and
// context, so there is no stream parsing and no stack check; each operation jumps straight to
// the next one's code (threaded dispatch, a GNU extension both our compilers have).
// The common cases (integer variables, numeric operators, one-dimensional elements) are handled
// inline; texts, system values and errors go through the token walk's own helpers, so both paths
// give the same values, work areas and error reports.
#include "vm/expression_cache.h"

#include "vm/compiled_ops.h"

#include "core/engine.h"
#include "vm/evaluator_walk.h"
#include "vm/operator_rules.h"
#include "vm/system_value_table.h"
#include "vm/text_assignment.h"

namespace vt {
namespace {

using eval_detail::Walk;

// The walk's Load, kept out of line so the inline case below stays small.
[[gnu::noinline]] bool LoadByWalk(Walk& w, ValueSlot& slot, int32_t n, VariableRecord& r,
                                  int64_t el, bool ic) {
  return w.Load(slot, n, r, el, ic);
}

// A text element in range, copied into a new string slot as the walk's Load does; out of line
// so the numeric cases stay small enough to inline everywhere.
[[gnu::noinline]] bool LoadText(Walk& w, ValueSlot& slot, const VariableRecord& r, int64_t el) {
  const std::string& t = r.texts[size_t(el)];
  return w.MakeString(slot, t.data(), t.size());
}

// The call parameters and results a subroutine reads on every call (integer system values 50
// and 54), read as the system-value reader does: the current call level's entry, 0 for an
// index outside 1..10; null for every other variable.
inline const int64_t* CallValues(const Engine& e, int32_t n) {
  const ScriptThread* t = e.vm.current;
  if (!t || (n != kSysParamInt && n != kSysResultInt)) return nullptr;
  int d = t->call_depth < 0 ? 0 : t->call_depth < kStackLevels ? t->call_depth : kStackLevels - 1;
  return n == kSysParamInt ? t->calls[d].params.ints : t->calls[d].results.ints;
}

// Loads element el of variable n: numbers of user variables and the call values inline, the
// rest by the walk.
[[gnu::always_inline]] inline bool LoadElement(Walk& w, ValueSlot& slot, int32_t n, VariableRecord& r, int64_t el,
                        bool ic) {
  if (n < kFirstUserVariable) {
    const int64_t* values;
    const int32_t i = int32_t(el);  // the system-value reader takes a 32-bit element
    if (r.type == kTypeInt && i >= 0 && i < r.element_count &&
        (values = CallValues(w.e, n)) != nullptr) {
      slot.str = 0;
      int64_t v = i >= 1 && i < kParamCount ? values[i] : 0;
      if (ic) slot.i = v; else slot.d = double(v);
      return true;
    }
    return LoadByWalk(w, slot, n, r, el, ic);
  }
  if (el >= 0 && el < r.element_count) {
    if (r.type == kTypeInt) {
      slot.str = 0;
      int64_t v = r.ints[size_t(el)];
      if (ic) slot.i = v; else slot.d = double(v);
      return true;
    }
    if (r.type == kTypeReal) {
      slot.str = 0;
      double v = r.reals[size_t(el)];
      if (ic) slot.i = TruncateToInt(v); else slot.d = v;
      return true;
    }
    if (r.type == kTypeText) return LoadText(w, slot, r, el);
  }
  return LoadByWalk(w, slot, n, r, el, ic);
}

// Closes an element reference: the same steps as the walk's CloseArray.
bool Close(Walk& w, EvaluatorState& s, VariableRecord* recs, const CompiledOp& x, bool ic) {
  const uint16_t start = x.slot;
  const int count = x.count;
  for (int k = 0; k < count; ++k) {
    const ValueSlot& v = s.stack[start + 1 + k];
    if (v.str) {
      s.top = uint16_t(start + 1 + count);
      return w.Fail(kErrTextNumberMixed);
    }
    s.indices[k] = v.i;
  }
  s.index_count = uint8_t(count);
  const int32_t n = x.var;
  s.last_variable = n;
  VariableRecord& r = recs[n];
  // (One index in range into a one-dimensional array never comes here: the executor does it.)
  int64_t flat = 0;
  for (int k = 0; k < kMaxDimensions && (k < count || k < r.dim_count); ++k) {
    uint32_t idx = k < count ? uint32_t(s.indices[k]) : 0;
    uint32_t dim = k < r.dim_count ? uint32_t(r.dims[k]) : 0;
    if (k < count && idx >= dim) {
      s.top = uint16_t(start + 1);
      return w.FailIndex(n, s.indices[k], dim);
    }
    if (k < r.dim_count) flat = flat * int64_t(r.dims[k]) + idx;
  }
  s.last_element = flat;
  return LoadElement(w, s.stack[start], n, r, flat, ic);
}

// The walk's own step for operations that meet a text or need its helpers: the stack height
// is set to what the walk would have before the token.
inline bool Slow(Walk& w, EvaluatorState& s, uint16_t top_before, uint8_t token, bool ic) {
  s.top = top_before;
  switch (token) {
    case kOpToText: return w.ToText(ic);
    case kOpToNumber: return w.ToNumber(ic);
    default: return w.Binary(token, ic);
  }
}

// +, = or ! with a text operand: two texts are joined or compared here, as the walk's Binary
// does; a text with a number goes to the walk, which reports it.
inline bool TextBinary(Walk& w, EvaluatorState& s, uint8_t opcode, ValueSlot& a, ValueSlot& b,
                       uint16_t slot, bool ic) {
  if (a.str && b.str) {
    if (opcode == kOpAdd) eval_detail::JoinTexts(s, a, b);
    else eval_detail::CompareTextSlots(s, opcode, a, b);
    return true;
  }
  return Slow(w, s, uint16_t(slot + 2), opcode, ic);
}

// kCoVarTextBinary: a text variable is joined with or compared to the literal where it lies,
// leaving the slots, the traces and the string-slot count as the load, the push and the
// operator would; anything else takes those three steps.
bool VariableWithText(Walk& w, EvaluatorState& s, VariableRecord* recs,
                      const ExpressionCache& cache, const CompiledOp& x, ValueSlot& a,
                      ValueSlot& b) {
  const int32_t n = x.left_var;
  VariableRecord& r = recs[n];
  const char* literal = x.var ? cache.texts.data() + x.text : "";
  s.last_variable = n;
  s.last_element = 0;
  if (n >= kFirstUserVariable && r.type == kTypeText && r.element_count > 0 &&
      s.next_string + 1 <= kStringSlots) {
    const std::string& t = r.texts[0];
    if (x.token == kOpAdd) {
      // The variable's text into its slot as the load does, then the literal appended.
      if (!w.MakeString(a, t.data(), t.size())) {
        s.top = uint16_t(x.slot + 1);
        return false;
      }
      char* at = s.strings[a.str].get();
      const size_t la = s.string_length[a.str], lb = size_t(x.var);
      size_t kept = la + lb <= kMaxTextBytes ? la + lb : KeptJoinedLength(at, la, literal, lb);
      if (kept < la) kept = la;
      std::memcpy(at + la, literal, kept - la);
      at[kept] = 0;
      s.string_length[a.str] = uint16_t(kept);
      s.next_string = uint16_t(s.next_string + 1);  // the literal's slot
      b = ValueSlot{0, 0.0, 0};
      return true;
    }
    // The text as its string slot would hold it: within the limit, up to a zero byte.
    const size_t kept = t.size() <= kMaxTextBytes ? t.size() : KeptTextLength(t.data(), t.size());
    // Equal as zero-terminated texts: the literal's bytes (which hold no zero byte), then the
    // end of the text or a zero byte.
    const size_t lb = size_t(x.i);
    const bool equal = kept >= lb && std::memcmp(t.data(), literal, lb) == 0 &&
                       (kept == lb || t[lb] == 0);
    const int64_t result = CompareTexts(x.token, equal);
    s.next_string = uint16_t(s.next_string + 2);
    a = ValueSlot{result, double(result), 0};
    b = ValueSlot{0, 0.0, 0};
    return true;
  }
  if (!LoadElement(w, a, n, r, 0, x.count != 0)) {
    s.top = uint16_t(x.slot + 1);
    return false;
  }
  if (!w.MakeString(b, literal, size_t(x.var))) {
    s.top = uint16_t(x.slot + 1);
    return false;
  }
  return TextBinary(w, s, x.token, a, b, x.slot, x.count != 0);
}

// The right operand of a fused variable form: the plain variable loaded as the walk would.
inline bool LoadRight(Walk& w, EvaluatorState& s, VariableRecord* recs, const CompiledOp& x,
                      ValueSlot& b) {
  s.last_variable = x.var;
  s.last_element = 0;
  return LoadElement(w, b, x.var, recs[x.var], 0, true);
}

// The store that ends an assignment program (x, kCoStore or kCoStoreNumber): the value in
// slot 0, taken in the value's mode (x.count), by the assignment operator (x.token) into the
// target of the type the program was compiled for (x.var).
inline int StoreAssigned(Engine& e, VariableRecord* recs, int32_t target, int64_t target_element,
                         const CompiledOp& x, const ValueSlot& value) {
  const uint8_t op = x.token;
  const int32_t el = int32_t(target_element);
  VariableRecord& r = recs[target];
  if (x.var == kTypeInt) {
    const int64_t v = x.count == kModeInteger ? value.i : TruncateToInt(value.d);
    // The commonest operators on an element in range, as their table entries do them.
    if ((op == kAssignSet || op == kAssignAdd) && el >= 0 && el < r.element_count &&
        r.type == kTypeInt) {
      int64_t& slot = r.ints[size_t(el)];
      slot = op == kAssignSet ? v : WrapAdd(slot, v);
      return 0;
    }
    if (op < kAssignOpCount) kIntAssignOps[op](e, target, el, v);
    return 0;
  }
  if (op < kAssignOpCount) kRealAssignOps[op](e, target, el, value.d);
  return 0;
}

// kCoLeftD does nothing: the table's double rule of %, A, O and ^ keeps the left operand.
static_assert(ApplyRealBinary(kOpMod, 1.5, 2.0) == 1.5 && ApplyRealBinary(kOpBitAnd, 1.5, 2.0) == 1.5 &&
              ApplyRealBinary(kOpBitOr, 1.5, 2.0) == 1.5 && ApplyRealBinary(kOpBitXor, 1.5, 2.0) == 1.5);

}  // namespace

#if defined(__clang__)
#pragma clang diagnostic ignored "-Wgnu-label-as-value"
#endif

int RunProgram(Engine& e, const ExpressionCache& cache, const CompiledProgram& prog) {
  EvaluatorState& s = e.vm.eval;
  Walk w{e, s};
  VariableRecord* recs = e.vm.variables.records.data();
  ValueSlot* st = s.stack;
  const CompiledOp* x = cache.ops.data() + prog.first;
  // An assignment's target, kept while its value is evaluated.
  int32_t target = 0;
  int64_t target_element = 0;

  static void* const kLabels[kCoOpCount] = {
      &&End, &&PushNumber, &&PushText, &&LoadInt, &&LoadReal, &&OpenArray, &&CloseInt,
      &&CloseReal, &&Output, &&NegInt, &&NegReal, &&ToTextInt, &&ToTextReal, &&ToNumberInt,
      &&ToNumberReal,
#define VT_LABEL_FORMS(name) &&name, &&name##Imm, &&name##Var, &&name##VarImm,
      VT_INT_BINARY_OPS(VT_LABEL_FORMS)
#undef VT_LABEL_FORMS
      &&AddD, &&EqD, &&NeD, &&SubD, &&MulD, &&DivD, &&LtD, &&GtD, &&LeD, &&GeD, &&LeftD,
      &&LogicAndD, &&LogicOrD, &&TargetPlain, &&TargetDone, &&Store, &&StoreNumber,
      &&StoreText, &&VarTextBinary};
#define NEXT \
  do { \
    ++x; \
    goto *kLabels[x->op]; \
  } while (0)
#define A (st[x->slot])
#define B (st[x->slot + 1])

  goto *kLabels[x->op];

PushNumber:
  A.i = x->i;
  A.d = x->d;
  A.str = 0;
  NEXT;
PushText:
  // A program whose only literals are empty has an empty pool, whose data may be null.
  if (!w.MakeString(A, x->var ? cache.texts.data() + x->text : "", size_t(x->var))) {
    s.top = x->slot;
    return -1;
  }
  NEXT;
LoadInt:
LoadReal:
  s.last_variable = x->var;
  s.last_element = 0;
  if (!LoadElement(w, A, x->var, recs[x->var], 0, x->op == kCoLoadInt)) {
    s.top = uint16_t(x->slot + 1);
    return -1;
  }
  NEXT;
OpenArray:
  s.last_variable = x->var;
  s.last_element = 0;
  A.i = 0;
  A.d = 0.0;
  A.str = 0;
  NEXT;
CloseInt:
CloseReal: {
  // One index in range into a one-dimensional array: Close's steps inline.
  VariableRecord& r = recs[x->var];
  if (x->count == 1 && r.dim_count == 1 && B.str == 0) {
    const uint32_t idx = uint32_t(B.i);
    if (idx < uint32_t(r.dims[0])) {
      s.indices[0] = B.i;
      s.index_count = 1;
      s.last_variable = x->var;
      s.last_element = idx;
      if (!LoadElement(w, A, x->var, r, idx, x->op == kCoCloseInt)) return -1;
      NEXT;
    }
  }
  if (!Close(w, s, recs, *x, x->op == kCoCloseInt)) return -1;
  NEXT;
}
Output:
  s.last_variable = x->var;
  s.last_element = 0;
  s.output_ref = 1;
  A.i = 0;
  A.d = 0.0;
  A.str = 0;
  NEXT;
NegInt:
  A.i = WrapNeg(A.i);
  NEXT;
NegReal:
  A.d = -A.d;
  NEXT;
ToNumberInt:
ToNumberReal:
  if (!A.str) NEXT;
ToTextInt:
ToTextReal:
  if (!Slow(w, s, uint16_t(x->slot + 1), x->token,
            x->op == kCoToTextInt || x->op == kCoToNumberInt))
    return -1;
  NEXT;

  // Integer operators: the plain form, then the constant and variable forms, which first put
  // the right operand into its slot as the push would have. The rule is the operator table's,
  // applied with a constant operator so that it compiles to the one operation; + == and !=
  // hand texts to the walk.
#define VT_INT_OP(name, opcode, constant_step) \
  name##VarImm: \
  s.last_variable = x->left_var; \
  s.last_element = 0; \
  if (!LoadElement(w, A, x->left_var, recs[x->left_var], 0, true)) { \
    s.top = uint16_t(x->slot + 1); \
    return -1; \
  } \
  name##Imm: \
  B.i = x->i; \
  B.d = x->d; \
  B.str = 0; \
  constant_step; \
  goto name; \
  name##Var: \
  if (!LoadRight(w, s, recs, *x, B)) { \
    s.top = uint16_t(x->slot + 2); \
    return -1; \
  } \
  name: \
  if (TakesTexts(opcode) && (A.str | B.str) != 0) { \
    if (!TextBinary(w, s, opcode, A, B, x->slot, true)) return -1; \
    NEXT; \
  } \
  A.i = ApplyIntBinary(opcode, A.i, B.i); \
  NEXT;

  // A non-negative dividend and a divisor with its magic (2 or more) divide by multiplying.
#define QUOTIENT \
  if (x->spare != 0 && A.i >= 0) { \
    A.i = int64_t(DivideByMagic(uint64_t(A.i), MagicMultiplier(*x), x->spare)); \
    NEXT; \
  }
#define REMAINDER \
  if (x->spare != 0 && A.i >= 0) { \
    A.i -= int64_t(DivideByMagic(uint64_t(A.i), MagicMultiplier(*x), x->spare)) * x->i; \
    NEXT; \
  }
  VT_INT_OP(AddI, kOpAdd, {})
  VT_INT_OP(EqI, kOpEq, {})
  VT_INT_OP(NeI, kOpNe, {})
  VT_INT_OP(SubI, kOpSub, {})
  VT_INT_OP(MulI, kOpMul, {})
  VT_INT_OP(DivI, kOpDiv, QUOTIENT)
  VT_INT_OP(ModI, kOpMod, REMAINDER)
  VT_INT_OP(LtI, kOpLt, {})
  VT_INT_OP(GtI, kOpGt, {})
  VT_INT_OP(LeI, kOpLe, {})
  VT_INT_OP(GeI, kOpGe, {})
  VT_INT_OP(AndI, kOpBitAnd, {})
  VT_INT_OP(OrI, kOpBitOr, {})
  VT_INT_OP(XorI, kOpBitXor, {})
  VT_INT_OP(LogicAndI, kOpLogicAnd, {})
  VT_INT_OP(LogicOrI, kOpLogicOr, {})
#undef VT_INT_OP
#undef QUOTIENT
#undef REMAINDER

  // Double operators by the table's rule with a constant operator; + == and != hand texts to
  // the walk.
#define VT_REAL_OP(name, opcode) \
  name: \
  if (TakesTexts(opcode) && (A.str | B.str) != 0) { \
    if (!TextBinary(w, s, opcode, A, B, x->slot, false)) return -1; \
    NEXT; \
  } \
  A.d = ApplyRealBinary(opcode, A.d, B.d); \
  NEXT;
  VT_REAL_OP(AddD, kOpAdd)
  VT_REAL_OP(EqD, kOpEq)
  VT_REAL_OP(NeD, kOpNe)
  VT_REAL_OP(SubD, kOpSub)
  VT_REAL_OP(MulD, kOpMul)
  VT_REAL_OP(DivD, kOpDiv)
  VT_REAL_OP(LtD, kOpLt)
  VT_REAL_OP(GtD, kOpGt)
  VT_REAL_OP(LeD, kOpLe)
  VT_REAL_OP(GeD, kOpGe)
  VT_REAL_OP(LogicAndD, kOpLogicAnd)
  VT_REAL_OP(LogicOrD, kOpLogicOr)
#undef VT_REAL_OP
LeftD:
  NEXT;
TargetPlain:
  s.last_variable = int32_t(x->i);
  s.last_element = 0;
TargetDone:
  target = s.last_variable;
  target_element = s.last_element;
  if (recs[target].type != x->var) return 1;
  eval_detail::StartEvaluation(s, x->count);
  NEXT;
StoreNumber:
  st[0] = ValueSlot{x->i, x->d, 0};
Store:
  s.top = prog.final_top;
  s.array_depth = prog.final_depth;
  return StoreAssigned(e, recs, target, target_element, *x, st[0]);
VarTextBinary:
  if (!VariableWithText(w, s, recs, cache, *x, A, B)) return -1;
  NEXT;
StoreText: {
  s.top = prog.final_top;
  s.array_depth = prog.final_depth;
  // The text slot 0 holds (a number stores the empty text), as the general path copies it.
  const uint16_t str = st[0].str;
  return AssignTextElement(e, target, int32_t(target_element), x->token == kAssignAdd,
                           str ? s.strings[str].get() : "", str ? s.string_length[str] : 0);
}
End:
  s.top = prog.final_top;
  s.array_depth = prog.final_depth;
#undef NEXT
#undef A
#undef B
  return 0;
}

int RunAssignmentProgram(Engine& e, const ExpressionCache& cache, const CompiledProgram& prog) {
  const CompiledOp* x = cache.ops.data() + prog.first;
  if (prog.count != 2 || x[0].op != kCoTargetPlain || x[1].op != kCoStoreNumber)
    return RunProgram(e, cache, prog);
  // A constant into a plain variable, the commonest assignment, without the executor's set-up:
  // the steps of its two operations.
  EvaluatorState& s = e.vm.eval;
  VariableRecord* recs = e.vm.variables.records.data();
  const int32_t target = int32_t(x[0].i);
  s.last_variable = target;
  s.last_element = 0;
  if (recs[target].type != x[0].var) return 1;
  eval_detail::StartEvaluation(s, x[0].count);
  s.stack[0] = ValueSlot{x[1].i, x[1].d, 0};
  s.top = prog.final_top;
  s.array_depth = prog.final_depth;
  return StoreAssigned(e, recs, target, 0, x[1], s.stack[0]);
}

}  // namespace vt
