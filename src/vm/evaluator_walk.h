// The evaluator's token semantics, shared by the token walk (evaluator.cpp) and the executor of
// cached pre-decoded programs (compiled_expression.cpp), so both act identically on every value,
// error and work area. Internal to the script machine.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "common/bytes.h"
#include "common/sjis.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "vm/arithmetic.h"
#include "vm/operator_rules.h"
#include "vm/text_limit.h"

namespace vt::eval_detail {

// Decodes the payload of a string literal token (quote byte, text, escapes) into `text`
// (kTextBufferSize bytes) and returns its length.
inline size_t DecodeStringLiteral(const uint8_t* p, uint32_t size, char* text) {
  size_t n = 0;
  uint8_t q = p[0];
  for (uint32_t k = 1; k < size && n < kMaxTextBytes;) {
    uint8_t b = p[k];
    if (b == q) break;
    if (IsSjisLead(b) && k + 1 < size) {
      // A double-byte character is copied whole: its trail byte may equal the quote or "\".
      // One that does not fit whole ends the text.
      if (n + 2 > kMaxTextBytes) break;
      text[n++] = char(b);
      text[n++] = char(p[k + 1]);
      k += 2;
    } else if (b == '\\' && k + 1 < size) {
      uint8_t c = p[k + 1];
      text[n++] = c == 'n' ? '\n' : c == 't' ? '\t' : char(c);
      k += 2;
    } else {
      text[n++] = char(b);
      k += 1;
    }
  }
  return n;
}

// The state every evaluation starts from (the last variable and element carry over).
inline void StartEvaluation(EvaluatorState& s, uint8_t mode) {
  s.mode = mode;
  s.next_string = 1;
  s.top = 0;
  s.array_depth = 0;
  s.index_count = 0;
  s.indices[0] = 0;
  s.output_ref = 0;
  s.stack[0] = ValueSlot{0, 0.0, 0};
}

// Joins the text of slot b to the text of slot a, within the text limit.
inline void JoinTexts(EvaluatorState& s, ValueSlot& a, ValueSlot& b) {
  char* at = s.strings[a.str].get();
  const char* bt = s.strings[b.str].get();
  const size_t la = s.string_length[a.str], lb = s.string_length[b.str];
  size_t kept = la + lb <= kMaxTextBytes ? la + lb : KeptJoinedLength(at, la, bt, lb);
  if (kept < la) kept = la;  // a text ending in a lone lead byte keeps what it had
  std::memcpy(at + la, bt, kept - la);
  at[kept] = 0;
  s.string_length[a.str] = uint16_t(kept);
  b.str = 0;
}

// = or ! on the texts of slots a and b; a takes the result.
inline void CompareTextSlots(EvaluatorState& s, uint8_t op, ValueSlot& a, ValueSlot& b) {
  // strcmp compares as unsigned bytes
  const int64_t r = CompareTexts(op, std::strcmp(s.strings[a.str].get(), s.strings[b.str].get()) == 0);
  a.str = b.str = 0;
  a.i = r;
  a.d = double(r);  // read as 1.0 / 0.0 by a double-context reader
}

// A malformed stream (a truncated token, a stack under- or overflow, limits exceeded) is
// reported as kErrBadOpcode: the compiler never writes one.
struct Walk {
  Engine& e;
  EvaluatorState& s;

  bool IntContext() const { return (s.mode & 1) || s.array_depth != 0; }

  bool Fail(ErrorCode code) {
    ReportScriptError(e, code, true);
    return false;
  }

  // An array index outside its dimension: the report names the array as the disassembler
  // does, the index and the size. Kept out of line of the hot paths that call it.
  [[gnu::noinline, gnu::cold]] bool FailIndex(int32_t variable, int64_t index, uint32_t size) {
    ReportScriptErrorNamed(e, kErrIndexOutOfRange, true,
                           {{"ARRAY", "var" + std::to_string(variable)}, {"INDEX", index},
                            {"SIZE", int64_t(size)}});
    return false;
  }

  bool PushNumber(int64_t i, double d) {
    if (s.top >= kValueStackSlots) return Fail(kErrBadOpcode);
    ValueSlot& v = s.stack[s.top++];
    v.i = i;
    v.d = d;
    v.str = 0;
    return true;
  }

  bool PushInt(int64_t v) { return PushNumber(v, double(v)); }

  // Takes the next string slot for `slot` and copies the text into it.
  bool MakeString(ValueSlot& slot, const char* text, size_t length) {
    if (s.next_string > kStringSlots) return Fail(kErrBadOpcode);
    uint16_t n = s.next_string++;
    if (!s.strings[n]) {
      s.strings[n].reset(new (std::nothrow) char[kTextBufferSize]);
      if (!s.strings[n]) {
        e.life.quit_flag = 1;
        return false;
      }
    }
    if (length > kMaxTextBytes) length = KeptTextLength(text, length);
    std::memcpy(s.strings[n].get(), text, length);
    s.strings[n][length] = 0;
    s.string_length[n] = uint16_t(length);
    slot.i = 0;
    slot.d = 0.0;
    slot.str = n;
    return true;
  }

