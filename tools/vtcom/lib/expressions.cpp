// Expressions: parsed by precedence climbing and emitted straight into postfix tokens with
// their static type; variables, array elements and the references commands write through.
#include <algorithm>

#include "compiler_internal.h"
#include "suggest.h"
#include "vm/system_value_table.h"

namespace vt::vtcom {

const char* ValueTypeName(ValueType t) {
  return t == ValueType::kInt ? "integer" : t == ValueType::kReal ? "real" : "text";
}

ValueType ValueTypeOf(VariableType t) {
  return t == kTypeReal ? ValueType::kReal : t == kTypeText ? ValueType::kText : ValueType::kInt;
}

// Returns -1 for any token that is not a binary operator, which ends the loop in Binary because
// its min_prec is never below 1. A higher number binds tighter: a + b * c groups as a + (b * c),
// and since &, ^ and | sit below the comparisons, a & b == c groups as a & (b == c).
int ScriptCompiler::Precedence(const Token& t) {
  if (t.kind != Tok::kPunct) return -1;
  static const std::pair<const char*, int> kTable[] = {
      {"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4}, {"&", 5}, {"==", 6}, {"!=", 6}, {"<", 7}, {">", 7},
      {"<=", 7}, {">=", 7}, {"+", 8}, {"-", 8}, {"*", 9}, {"/", 9}, {"%", 9}};
  // Linear scan with exact text match, so compound spellings such as "+=" are not in the table and
  // end an expression.
  for (auto& [p, prec] : kTable) if (t.text == p) return prec;
  return -1;
}

// When the nesting limit is passed, the rest of the line is skipped and an expression with ok
// false and no code is returned, so callers see one error and no further tokens from that line.
CompiledExpr ScriptCompiler::Expression(int depth) {
  if (depth > kMaxNesting) {
    CompiledExpr e;
    e.ok = false;
    e.pos = Peek().pos;
    Error(e.pos, "the expression is nested too deeply");
    SkipLine();
    return e;
  }
  return Binary(1, depth);
}

// Precedence climbing that emits postfix: each right operand is parsed with prec + 1, so operators
// of equal precedence group to the left. For a - b - c, the first '-' (8) parses b with minimum 9,
// which stops at the second '-', giving (a - b) and then the loop applies the second '-' to c.
CompiledExpr ScriptCompiler::Binary(int min_prec, int depth) {
  CompiledExpr left = Unary(depth);
  while (true) {
    const Token& op = Peek();
    int prec = Precedence(op);
    if (prec < min_prec) return left;
    // Text and position are copied before Next() and the right operand's parse move the cursor on.
    std::string o = op.text;
    SourcePos at = op.pos;
    Next();
    CompiledExpr right = Binary(prec + 1, depth + 1);
    left = Combine(std::move(left), std::move(right), o, at);
  }
}

// Appends b's code after a's and then the operator byte, giving postfix. Flags and code are merged
// even when an operand failed, but then the type checks are skipped so an operand's error is not
// reported twice.
CompiledExpr ScriptCompiler::Combine(CompiledExpr a, CompiledExpr b, const std::string& o, SourcePos at) {
  CompiledExpr r;
  r.pos = a.pos;
  r.ok = a.ok && b.ok;
  r.constant = a.constant && b.constant;
  r.real_inside = a.real_inside || b.real_inside;
  r.integer_texts = std::move(a.integer_texts);
  // b's integer-text pieces move by a's code length because b now starts after a: with a 5 bytes
  // long, a piece of b at {0, 3} becomes {5, 3}. This must read a.code.size() before a.code is
  // moved out on the next line.
  for (auto [at_b, len] : b.integer_texts) r.integer_texts.push_back({at_b + a.code.size(), len});
  r.code = std::move(a.code);
  r.code.insert(r.code.end(), b.code.begin(), b.code.end());
  if (!r.ok) return r;
  bool texts = a.type == ValueType::kText || b.type == ValueType::kText;
  // Two texts may be combined; only a text paired with a number is refused here.
  if (texts && a.type != b.type) {
    Error(at, std::string("'") + o + "' cannot mix a text and a number; convert with str(), int() or real()");
    r.ok = false;
    return r;
  }
  // The opcode is looked up by spelling in kBinaryOperators and stays 0 if none matches.
  uint8_t code = 0;
  for (const OperatorSpelling& spelling : kBinaryOperators)
    if (o == spelling.text) code = spelling.op;
  if (texts && o != "+" && o != "==" && o != "!=") {
    Error(at, "'" + o + "' does not work on texts (only +, == and != do)");
    r.ok = false;
    return r;
  }
  PutOp(r.code, code);
  // + of two texts is text; arithmetic is real when either side is real (1 + 2.5 is real, 7 / 2 is
  // integer); comparisons, logic and bitwise operators give integer. real_inside still stays set
  // for a comparison, so 1 < 2.5 is an integer that needs real evaluation.
  if (o == "+" && texts) r.type = ValueType::kText;
  else if (o == "+" || o == "-" || o == "*" || o == "/" || o == "%") {
    r.type = (a.type == ValueType::kReal || b.type == ValueType::kReal) ? ValueType::kReal : ValueType::kInt;
  } else {
    r.type = ValueType::kInt;
  }
  return r;
}

// Handles prefix '-' and '!' by recursion, one depth step per operator, so '- - x' applies two
// negations.
CompiledExpr ScriptCompiler::Unary(int depth) {
  const Token& t = Peek();
  if (IsPunct(t, "-") || IsPunct(t, "!")) {
    bool negate = t.text == "-";
    SourcePos at = t.pos;
    Next();
    // A minus directly before a number is part of the literal.
    if (negate && (Peek().kind == Tok::kInt || Peek().kind == Tok::kReal)) {
      const Token& n = Next();
      CompiledExpr e;
      e.pos = at;
      if (n.kind == Tok::kInt) {
        // The negation is done in unsigned arithmetic so 9223372036854775808, which the lexer lets
        // through for this case, becomes the lowest int64 value without signed overflow.
        PutInt(e.code, int64_t(0 - uint64_t(n.int_value)));
      } else {
        e.type = ValueType::kReal;
        e.real_inside = true;
        PutReal(e.code, -n.real_value);
      }
      return e;
    }
    // Expression reports the nesting error and skips the line.
    if (depth > kMaxNesting) return Expression(depth);
    CompiledExpr e = Unary(depth + 1);
    e.pos = at;
    if (e.ok && e.type == ValueType::kText) {
      Error(at, std::string("'") + (negate ? "-" : "!") + "' needs a number, not a text");
      e.ok = false;
    }
    // '!x' is compiled as x == 0, so it gives 1 for 0 and 0 for anything else, always as an
    // integer.
    if (negate) {
      PutOp(e.code, kOpNegate);
    } else {
      PutInt(e.code, 0);
      PutOp(e.code, kOpEq);
      e.type = ValueType::kInt;
    }
    // The result is no longer a bare variable or element, which ValueOf and Reference check
    // through these fields.
    e.plain_var = e.element_var = -1;
    return e;
  }
  return Primary(depth);
}

CompiledExpr ScriptCompiler::Primary(int depth) {
  const Token& t = Next();
  CompiledExpr e;
  e.pos = t.pos;
  switch (t.kind) {
    case Tok::kInt:
      PutInt(e.code, t.int_value);
      // Only reached without a preceding minus, so the one value above the int64 range that the
      // lexer accepts is reported here.
      if (uint64_t(t.int_value) == 9223372036854775808ull) Error(t.pos, "number is too large");
      return e;
    case Tok::kReal:
      e.type = ValueType::kReal;
      e.real_inside = true;
      PutReal(e.code, t.real_value);
      return e;
    case Tok::kString:
      e.type = ValueType::kText;
      // The limit is on the body as written, escape sequences included.
      if (t.text.size() > size_t(kTextBufferSize - 1)) {
        Error(t.pos, "a text is at most 4095 bytes");
        e.ok = false;
        return e;
      }
      PutText(e.code, t.quote, t.text);
      return e;
    case Tok::kPunct:
      if (t.text == "(") {
        CompiledExpr inner = Expression(depth + 1);
        Expect(")");
        // Parentheses turn a variable into a value, so (x) is not treated as a reference to x.
        inner.plain_var = inner.element_var = -1;
        return inner;
      }
      if (t.text == "&") return OutputReference(t.pos, depth);
      break;
    case Tok::kSystem: {
      const Variable* v = FindSystem(t.text);
      if (!v) {
        std::vector<std::string> names;
        // Compared with their '$' so the suggestion reads as it is written.
        for (const auto& s : SystemValues()) names.push_back("$" + s.name);
        Error(t.pos, "unknown system value '$" + ForDisplay(t.text) + "'" + DidYouMean("$" + t.text, names));
        e.ok = false;
        return e;
      }
      return ValueOf(*v, t.pos, depth);
    }
    case Tok::kIdent: {
      // These three names are taken as conversions before any variable lookup.
      if (t.text == "str" || t.text == "int" || t.text == "real") return Conversion(t, depth);
      const Variable* v = FindVariable(t.text);
      if (!v) {
        Error(t.pos, "unknown variable '" + ForDisplay(t.text) + "'" + DidYouMean(t.text, VariableNames()));
        e.ok = false;
        // Consumes any indices after the unknown name so they do not produce further errors.
        if (IsPunct(Peek(), "[")) SkipIndices(depth);
        return e;
      }
      return ValueOf(*v, t.pos, depth);
    }
    default:
      break;
  }
  Error(t.pos, "expected a value but found " + Describe(t));
  e.ok = false;
  // Next() consumed the line end; stepping back leaves it for the statement parser.
  if (t.kind == Tok::kNewline) --cursor_;  // leave the line end for the statement
  return e;
}

// A variable read as a value: an array needs all its indices.
CompiledExpr ScriptCompiler::ValueOf(const Variable& v, SourcePos at, int depth) {
  // The array check only applies when no '[' followed, since VariableUse itself checks the index
  // count otherwise.
  CompiledExpr e = VariableUse(v, at, depth, true);
  if (e.ok && e.plain_var >= 0 && !v.sizes.empty()) {
    Error(at, "'" + std::string(v.system ? "$" : "") + ForDisplay(v.name) + "' is an array: give its index");
    e.ok = false;
  }
  return e;
}

// Compiled index code is discarded; only the tokens are consumed, and errors inside are still
// reported.
void ScriptCompiler::SkipIndices(int depth) {
  while (Accept("[")) {
    Expression(depth + 1);
    Expect("]");
  }
}

CompiledExpr ScriptCompiler::Conversion(const Token& fn, int depth) {
  CompiledExpr e;
  e.pos = fn.pos;
  if (!Expect("(")) { e.ok = false; return e; }
  CompiledExpr arg = Expression(depth + 1);
  Expect(")");
  e = std::move(arg);
  e.pos = fn.pos;
  e.plain_var = e.element_var = -1;
  if (!e.ok) return e;
  // An integer converted with str() is recorded as one piece covering the whole code, so
  // SettleText can compute it apart if it later joins a text with reals.
  if (fn.text == "str") {
    if (e.type == ValueType::kText) { Error(fn.pos, "str() needs a number"); e.ok = false; }
    PutOp(e.code, kOpToText);
    e.type = ValueType::kText;
    // An integer stays an integer in its text, whatever else the text is made of.
    if (!e.real_inside) e.integer_texts = {{0, e.code.size()}};
  } else {
    if (e.type != ValueType::kText) { Error(fn.pos, fn.text + "() needs a text"); e.ok = false; }
    PutOp(e.code, kOpToNumber);
    // int() and real() emit the same opcode and differ only in static type and real_inside.
    e.type = fn.text == "real" ? ValueType::kReal : ValueType::kInt;
    if (fn.text == "real") e.real_inside = true;
  }
  // A conversion is never constant, so LiteralText never accepts its result.
  e.constant = false;
  return e;
}

// A variable read, with its indices when it is an array element.
CompiledExpr ScriptCompiler::VariableUse(const Variable& v, SourcePos at, int depth, bool need_full_indices) {
  // Without '[' a single variable read is emitted; otherwise kOpArrayOpen, the indices separated
  // by kOpSeparator, and kOpArrayClose. a[1][2] and a[1, 2] both give two indices.
  CompiledExpr e;
  e.pos = at;
  e.constant = false;
  e.type = ValueTypeOf(v.type);
  e.real_inside = v.type == kTypeReal;
  size_t dims = v.sizes.size();
  if (!IsPunct(Peek(), "[")) {
    PutVar(e.code, kOpVariable, v);
    e.plain_var = v.number;
    return e;
  }
  PutVar(e.code, kOpArrayOpen, v);
  size_t count = 0;
  while (Accept("[")) {
    do {
      CompiledExpr index = Expression(depth + 1);
      if (index.ok && index.type == ValueType::kText) {
        Error(index.pos, "an array index must be a number");
        e.ok = false;
      }
      // A separator goes before every index but the first, across bracket groups as well.
      if (count > 0) PutOp(e.code, kOpSeparator);
      e.code.insert(e.code.end(), index.code.begin(), index.code.end());
      e.ok = e.ok && index.ok;
      ++count;
    } while (Accept(","));
    Expect("]");
  }
  PutOp(e.code, kOpArrayClose);
  // With need_full_indices false, any count up to kMaxDimensions passes. With a declared as
  // [3][4], a[1] gives "has 2 dimension(s) but 1 index(es)".
  if (count > size_t(kMaxDimensions)) {
    Error(at, "at most 8 indices");
    e.ok = false;
  } else if (need_full_indices && dims > 0 && count != dims) {
    Error(at, "'" + ForDisplay(v.name) + "' has " + std::to_string(dims) + " dimension(s) but " +
                  std::to_string(count) + " index(es) are given");
    e.ok = false;
  } else if (dims == 0 && need_full_indices) {
    Error(at, "'" + ForDisplay(v.name) + "' is not an array");
    e.ok = false;
  }
  // Recorded even when the indices were wrong, together with the count.
  e.element_var = v.number;
  e.indices = int(count);
  return e;
}

// "&name": an output reference (the engine records the variable without loading it).
CompiledExpr ScriptCompiler::OutputReference(SourcePos at, int depth) {
  // Takes only a name, no indices, so '&a' of an array refers to the whole array. The token after
  // '&' is consumed even when it names no variable.
  CompiledExpr e;
  e.pos = at;
  e.constant = false;
  const Token& t = Next();
  const Variable* v = t.kind == Tok::kSystem ? FindSystem(t.text) : t.kind == Tok::kIdent ? FindVariable(t.text) : nullptr;
  if (!v) {
    Error(t.pos, "'&' must be followed by a variable");
    e.ok = false;
    return e;
  }
  e.type = ValueTypeOf(v->type);
  PutVar(e.code, kOpOutputVar, *v);
  e.plain_var = v->number;
  return e;
}

// Compiles a variable written where a command writes or reads it by reference: a plain
// variable (or a whole array) becomes an output reference, an element keeps its indices.
CompiledExpr ScriptCompiler::Reference(int depth) {
  SourcePos at = Peek().pos;
  if (IsPunct(Peek(), "&")) { Next(); return OutputReference(at, depth); }
  const Token& t = Peek();
  const Variable* v = t.kind == Tok::kSystem ? FindSystem(t.text) : t.kind == Tok::kIdent ? FindVariable(t.text) : nullptr;
  if (!v) {
    // Anything that is not a variable is compiled as an expression to consume it; the message is
    // added only when that expression compiled, so a failed one is not reported twice.
    CompiledExpr e = Expression(depth);
    if (e.ok) Error(at, "expected a variable here");
    e.ok = false;
    return e;
  }
  Next();
  CompiledExpr e = VariableUse(*v, at, depth, true);
  // A plain variable or whole array is replaced by an output reference; an element keeps its read
  // code and indices.
  if (e.plain_var >= 0) {
    e.code.clear();
    PutVar(e.code, kOpOutputVar, *v);
  }
  return e;
}

// Four kinds from type and real_inside: str(1.5) + "x" is text-real, and 1 < 2.5 is integer-typed
// but kExprReal.
uint8_t ScriptCompiler::KindOf(const CompiledExpr& e) const {
  if (e.type == ValueType::kText) return e.real_inside ? kExprTextReal : kExprTextInteger;
  return e.real_inside ? kExprReal : kExprInteger;
}

std::optional<std::string> LiteralText(const CompiledExpr& e) {
  // Only a constant text made of one kOpString instruction passes: a two-byte little-endian length
  // n must equal the code size minus 3.
  if (!e.ok || !e.constant || e.type != ValueType::kText || e.code.size() < 5 || e.code[0] != kOpString) return std::nullopt;
  size_t n = size_t(e.code[1]) | size_t(e.code[2]) << 8;
  if (n + 3 != e.code.size() || n < 2) return std::nullopt;
  // The body skips the byte after the length and drops the last byte; any backslash makes the
  // result nullopt, so escapes are never interpreted here.
  std::string body(e.code.begin() + 4, e.code.end() - 1);
  if (body.find('\\') != std::string::npos) return std::nullopt;
  return body;
}

std::vector<std::string> ScriptCompiler::VariableNames() const {
  std::vector<std::string> names;
  // Locals come before globals; a name in both appears twice.
  for (const auto& [name, index] : locals_) names.push_back(name);
  for (const auto& [name, index] : shared_.globals) names.push_back(name);
  return names;
}

// The statement's next hidden text variable; they are shared by all statements, since each
// is written and read again before the statement's own instruction is done.
const Variable& ScriptCompiler::TextTemp() {
  // The k-th temp of a statement reuses the k-th shared one, so the pool only grows when a
  // statement needs more than any before it.
  size_t k = temps_in_statement_++;
  while (shared_.text_temps.size() <= k) {
    Variable v;
    v.name = "@text" + std::to_string(shared_.text_temps.size() + 1);  // no script can write this name
    v.type = kTypeText;
    v.script = -1;
    PutText(v.init_text, '"', "");
    // When numbers run out the error is reported, but the variable is still added so text_temps
    // keeps one entry per k.
    if (shared_.program.next_variable == 0xFFFF) {
      Error(Peek().pos, "too many variables (at most 64535)");
    } else {
      v.number = shared_.program.next_variable++;
    }
    ++shared_.program.user_variable_count;
    shared_.program.vars.push_back(v);
    shared_.text_temps.push_back(int(shared_.program.vars.size() - 1));
  }
  // The reference points into vars and is valid only until a later call grows the pool.
  return shared_.program.vars[size_t(shared_.text_temps[k])];
}

// The engine computes a whole expression either in integers or in reals, so in a text that
// involves a real, str() of an integer would show "3.000000". Each such piece is computed
// first, in integers, into a hidden text variable, and the text reads that variable instead.
void ScriptCompiler::SettleText(CompiledExpr& e, int line) {
  // Only a text that has real inside and integer pieces needs settling.
  if (!e.ok || e.type != ValueType::kText || !e.real_inside || e.integer_texts.empty()) return;
  std::vector<std::pair<size_t, size_t>> pieces = e.integer_texts;
  // Sorting by offset lets a nested piece be skipped: with pieces {0, 10} and {4, 3}, the first
  // moves 'at' to 10 and the second starts below it.
  std::sort(pieces.begin(), pieces.end());
  std::vector<uint8_t> code;
  size_t at = 0;
  for (auto [offset, length] : pieces) {
    if (offset < at || offset + length > e.code.size()) continue;  // nested inside an earlier piece
    const Variable& temp = TextTemp();
    std::vector<uint8_t> target;
    PutVar(target, kOpVariable, temp);
    // Each piece becomes its own let before the statement's instruction, computed as an integer
    // text into its temp.
    Instr& let = Emit(kCmdLet, line);
    let.args.push_back(CodeArg(0, kExprInteger, target, kAssignSet));
    let.args.push_back(CodeArg(1, kExprTextInteger, {e.code.begin() + long(offset), e.code.begin() + long(offset + length)}));
    // The new code copies the bytes between pieces and reads each temp in place of its piece: A,
    // P, B becomes A, read temp, B.
    code.insert(code.end(), e.code.begin() + long(at), e.code.begin() + long(offset));
    PutVar(code, kOpVariable, temp);
    at = offset + length;
  }
  code.insert(code.end(), e.code.begin() + long(at), e.code.end());
  e.code = std::move(code);
  e.integer_texts.clear();
}

// A call hands its texts over computed in integers, whatever they hold: a text that involves
// a real is computed first, in reals, into a hidden text variable that the call passes on.
void ScriptCompiler::SpillCallText(CompiledExpr& e, int line) {
  if (!e.ok || e.type != ValueType::kText || !e.real_inside) return;
  // Integer pieces are settled first so they keep their integer form inside the real computation.
  SettleText(e, line);
  const Variable& temp = TextTemp();
  std::vector<uint8_t> target;
  PutVar(target, kOpVariable, temp);
  Instr& let = Emit(kCmdLet, line);
  let.args.push_back(CodeArg(0, kExprInteger, target, kAssignSet));
  let.args.push_back(CodeArg(1, kExprTextReal, e.code));
  e.code.clear();
  PutVar(e.code, kOpVariable, temp);
  // The text is now a plain variable read, so KindOf gives it the integer text kind.
  e.real_inside = false;
}

}  // namespace vt::vtcom
