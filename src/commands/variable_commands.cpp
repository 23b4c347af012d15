// Variable commands: assignment with its nine operators, the three definition commands, the
// editing command (conversions, substrings, case and width, array resize/insert/delete) and the
// information command.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "commands/save_commands.h"
#include "commands/script_commands.h"
#include "common/sjis.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "resources/resource.h"
#include "vm/arithmetic.h"
#include "vm/command_args.h"
#include "vm/instruction_access.h"
#include "vm/system_values.h"
#include "vm/text_assignment.h"
#include "vm/text_conversion.h"
#include "vm/text_limit.h"
#include "vm/variables.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

namespace vt {
namespace {

// Allocates the text buffer held in `b` on first use and keeps it for later calls. If allocation
// fails it reports out-of-memory and returns null, so every caller checks for null before writing.
char* WorkBuffer(Engine& e, std::unique_ptr<char[]>& b) {
  if (!b) {
    b.reset(new (std::nothrow) char[kTextBufferSize]);
    if (!b) ReportScriptError(e, kErrOutOfMemory, true);
  }
  return b.get();
}

// Evaluates a record with the text evaluator of its kind into `buf` (emptied first).
void RecordText(Engine& e, const uint8_t* rec, char* buf) {
  uint32_t len;
  const uint8_t* code = RecordCode(e, rec, len);
  buf[0] = 0;
  TextEvaluatorFor(rec[kArgKind])(e, buf, code, len);
}

// Shows a warning box with a single OK button, titled with the configured window title passed
// through SjisToUtf8Lossy. Only ArrayOperations uses it, for resize, insert or delete on a
// variable that is not one-dimensional and for a bad new size.
void ShowNotice(Engine& e, const char* utf8) {
  e.host->dialogs().ShowMessageBox(SjisToUtf8Lossy(e.config.window_title), utf8, {{1, "OK", true, true}},
                         MessageBoxIcon::Warning);
}

// The variable of a target written as one plain user variable whose assignment always goes on
// to evaluate the value, or -1. Evaluating such a target only loads the variable into a stack
// slot the value's evaluation starts afresh, so it is skipped and its traces (the last variable
// and element) are set directly.
int32_t PlainTarget(Engine& e, const uint8_t* target) {
  uint32_t len;
  const uint8_t* code = RecordCode(e, target, len);
  // The target qualifies only when its whole code is one variable token: the length is exactly
  // header plus payload, the opcode is kOpVariable and the stored payload length agrees. An
  // indexed element or any expression fails here and takes the full evaluation.
  if (len != kTokenHeaderSize + kVarRefPayload || code[0] != kOpVariable ||
      LoadU16(code + 1) != kVarRefPayload)
    return -1;
  const EvaluatorState& s = e.vm.eval;
  // If either evaluator flag is set, the shortcut is refused. Bitwise | on the two flags gives the
  // same truth as ||.
  if (s.no_variable | s.reference_only) return -1;
  // The variable number is read one byte past the token header, after the payload's first byte.
  int32_t n = LoadU16(code + kTokenHeaderSize + 1);
  VariableRecord* r = FindVariableIn(e.vm.variables, n);
  // System values below kFirstUserVariable and unknown numbers fall back to full evaluation.
  if (n < kFirstUserVariable || !r) return -1;
  uint8_t op = target[kArgExtra];
  // Int and real assignments always evaluate their value. Text ones do so only for set and add,
  // the only operators GeneralLet's text case accepts.
  bool evaluates = r->type == kTypeInt || r->type == kTypeReal ||
                   (r->type == kTypeText && (op == kAssignSet || op == kAssignAdd));
  return evaluates ? n : -1;
}

}  // namespace

// ---- LET ------------------------------------------------------------------------------------

namespace {

// Assignments the compiled form does not take.
int GeneralLet(Engine& e) {
  const uint8_t* target = InstructionRecord(e, 0);
  const uint8_t* value = InstructionRecord(e, 1);
  int32_t n = PlainTarget(e, target);
  // The shortcut records variable n and element 0 in the evaluator, where the code below reads
  // them back.
  if (n >= 0) {
    e.vm.eval.last_variable = n;
    e.vm.eval.last_element = 0;
  } else {
    // Evaluating the target leaves the addressed variable and element in last_variable and
    // last_element. The integer result itself is discarded.
    RecordInt(e, target);
    if (e.life.quit_flag) return -1;
    n = e.vm.eval.last_variable;
  }
  int32_t el = int32_t(e.vm.eval.last_element);
  uint8_t op = target[kArgExtra];
  VariableRecord* r = FindVariableIn(e.vm.variables, n);
  if (!r) return ReportScriptError(e, kErrVariableMissing, true), -1;
  uint32_t len;
  const uint8_t* code = RecordCode(e, value, len);
  // User variables go through the operator tables. Numbers below kFirstUserVariable are system
  // values, handled after the switch.
  if (n >= kFirstUserVariable) {
    switch (r->type) {
      case kTypeInt: {
        int64_t v = IntEvaluatorFor(value[kArgKind])(e, code, len);
        if (e.life.quit_flag) return -1;
        // The commonest operators on an element in range, as their table entries do them.
        if ((op == kAssignSet || op == kAssignAdd) && el >= 0 && el < r->element_count &&
            r->type == kTypeInt) {
          int64_t& slot = r->ints[size_t(el)];
          slot = op == kAssignSet ? v : WrapAdd(slot, v);
          return 0;
        }
        // An operator code at or beyond kAssignOpCount changes nothing, and the assignment still
        // returns 0.
        if (op < kAssignOpCount) kIntAssignOps[op](e, n, el, v);
        return 0;
      }
      case kTypeReal: {
        double v = EvaluateReal(e, code, len);
        if (e.life.quit_flag) return -1;
        if (op < kAssignOpCount) kRealAssignOps[op](e, n, el, v);
        return 0;
      }
      case kTypeText: {
        // Any operator other than set or add breaks out of the switch to the wrong-type error
        // below.
        if (op != kAssignSet && op != kAssignAdd) break;
        char* buf = WorkBuffer(e, e.vm.let_buffer);
        if (!buf) return -1;
        buf[0] = 0;
        int32_t got = TextEvaluatorFor(value[kArgKind])(e, buf, code, len);
        if (e.life.quit_flag) return -1;
        // A positive return is taken as the byte length. Zero or a negative value falls back to
        // strlen, so the text then ends at its first NUL.
        size_t vlen = got > 0 ? size_t(got) : std::strlen(buf);
        // The append flag is true only for the add operator.
        return AssignTextElement(e, n, el, op == kAssignAdd, buf, vlen);
      }
      default:
        break;
    }
    ReportScriptError(e, kErrWrongVariableType, true);
    return -1;
  }
  // A system value: only the writable ones take an assignment; the operator is not used.
  if (r->type == kTypeInt) {
    int64_t v = IntEvaluatorFor(value[kArgKind])(e, code, len);
    if (e.life.quit_flag) return -1;
    return WriteSystemInt(e, n, v, el);
  }
  if (r->type == kTypeText) {
    char* buf = WorkBuffer(e, e.vm.let_buffer);
    if (!buf) return -1;
    RecordText(e, value, buf);
    if (e.life.quit_flag) return -1;
    return WriteSystemText(e, n, buf);
  }
  // A system value of any other type is left unchanged and the assignment returns 0.
  return 0;
}

}  // namespace

int LetCommand(Engine& e) { return RunAssignment(e, GeneralLet); }

// ---- DIM_INT / DIM_REAL / DIM_STR -------------------------------------------------------------

namespace {

int Define(Engine& e, int command, uint8_t type) {
  if (DecodeArguments(e, command) != 0) return -1;
  uint32_t len;
  const uint8_t* code = RecordCode(e, InstructionRecord(e, 0), len);
  // Reference-only mode fills last_variable, index_count and indices with the variable and its
  // requested sizes. The flag is cleared before the quit check, so an error during evaluation does
  // not leave it set.
  SetReferenceOnly(e, true);
  EvaluateInteger(e, code, len);
  SetReferenceOnly(e, false);
  if (e.life.quit_flag) return -1;
  EvaluatorState& ev = e.vm.eval;
  int32_t n = ev.last_variable;
  VariableRecord* r = FindVariable(e, n);
  if (!r) return ReportScriptError(e, kErrVariableMissing, true), -1;
  // Each evaluated index becomes one dimension size. Unused dims are zeroed first, so redefining
  // with fewer dimensions leaves no stale sizes. The uint32_t cast keeps only the low 32 bits of
  // each index.
  r->dim_count = ev.index_count;
  std::memset(r->dims, 0, sizeof r->dims);
  for (int k = 0; k < ev.index_count; ++k) r->dims[k] = int32_t(uint32_t(ev.indices[k]));
  const uint8_t* init_rec = InstructionRecord(e, 1);
  const uint8_t* init_code = RecordCode(e, init_rec, len);
  InitialValue init;
  if (type == kTypeInt) {
    // Int and real initial values use the evaluator matching the record's kind, while text always
    // goes through EvaluateText.
    init.integer = IntEvaluatorFor(init_rec[kArgKind])(e, init_code, len);
  } else if (type == kTypeReal) {
    init.real = RealEvaluatorFor(init_rec[kArgKind])(e, init_code, len);
  } else {
    char* buf = WorkBuffer(e, e.vm.dim_buffer);
    if (!buf) return -1;
    buf[0] = 0;
    EvaluateText(e, buf, init_code, len);
    // init.text points into dim_buffer, which stays allocated in e.vm, so it is still valid when
    // DefineVariable reads it.
    init.text = buf;
  }
  if (e.life.quit_flag) return -1;
  return DefineVariable(e, n, type, init) == 0 ? 0 : -1;
}

}  // namespace

int DimIntCommand(Engine& e) { return Define(e, kCmdDimInt, kTypeInt); }
int DimRealCommand(Engine& e) { return Define(e, kCmdDimReal, kTypeReal); }
int DimStrCommand(Engine& e) { return Define(e, kCmdDimStr, kTypeText); }

// ---- VAR_EDIT -------------------------------------------------------------------------------

namespace {

// Returns kTypeNone for an unknown variable, so callers' type checks treat it as neither number
// nor text.
uint8_t TypeOf(Engine& e, const VarRef& v) {
  VariableRecord* r = FindVariable(e, v.variable);
  return r ? r->type : uint8_t(kTypeNone);
}

// Number <-> text conversion (argument 6).
int Convert(Engine& e, const VarRef& s, const VarRef& t) {
  uint8_t st = TypeOf(e, s), tt = TypeOf(e, t);
  bool sn = st == kTypeInt || st == kTypeReal, tn = tt == kTypeInt || tt == kTypeReal;
  // Refused when both are numbers (e.g. int to real) or both have the same type (e.g. text to
  // text). This leaves number-to-text and text-to-number as the working pairs.
  if ((sn && tn) || st == tt) return ReportScriptError(e, kErrConversionSameKind, true), -1;
  char buf[512];
  if (sn && tt == kTypeText) {
    if (st == kTypeInt)
      std::snprintf(buf, sizeof buf, "%lld", (long long)GetIntElement(e, s.variable, s.element));
    else
      std::snprintf(buf, sizeof buf, "%f", GetRealElement(e, s.variable, s.element));
    SetTextElement(e, t.variable, t.element, buf);
    return 0;
  }
  if (st == kTypeText && tn) {
    const char* text = GetTextElement(e, s.variable, s.element);
    if (!text) return 0;
    int64_t iv;
    double dv;
    bool is_real;
    // The result is 0 for a bad hexadecimal text, negative for any other non-number, and positive
    // on success. On success, is_real chooses between dv and iv.
    int r = ParseNumberText(text, iv, dv, is_real);
    if (r == 0) return 0;  // a bad hexadecimal text changes nothing, as in expressions
    if (r < 0) return ReportScriptError(e, kErrTextNotNumber, true), -1;
    if (is_real) SetRealElement(e, t.variable, t.element, dv);
    else SetNumberElement(e, t.variable, t.element, iv);
  }
  return 0;
}

// Start (1-based, 0 and 1 the first character) and count of arguments 4 and 5.
struct Slice {
  size_t begin = 0, end = 0;
};
bool SliceOf(Engine& e, std::string_view text, ErrorCode start_error, ErrorCode count_error,
             Slice& out) {
  int64_t start = ArgInt(e, 4, 0);
  int64_t count = ArgInt(e, 5, 0);
  // Example: start 3 skips two characters; start 0 or 1 skips none. SjisCharOffset turns a
  // character count into a byte offset, and fails when the text is shorter.
  size_t skip = start > 1 ? size_t(start - 1) : 0;
  if (!SjisCharOffset(text, skip, out.begin)) {
    ReportScriptError(e, start_error, true);
    return false;
  }
  // A count of 0 or less takes nothing. The offset is measured from begin and made absolute just
  // below, e.g. "abcdef" with start 3 and count 2 gives begin 2, end 4, "cd".
  size_t take = count > 0 ? size_t(count) : 0;
  if (!SjisCharOffset(text.substr(out.begin), take, out.end)) {
    ReportScriptError(e, count_error, true);
    return false;
  }
  out.end += out.begin;
  return true;
}

// The source text and the target that receives a result: the destination when given, else the
// source. false after error kErrNotText when either is not a text.
bool TextOperands(Engine& e, const VarRef& s, bool has_dst, const VarRef& d, std::string& text,
                  VarRef& target) {
  // The destination's type is checked only when one is given. A missing variable fails the text
  // check.
  if (TypeOf(e, s) != kTypeText || (has_dst && TypeOf(e, d) != kTypeText)) {
    ReportScriptError(e, kErrNotText, true);
    return false;
  }
  const char* t = GetTextElement(e, s.variable, s.element);
  // A null element reads as the empty text.
  text = t ? t : "";
  target = has_dst ? d : s;
  return true;
}

// Element i of a one-dimensional variable set to 0, 0.0 or the empty text.
void ClearElement(VariableRecord& r, size_t i) {
  if (r.type == kTypeInt) r.ints[i] = 0;
  else if (r.type == kTypeReal) r.reals[i] = 0.0;
  else if (r.type == kTypeText) r.texts[i].clear();
}

// Moves element `from` to `to` (same variable).
void MoveElement(VariableRecord& r, size_t to, size_t from) {
  if (r.type == kTypeInt) r.ints[to] = r.ints[from];
  else if (r.type == kTypeReal) r.reals[to] = r.reals[from];
  else if (r.type == kTypeText) r.texts[to].swap(r.texts[from]);
}

// Resize, insert and delete run in that order when several are given, on the source variable. Each
// is refused for anything but a one-dimensional variable, and an unknown variable does nothing.
int ArrayOperations(Engine& e, const VarRef& s) {
  VariableRecord* r = FindVariable(e, s.variable);
  if (!r) return 0;
  if (const ArgSlot* a = FindArg(e, 13)) {
    if (r->dim_count != 1) {
      ShowNotice(e, "配列サイズを変更しようとしましたが、この変数は１次元配列ではありません。");
      return -1;
    }
    // The operator wraps like the evaluator: a size that overflows comes out as some 64-bit
    // value, which the checks below and ResizeVector's limit refuse.
    int64_t size = ApplyOperator(uint8_t(a->extra), r->dims[0], a->value);
    if (size <= 0) {
      ShowNotice(e, "変更後の配列サイズが不正です。");
      return -1;
    }
    // A new size equal to the current one skips ResizeVector.
    if (size != r->dims[0] && ResizeVector(e, s.variable, size) != 0) return -1;
  }
  if (const ArgSlot* a = FindArg(e, 14)) {
    if (r->dim_count != 1) {
      ShowNotice(e, "配列挿入処理をしようとしましたが、この変数は１次元配列ではありません。");
      return -1;
    }
    int64_t p = a->value, size = r->element_count;
    // Example: size 5, p 1 moves elements 3..1 up into 4..2 and clears element 1, so the old last
    // element is lost. A p at or past size-1 only clears the last element. A negative p or an
    // empty array changes nothing.
    if (p >= 0 && size > 0) {
      if (p >= size - 1) {
        ClearElement(*r, size_t(size - 1));
      } else {
        for (int64_t i = size - 1; i > p; --i) MoveElement(*r, size_t(i), size_t(i - 1));
        ClearElement(*r, size_t(p));
      }
    }
  }
  if (const ArgSlot* a = FindArg(e, 15)) {
    if (r->dim_count != 1) {
      ShowNotice(e, "配列削除処理をしようとしましたが、この変数は１次元配列ではありません。");
      return -1;
    }
    int64_t p = a->value, size = r->element_count;
    // Example: size 5, p 1 moves elements 2..4 down into 1..3 and clears element 4. A p outside
    // 0..size-1 changes nothing.
    if (p >= 0 && p < size) {
      for (int64_t i = p; i < size - 1; ++i) MoveElement(*r, size_t(i), size_t(i + 1));
      ClearElement(*r, size_t(size - 1));
    }
  }
  return 0;
}

}  // namespace

int VarEditCommand(Engine& e) {
  if (DecodeArguments(e, kCmdVarEdit) != 0) return -1;
  VarRef s, d;
  // The source is always read; whether a destination is given decides where text results go.
  ArgVarRef(e, 0, s);
  bool has_dst = ArgVarRef(e, 1, d);
  // Conversion takes precedence. When argument 6 is given, the command returns after it and no
  // other edit or array operation runs; take and delete below also return early.
  if (ArgGiven(e, 6)) return Convert(e, s, d);
  std::string text;
  VarRef target;
  if (ArgGiven(e, 3)) {
    if (!TextOperands(e, s, has_dst, d, text, target)) return -1;
    Slice sl;
    if (!SliceOf(e, text, kErrTakeStartBeyondText, kErrTakeCountBeyondText, sl)) return -1;
    std::string part = text.substr(sl.begin, sl.end - sl.begin);
    StoreTextElement(e, target.variable, target.element, part.data(), part.size());
    return 0;
  }
  if (ArgGiven(e, 2)) {
    if (!TextOperands(e, s, has_dst, d, text, target)) return -1;
    Slice sl;
    if (!SliceOf(e, text, kErrDeleteStartBeyondText, kErrDeleteCountBeyondText, sl)) return -1;
    std::string rest = text.substr(0, sl.begin) + text.substr(sl.end);
    StoreTextElement(e, target.variable, target.element, rest.data(), rest.size());
    return 0;
  }
  using Conversion = std::string (*)(std::string_view);
  // The table fixes the order conversions run in. Each reads the source afresh, so with a
  // destination only the last given conversion's result remains. Without one, each works on the
  // previous result.
  static constexpr std::pair<int, Conversion> kConversions[] = {
      {11, ToFullWidth}, {12, ToHalfWidth}, {7, UpperAscii}, {8, UpperSjis},
      {9, [](std::string_view t) { std::string s(t); NormaliseResourceName(s); return s; }},
      {10, LowerSjis}};
  for (auto [id, convert] : kConversions) {
    if (!ArgGiven(e, id)) continue;
    if (!TextOperands(e, s, has_dst, d, text, target)) return -1;
    std::string out = convert(text);
    // Widening can double a text: cut as every text is, never inside a double-byte character.
    if (out.size() > kMaxTextBytes) out.resize(KeptTextLength(out.data(), out.size()));
    StoreTextElement(e, target.variable, target.element, out.data(), out.size());
  }
  // After the text conversions, the array operations still run on the source variable.
  return ArrayOperations(e, s);
}

// ---- VAR_INFO -------------------------------------------------------------------------------

int VarInfoCommand(Engine& e) {
  if (DecodeArguments(e, kCmdVarInfo) != 0) return -1;
  VarRef s, d;
  ArgVarRef(e, 0, s);
  ArgVarRef(e, 1, d);
  VariableRecord* r = FindVariable(e, s.variable);
  // An unknown source variable stores nothing and succeeds.
  if (!r) return 0;
  auto store = [&](int64_t v) {
    SetNumberElement(e, d.variable, d.element, v);
    return 0;
  };
  if (ArgGiven(e, 2)) return store(r->type);
  if (ArgGiven(e, 3)) {
    const char* t = r->type == kTypeText ? GetTextElement(e, s.variable, s.element) : nullptr;
    if (!t || !t[0]) {
      ReportScriptError(e, kErrEmptyText, true,
                        {CommandName(e, kCmdVarInfo), ArgumentName(e, kCmdVarInfo, 3)});
      return -1;
    }
    // Stores 2 when the first byte is a lead byte by IsSjisLead, else 1. A non-text variable or
    // empty text is reported as an error.
    return SetNumberElement(e, d.variable, d.element, IsSjisLead(uint8_t(t[0])) ? 2 : 1) == 0 ? 0 : -1;
  }
  if (ArgGiven(e, 4)) return store(r->dim_count);
  // Arguments 5 up to 5+kMaxDimensions-1 each select one dimension size.
  for (int k = 0; k < kMaxDimensions; ++k)
    if (ArgGiven(e, 5 + k)) return store(r->dims[k]);
  if (ArgGiven(e, 13)) {
    if (r->type != kTypeText) return ReportScriptError(e, kErrNotText, true), -1;
    const char* t = GetTextElement(e, s.variable, s.element);
    return store(int64_t(SjisCharCount(t ? t : "")));
  }
  // Stores the first index from start (negatives become 0) whose element equals the wanted value,
  // or -1 if none does. The end is the smaller of the first dimension and element_count. The real
  // search compares with argument 16 read through ArgInt and converted to double.
  if (ArgGiven(e, 14)) {
    int64_t start = ArgInt(e, 18, 0);
    if (start < 0) start = 0;
    int64_t end = r->dims[0] < r->element_count ? r->dims[0] : r->element_count;
    if (r->type == kTypeInt) {
      int64_t want = ArgInt(e, 15, 0);
      for (int64_t i = start; i < end; ++i)
        if (r->ints[size_t(i)] == want) return store(i);
    } else if (r->type == kTypeReal) {
      double want = double(ArgInt(e, 16, 0));
      for (int64_t i = start; i < end; ++i)
        if (r->reals[size_t(i)] == want) return store(i);
    } else if (r->type == kTypeText) {
      std::string_view want = ArgText(e, 17);
      for (int64_t i = start; i < end; ++i)
        if (r->texts[size_t(i)] == want) return store(i);
    } else {
      // A variable of any other type stores 0.
      return store(0);
    }
    return store(-1);
  }
  // With no selector given, nothing is stored.
  return 0;
}

// ---- FILE_RELEASE_ALL -------------------------------------------------------------------------

int FileReleaseAllCommand(Engine& e) {
  if (DecodeArguments(e, kCmdFileReleaseAll) != 0) return -1;
  ReleaseStagedSaves(e);
  return 0;
}

}  // namespace vt