  bool StringLiteral(const uint8_t* p, uint32_t size) {
    if (size < 1) return Fail(kErrBadOpcode);
    if (s.top >= kValueStackSlots) return Fail(kErrBadOpcode);
    char text[kTextBufferSize];
    size_t n = DecodeStringLiteral(p, size, text);
    ValueSlot& v = s.stack[s.top++];
    return MakeString(v, text, n);
  }

  // The record of variable n, reporting kErrVariableMissing when the table has none.
  VariableRecord* Record(int32_t n) {
    VariableRecord* r = FindVariableIn(e.vm.variables, n);
    if (!r) Fail(kErrVariableMissing);
    return r;
  }

  // Loads element `el` of variable n into `slot` by the variable's type and the context.
  bool Load(ValueSlot& slot, int32_t n, VariableRecord& r, int64_t el, bool ic) {
    slot.str = 0;
    if (n >= kFirstUserVariable) {
      if (el < 0 || el >= r.element_count) {
        slot.i = 0;
        slot.d = 0.0;
        return true;
      }
      switch (r.type) {
        case kTypeInt: {
          int64_t v = r.ints[size_t(el)];
          if (ic) slot.i = v; else slot.d = double(v);
          return true;
        }
        case kTypeReal: {
          double v = r.reals[size_t(el)];
          if (ic) slot.i = TruncateToInt(v); else slot.d = v;
          return true;
        }
        case kTypeText: {
          const std::string& t = r.texts[size_t(el)];
          return MakeString(slot, t.data(), t.size());
        }
        default:
          slot.i = 0;
          slot.d = 0.0;
          return true;
      }
    }
    switch (r.type) {
      case kTypeInt: {
        int64_t v = GetIntElement(e, n, int32_t(el));
        if (ic) slot.i = v; else slot.d = double(v);
        return true;
      }
      case kTypeReal: {
        double v = GetRealElement(e, n, int32_t(el));
        if (ic) slot.i = TruncateToInt(v); else slot.d = v;
        return true;
      }
      case kTypeText: {
        const char* t = GetTextElement(e, n, int32_t(el));
        if (e.life.quit_flag) return false;
        if (!t) t = "";
        return MakeString(slot, t, std::strlen(t));
      }
      default:
        slot.i = 0;
        slot.d = 0.0;
        return true;
    }
  }

  bool VariableNumber(const uint8_t* p, uint32_t size, int32_t& n) {
    if (size < kVarRefPayload) return Fail(kErrBadOpcode);
    if (s.no_variable) {
      s.variable_seen = 1;
      return false;
    }
    n = LoadU16(p + 1);
    return true;
  }

  bool PlainVariable(const uint8_t* p, uint32_t size) {
    int32_t n;
    if (!VariableNumber(p, size, n)) return false;
    VariableRecord* r = Record(n);
    if (!r) return false;
    s.last_variable = n;
    s.last_element = 0;
    if (s.reference_only && s.array_depth == 0) return true;
    if (s.top >= kValueStackSlots) return Fail(kErrBadOpcode);
    return Load(s.stack[s.top++], n, *r, 0, IntContext());
  }

  bool OpenArray(const uint8_t* p, uint32_t size) {
    int32_t n;
    if (!VariableNumber(p, size, n)) return false;
    if (!Record(n)) return false;
    if (s.array_depth >= kMaxArrayDepth) return Fail(kErrBadOpcode);
    s.last_variable = n;
    s.last_element = 0;
    s.open[s.array_depth] = {s.top, n};
    if (!PushInt(0)) return false;
    ++s.array_depth;
    return true;
  }

  bool CloseArray() {
    if (s.array_depth == 0) return Fail(kErrBadOpcode);
    --s.array_depth;
    uint16_t start = s.open[s.array_depth].start;
    int count = int(s.top) - int(start) - 1;
    if (count < 0 || count > kMaxDimensions) return Fail(kErrBadOpcode);
    for (int k = 0; k < count; ++k) {
      const ValueSlot& v = s.stack[start + 1 + k];
      if (v.str) return Fail(kErrTextNumberMixed);
      s.indices[k] = v.i;
    }
    s.index_count = uint8_t(count);
    int32_t n = s.open[s.array_depth].variable;
    s.last_variable = n;
    s.top = uint16_t(start + 1);
    if (s.array_depth == 0 && s.reference_only) return true;
    VariableRecord* r = Record(n);
    if (!r) return false;
    // Row-major flat index over every dimension of the variable; an index not given counts as 0
    // and one beyond the variable's dimensions meets a size of 0 and fails the bounds test.
    int64_t flat = 0;
    for (int k = 0; k < kMaxDimensions && (k < count || k < r->dim_count); ++k) {
      uint32_t idx = k < count ? uint32_t(s.indices[k]) : 0;
      uint32_t dim = k < r->dim_count ? uint32_t(r->dims[k]) : 0;
      if (k < count && idx >= dim) return FailIndex(n, s.indices[k], dim);
      if (k < r->dim_count) flat = flat * int64_t(r->dims[k]) + idx;
    }
    s.last_element = flat;
    return Load(s.stack[start], n, *r, flat, IntContext());
  }

