// Decoding token streams into pre-decoded programs, and the cache table that finds them again.
// The decoder follows the token walk step by step; every case the walk would stop on with an
// error (truncated tokens, unknown opcodes, a stack or array limit) refuses the whole stream,
// so the walk keeps reporting those errors exactly where it always did.
#include "vm/expression_cache.h"

#include "vm/compiled_ops.h"

#include "common/bytes.h"
#include "vm/arithmetic.h"
#include "vm/bytecode.h"
#include "vm/evaluator_walk.h"
#include "vm/operator_rules.h"

namespace vt {
namespace {

CompiledOpCode BinaryCode(uint8_t op, bool ic) {
  if (ic) {
    switch (op) {
      case kOpAdd: return kCoAddI;
      case kOpEq: return kCoEqI;
      case kOpNe: return kCoNeI;
      case kOpSub: return kCoSubI;
      case kOpMul: return kCoMulI;
      case kOpDiv: return kCoDivI;
      case kOpMod: return kCoModI;
      case kOpLt: return kCoLtI;
      case kOpGt: return kCoGtI;
      case kOpLe: return kCoLeI;
      case kOpGe: return kCoGeI;
      case kOpBitAnd: return kCoAndI;
      case kOpBitOr: return kCoOrI;
      case kOpBitXor: return kCoXorI;
      case kOpLogicAnd: return kCoLogicAndI;
      default: return kCoLogicOrI;
    }
  }
  switch (op) {
    case kOpAdd: return kCoAddD;
    case kOpEq: return kCoEqD;
    case kOpNe: return kCoNeD;
    case kOpSub: return kCoSubD;
    case kOpMul: return kCoMulD;
    case kOpDiv: return kCoDivD;
    case kOpLt: return kCoLtD;
    case kOpGt: return kCoGtD;
    case kOpLe: return kCoLeD;
    case kOpGe: return kCoGeD;
    case kOpLogicAnd: return kCoLogicAndD;
    case kOpLogicOr: return kCoLogicOrD;
    default: return kCoLeftD;
  }
}

// The variable an operation reads, or -1.
int32_t VariableRead(const CompiledOp& x) {
  switch (x.op) {
    case kCoLoadInt: case kCoLoadReal: case kCoOpenArray: case kCoCloseInt: case kCoCloseReal:
    case kCoOutput:
#define VT_VAR_FORM(name) case kCo##name##Var:
    VT_INT_BINARY_OPS(VT_VAR_FORM)
#undef VT_VAR_FORM
      return x.var;
#define VT_VAR_IMM_FORM(name) case kCo##name##VarImm:
    VT_INT_BINARY_OPS(VT_VAR_IMM_FORM)
#undef VT_VAR_IMM_FORM
    case kCoVarTextBinary:
      return x.left_var;
    default:
      return -1;
  }
}

// Appends the program for one stream to the cache's pools; false (pools unchanged) when the
// stream is refused.
bool Compile(ExpressionCache& c, const uint8_t* code, uint32_t length, bool int_mode,
             CompiledProgram& out) {
  const size_t first_op = c.ops.size(), first_text = c.texts.size();
  auto refuse = [&] {
    c.ops.resize(first_op);
    c.texts.resize(first_text);
    return false;
  };
  uint32_t top = 0, depth = 0;
  uint16_t open_start[kMaxArrayDepth + 1];
  int32_t open_var[kMaxArrayDepth + 1];
  int32_t max_var = -1;
  auto emit = [&](uint8_t op, uint8_t token, uint32_t slot) -> CompiledOp& {
    CompiledOp o{};
    o.op = op;
    o.token = token;
    o.slot = uint16_t(slot);
    c.ops.push_back(o);
    return c.ops.back();
  };
  for (uint32_t o = 0; o < length;) {
    if (length - o < kTokenHeaderSize) return refuse();
    const uint8_t op = code[o];
    const uint32_t size = LoadU16(code + o + 1);
    if (length - o - kTokenHeaderSize < size) return refuse();
    const uint8_t* p = code + o + kTokenHeaderSize;
    o += kTokenHeaderSize + size;
    const bool ic = int_mode || depth != 0;
    switch (op) {
      case kOpPush8: case kOpPush16: case kOpPush32: case kOpPush64: {
        uint32_t need = op == kOpPush8 ? 1 : op == kOpPush16 ? 2 : op == kOpPush32 ? 4 : 8;
        if (size < need || top >= uint32_t(kValueStackSlots)) return refuse();
        int64_t v = op == kOpPush8 ? int64_t(int8_t(p[0]))
                  : op == kOpPush16 ? int64_t(int16_t(LoadU16(p)))
                  : op == kOpPush32 ? int64_t(LoadI32(p))
                                    : LoadI64(p);
        CompiledOp& x = emit(kCoPushNumber, op, top++);
        x.i = v;
        x.d = double(v);
        break;
      }
      case kOpPushReal: {
        if (size < 8 || top >= uint32_t(kValueStackSlots)) return refuse();
        double d = LoadF64(p);
        CompiledOp& x = emit(kCoPushNumber, op, top++);
        x.i = ic ? TruncateToInt(d) : 0;
        x.d = d;
        break;
      }
      case kOpString: {
        if (size < 1 || top >= uint32_t(kValueStackSlots)) return refuse();
        char text[kTextBufferSize];
        size_t n = eval_detail::DecodeStringLiteral(p, size, text);
        CompiledOp& x = emit(kCoPushText, op, top++);
        x.text = uint32_t(c.texts.size());
        x.var = int32_t(n);
        c.texts.insert(c.texts.end(), text, text + n);
        break;
      }
      case kOpVariable: case kOpArrayOpen: case kOpOutputVar: {
        if (size < kVarRefPayload || top >= uint32_t(kValueStackSlots)) return refuse();
        int32_t n = LoadU16(p + 1);
        if (n > max_var) max_var = n;
        uint8_t code_op = op == kOpVariable ? (ic ? kCoLoadInt : kCoLoadReal)
                        : op == kOpArrayOpen ? kCoOpenArray : kCoOutput;
        if (op == kOpArrayOpen) {
          if (depth >= uint32_t(kMaxArrayDepth)) return refuse();
          open_start[depth] = uint16_t(top);
          open_var[depth] = n;
          ++depth;
        }
        emit(code_op, op, top++).var = n;
        break;
      }
      case kOpArrayClose: {
        if (depth == 0) return refuse();
        --depth;
        uint32_t start = open_start[depth];
        int count = int(top) - int(start) - 1;
        if (count < 0 || count > kMaxDimensions) return refuse();
        // The element is loaded in the context of the enclosing reference.
        CompiledOp& x = emit(int_mode || depth != 0 ? kCoCloseInt : kCoCloseReal, op, start);
        x.var = open_var[depth];
        x.count = uint8_t(count);
        top = start + 1;
        break;
      }
      case kOpNegate: case kOpToText: case kOpToNumber: {
        if (top == 0) return refuse();
        uint8_t code_op = op == kOpNegate ? (ic ? kCoNegInt : kCoNegReal)
                        : op == kOpToText ? (ic ? kCoToTextInt : kCoToTextReal)
                                          : (ic ? kCoToNumberInt : kCoToNumberReal);
        emit(code_op, op, top - 1);
        break;
      }
      case kOpSeparator:
        break;
      default: {
        if (!IsBinaryOperator(op) || top < 2) return refuse();
        const CompiledOpCode bin = BinaryCode(op, ic);
        CompiledOp* prev = c.ops.size() > first_op ? &c.ops.back() : nullptr;
        CompiledOp* before = c.ops.size() > first_op + 1 ? prev - 1 : nullptr;
        // A plain variable joined with or compared to a text literal: one operation.
        if ((op == kOpAdd || op == kOpEq || op == kOpNe) && prev && prev->op == kCoPushText &&
            prev->slot == top - 1 && before && before->slot == top - 2 &&
            (before->op == kCoLoadInt || before->op == kCoLoadReal)) {
          before->count = before->op == kCoLoadInt ? 1 : 0;
          before->op = kCoVarTextBinary;
          before->token = op;
          before->left_var = uint16_t(before->var);
          before->var = prev->var;
          before->text = prev->text;
          // The literal as a string slot compares it: up to its first zero byte.
          before->i = prev->var ? int64_t(strnlen(c.texts.data() + prev->text, size_t(prev->var))) : 0;
          c.ops.pop_back();
          --top;
          break;
        }
        // A constant or a plain integer-context variable just pushed as the right operand
        // becomes part of the operator.
        if (ic && prev && prev->slot == top - 1 &&
            (prev->op == kCoPushNumber || prev->op == kCoLoadInt)) {
          // A constant divisor gets its magic, which spares the divide instruction.
          if (prev->op == kCoPushNumber && (bin == kCoDivI || bin == kCoModI))
            SetMagic(*prev, MagicFor(prev->i));
          prev->op = uint8_t(bin + (prev->op == kCoPushNumber ? 1 : 2));
          prev->token = op;
          prev->slot = uint16_t(top - 2);
          // A plain variable loaded just before as the left operand joins them.
          CompiledOp* left = c.ops.size() > first_op + 1 ? prev - 1 : nullptr;
          if (prev->op == bin + 1 && left && left->op == kCoLoadInt && left->slot == top - 2) {
            const uint16_t variable = uint16_t(left->var);
            *left = *prev;
            left->op = uint8_t(bin + 3);
            left->left_var = variable;
            c.ops.pop_back();
          }
        } else {
          emit(bin, op, top - 2);
        }
        --top;
        break;
      }
    }
  }
  CompiledOp end{};
  end.op = kCoEnd;
  c.ops.push_back(end);
  out.first = uint32_t(first_op);
  out.count = uint32_t(c.ops.size() - first_op);
  out.final_top = uint16_t(top);
  out.final_depth = uint8_t(depth);
  out.max_variable = max_var;
  return true;
}

void Grow(ExpressionCache& c) {
  std::vector<ExpressionCache::Entry> old;
  old.swap(c.table);
  c.table.assign(old.empty() ? 64 : old.size() * 2, ExpressionCache::Entry{});
  const uint32_t mask = uint32_t(c.table.size() - 1);
  for (const auto& en : old) {
    if (en.program == ExpressionCache::kEmpty) continue;
    uint32_t h = ExpressionHash(en.offset, en.length, en.int_mode) & mask;
    while (c.table[h].program != ExpressionCache::kEmpty) h = (h + 1) & mask;
    c.table[h] = en;
  }
}

}  // namespace

bool CompileAssignment(Engine& e, ExpressionCache& c, const uint8_t* section, uint32_t size,
                       const uint8_t* target, const uint8_t* value, CompiledProgram& prog) {
  constexpr bool kRefused = false;
  const uint32_t toff = LoadU32(target + kArgOffset), tlen = LoadU32(target + kArgLength);
  const uint32_t voff = LoadU32(value + kArgOffset), vlen = LoadU32(value + kArgLength);
  if (!section || toff > size || tlen > size - toff || voff > size || vlen > size - voff)
    return kRefused;
  auto real_kind = [](const uint8_t* rec) {
    return rec[kArgKind] == kExprReal || rec[kArgKind] == kExprTextReal;
  };
  const size_t first_op = c.ops.size(), first_text = c.texts.size();
  auto refuse = [&] {
    c.ops.resize(first_op);
    c.texts.resize(first_text);
    return kRefused;
  };
  // The target part: a plain variable, which evaluates nothing, or one element reference.
  const bool target_int = !real_kind(target);
  CompiledProgram tp;
  if (!Compile(c, section + toff, tlen, target_int, tp)) return kRefused;
  const size_t end = c.ops.size() - 1;  // the target's end
  CompiledOp* ops = c.ops.data() + first_op;
  const size_t count = end - first_op;
  uint8_t target_mode = 0;
  const int32_t n = ops[0].var;
  if (count == 1 && (ops[0].op == kCoLoadInt || ops[0].op == kCoLoadReal)) {
    // The plain variable is named by the end of the target part itself.
    c.ops[end].op = kCoTargetPlain;
    c.ops[end].i = n;
    c.ops.erase(c.ops.begin() + std::ptrdiff_t(first_op));
  } else if (count >= 2 && ops[0].op == kCoOpenArray && tp.final_top == 1 &&
             tp.final_depth == 0 && ops[count - 1].slot == 0 &&
             (ops[count - 1].op == kCoCloseInt || ops[count - 1].op == kCoCloseReal)) {
    target_mode = target_int ? kModeInteger : kModeReal;
    // The general path evaluates the target again when the type has changed, so the index may
    // read nothing whose reading could differ: only user variables.
    for (size_t k = 0; k < count; ++k)
      if (VariableRead(ops[k]) >= 0 && VariableRead(ops[k]) < kFirstUserVariable)
        return refuse();
  } else {
    return refuse();
  }
  const VariableRecord* r = FindVariableIn(e.vm.variables, n);
  if (n < kFirstUserVariable || !r) return refuse();
  // Texts take = and += only (the general path reports the other operators).
  const bool text = r->type == kTypeText;
  if (text ? target[kArgExtra] != kAssignSet && target[kArgExtra] != kAssignAdd
           : r->type != kTypeInt && r->type != kTypeReal)
    return refuse();
  // The value in the mode the general path evaluates it in for this type.
  const bool value_int = text ? value[kArgKind] != kExprTextReal
                              : r->type == kTypeInt && !real_kind(value);
  const uint8_t value_mode = text ? (value_int ? kModeTextInteger : kModeTextReal)
                                  : value_int ? kModeInteger : kModeReal;
  CompiledOp& done = c.ops.back();
  if (done.op == kCoEnd) done.op = kCoTargetDone;
  done.var = r->type;
  done.count = value_mode;
  CompiledProgram vp;
  if (!Compile(c, section + voff, vlen, value_int, vp)) return refuse();
  // A constant value is stored by one operation.
  const size_t value_first = c.ops.size() - vp.count;
  if (text) {
    c.ops.back().op = kCoStoreText;
  } else if (vp.count == 2 && c.ops[value_first].op == kCoPushNumber) {
    const CompiledOp constant = c.ops[value_first];
    c.ops.pop_back();
    c.ops.back() = constant;
    c.ops.back().op = kCoStoreNumber;
  } else {
    c.ops.back().op = kCoStore;
  }
  CompiledOp& store = c.ops.back();
  store.token = target[kArgExtra];
  store.var = r->type;
  store.count = value_mode;
  prog.first = uint32_t(first_op);
  prog.count = uint32_t(c.ops.size() - first_op);
  prog.final_top = vp.final_top;
  prog.final_depth = vp.final_depth;
  prog.max_variable = tp.max_variable > vp.max_variable ? tp.max_variable : vp.max_variable;
  prog.target_mode = target_mode;
  return true;
}

const CompiledProgram* CompileAndRemember(ExpressionCache& c, const uint8_t* section,
                                          uint32_t offset, uint32_t length, bool int_mode) {
  // First evaluation of this stream in this mode: decode it and remember the outcome.
  if ((c.used + 1) * 2 > c.table.size()) Grow(c);
  CompiledProgram prog;
  int32_t index = ExpressionCache::kRefused;
  if (Compile(c, section + offset, length, int_mode, prog)) {
    index = int32_t(c.programs.size());
    c.programs.push_back(prog);
  }
  const uint32_t mask = uint32_t(c.table.size() - 1);
  uint32_t h = ExpressionHash(offset, length, int_mode) & mask;
  while (c.table[h].program != ExpressionCache::kEmpty) h = (h + 1) & mask;
  c.table[h] = ExpressionCache::Entry{offset, length, index, uint8_t(int_mode)};
  ++c.used;
  return index >= 0 ? &c.programs[size_t(index)] : nullptr;
}

}  // namespace vt