  bool OutputVariable(const uint8_t* p, uint32_t size) {
    int32_t n;
    if (!VariableNumber(p, size, n)) return false;
    if (!Record(n)) return false;
    s.last_variable = n;
    s.last_element = 0;
    s.output_ref = 1;
    return PushInt(0);
  }

  bool ToText(bool ic) {
    if (s.top == 0) return Fail(kErrBadOpcode);
    ValueSlot& v = s.stack[s.top - 1];
    if (v.str) return true;
    char buf[512];
    int len = ic ? std::snprintf(buf, sizeof buf, "%lld", (long long)v.i)
                           : std::snprintf(buf, sizeof buf, "%f", v.d);
    if (len < 0) len = 0;
    if (len >= int(sizeof buf)) len = int(sizeof buf) - 1;
    return MakeString(v, buf, size_t(len));
  }

  bool ToNumber(bool ic) {
    if (s.top == 0) return Fail(kErrBadOpcode);
    ValueSlot& v = s.stack[s.top - 1];
    if (!v.str) return true;
    int64_t iv = 0;
    double dv = 0.0;
    bool is_real = false;
    int r = ParseNumberText(s.strings[v.str].get(), iv, dv, is_real);
    if (r == 0) return false;
    if (r < 0) return Fail(kErrTextNotNumber);
    v.str = 0;
    if (ic) v.i = is_real ? TruncateToInt(dv) : iv;
    else v.d = is_real ? dv : double(iv);
    return true;
  }

  // A binary operator on the top two slots, by the one operator table (vm/operator_rules.h).
  bool Binary(uint8_t op, bool ic) {
    if (s.top < 2) return Fail(kErrBadOpcode);
    ValueSlot& a = s.stack[s.top - 2];
    ValueSlot& b = s.stack[s.top - 1];
    if ((a.str | b.str) && TakesTexts(op)) {
      if (!a.str || !b.str) return Fail(kErrTextNumberMixed);
      if (op == kOpAdd) JoinTexts(s, a, b);
      else CompareTextSlots(s, op, a, b);
      --s.top;
      return true;
    }
    --s.top;
    if (ic) a.i = ApplyIntBinary(op, a.i, b.i);
    else a.d = ApplyRealBinary(op, a.d, b.d);
    return true;
  }

  bool Token(uint8_t op, const uint8_t* p, uint32_t size) {
    bool ic;
    switch (op) {
      case kOpPush8: case kOpPush16: case kOpPush32: case kOpPush64: {
        uint32_t need = op == kOpPush8 ? 1 : op == kOpPush16 ? 2 : op == kOpPush32 ? 4 : 8;
        if (size < need) return Fail(kErrBadOpcode);
        int64_t v = op == kOpPush8 ? int64_t(int8_t(p[0]))
                  : op == kOpPush16 ? int64_t(int16_t(LoadU16(p)))
                  : op == kOpPush32 ? int64_t(LoadI32(p))
                              : LoadI64(p);
        return PushInt(v);
      }
      case kOpPushReal: {
        if (size < 8) return Fail(kErrBadOpcode);
        double d = LoadF64(p);
        ic = IntContext();
        return PushNumber(ic ? TruncateToInt(d) : 0, d);
      }
      case kOpString: return StringLiteral(p, size);
      case kOpVariable: return PlainVariable(p, size);
      case kOpArrayOpen: return OpenArray(p, size);
      case kOpArrayClose: return CloseArray();
      case kOpOutputVar: return OutputVariable(p, size);
      case kOpNegate: {
        if (s.top == 0) return Fail(kErrBadOpcode);
        ValueSlot& v = s.stack[s.top - 1];
        if (IntContext()) v.i = WrapNeg(v.i);
        else v.d = -v.d;
        return true;
      }
      case kOpToText: return ToText(IntContext());
      case kOpToNumber: return ToNumber(IntContext());
      VT_BINARY_OPERATORS(VT_BINARY_CASE_LABEL)
        return Binary(op, IntContext());
      case kOpSeparator: return true;
      default: return Fail(kErrBadOpcode);
    }
  }
};

}  // namespace vt::eval_detail
