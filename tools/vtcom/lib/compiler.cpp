// Parsing and code generation for the script language (see docs/language.md).
// Expressions are parsed by precedence climbing and emitted straight into postfix tokens with
// their static type; statements are emitted as instructions, with the targets of conditional
// blocks and loops patched when the block closes.
#include "compiler.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "command_table.h"
#include "common/bytes.h"
#include "common/sjis.h"
#include "const_eval.h"
#include "lexer.h"
#include "vm/system_value_table.h"

namespace vt::vtcom {
namespace {

enum class Ty { kInt, kReal, kText };

const char* TyName(Ty t) { return t == Ty::kInt ? "integer" : t == Ty::kReal ? "real" : "text"; }

Ty FromVarType(VariableType t) { return t == kTypeReal ? Ty::kReal : t == kTypeText ? Ty::kText : Ty::kInt; }

// A compiled expression.
struct Ex {
  std::vector<uint8_t> code;
  Ty type = Ty::kInt;
  bool real_inside = false;  // a real value takes part: the engine computes it in reals
  bool constant = true;      // literals and operators only
  int var = -1;              // plain variable reference: its number
  int element_var = -1;      // array element reference: its variable number
  int indices = 0;           // number of indices of an element reference
  SourcePos pos;
  bool ok = true;
};

constexpr int kMaxNesting = 200;  // deeper expressions or blocks are refused, never recursed into

void PutToken(std::vector<uint8_t>& code, uint8_t op, const void* payload, size_t n) {
  code.push_back(op);
  code.push_back(uint8_t(n));
  code.push_back(uint8_t(n >> 8));
  auto* p = static_cast<const uint8_t*>(payload);
  code.insert(code.end(), p, p + n);
}

void PutInt(std::vector<uint8_t>& code, int64_t v) {
  uint8_t b[8];
  if (v >= -128 && v <= 127) {
    b[0] = uint8_t(int8_t(v));
    PutToken(code, kOpPush8, b, 1);
  } else if (v >= -32768 && v <= 32767) {
    StoreU16(b, uint16_t(int16_t(v)));
    PutToken(code, kOpPush16, b, 2);
  } else if (v >= INT32_MIN && v <= INT32_MAX) {
    StoreU32(b, uint32_t(int32_t(v)));
    PutToken(code, kOpPush32, b, 4);
  } else {
    StoreU64(b, uint64_t(v));
    PutToken(code, kOpPush64, b, 8);
  }
}

void PutReal(std::vector<uint8_t>& code, double d) {
  uint8_t b[8];
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  StoreU64(b, bits);
  PutToken(code, kOpPushReal, b, 8);
}

// A text literal: quote, the body with its escapes as written, quote.
void PutText(std::vector<uint8_t>& code, char quote, const std::string& body) {
  std::string payload = std::string(1, quote) + body + std::string(1, quote);
  PutToken(code, kOpString, payload.data(), payload.size());
}

void PutVar(std::vector<uint8_t>& code, uint8_t op, const Variable& v) {
  uint8_t b[3] = {uint8_t(v.type), uint8_t(v.number), uint8_t(v.number >> 8)};
  PutToken(code, op, b, 3);
}

void PutOp(std::vector<uint8_t>& code, uint8_t op) { PutToken(code, op, nullptr, 0); }

// Message text as the body of a double-quoted literal: quotes are escaped, CP932 characters
// are copied whole (their trail byte may look like a quote or a backslash).
std::string QuoteMessageText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t c = uint8_t(text[i]);
    if (IsSjisLead(c) && i + 1 < text.size()) {
      out += text.substr(i, 2);
      ++i;
    } else if (c == '"') {
      out += "\\\"";
    } else {
      out += char(c);
    }
  }
  return out;
}

enum class Construct { kIf, kWhile, kRepeat };

struct Shared {
  Program& program;
  Diagnostics& diag;
  std::map<std::string, int> globals;  // name -> index in program.vars
  std::map<std::string, std::pair<std::string, SourcePos>> label_places;
  struct LabelUse { std::string name, file; SourcePos pos; };
  std::vector<LabelUse> label_uses;
};

class ScriptCompiler {
 public:
  ScriptCompiler(Shared& shared, const SourceFile& src, int script)
      : sh_(shared), src_(src), script_(script) {
    toks_ = Lex(src.text, src.display_name, sh_.diag);
  }

  // Pass 1: every "global" and "local" declaration.
  void CollectDeclarations() {
    for (size_t i = 0; i < toks_.size(); ++i) {
      bool start = i == 0 || toks_[i - 1].kind == Tok::kNewline || IsPunct(toks_[i - 1], "{") ||
                   IsPunct(toks_[i - 1], "}");
      if (start && toks_[i].kind == Tok::kIdent && (toks_[i].text == "global" || toks_[i].text == "local")) {
        pos_ = i;
        ParseDeclaration();
      }
    }
  }

  // Pass 2: statements.
  void CompileBody() {
    out_.name = src_.script_name;
    pos_ = 0;
    while (Peek().kind != Tok::kEof) {
      if (Peek().kind == Tok::kNewline) { ++pos_; continue; }
      if (IsPunct(Peek(), "}")) {
        Error(Peek().pos, "'}' without a matching '{'");
        ++pos_;
        continue;
      }
      Statement(0);
    }
    // Running past the last instruction ends the engine instead of leaving the stream.
    Emit(kCmdEndEngine, Peek().pos.line);
    for (auto& [name, ret] : trampolines_) {
      sh_.program.labels.push_back({name, Here(), uint16_t(script_), 0, 0});
      out_.instrs.push_back(std::move(ret));
    }
    sh_.program.scripts[script_] = std::move(out_);
  }

 private:
  // ---- tokens --------------------------------------------------------------------------
  const Token& Peek(size_t ahead = 0) const {
    size_t i = std::min(pos_ + ahead, toks_.size() - 1);
    return toks_[i];
  }
  const Token& Next() {
    const Token& t = Peek();
    if (pos_ < toks_.size() - 1) ++pos_;
    return t;
  }
  static bool IsPunct(const Token& t, const char* p) { return t.kind == Tok::kPunct && t.text == p; }
  static bool IsWord(const Token& t, const char* w) { return t.kind == Tok::kIdent && t.text == w; }
  bool Accept(const char* p) {
    if (IsPunct(Peek(), p)) { Next(); return true; }
    return false;
  }
  bool Expect(const char* p) {
    if (Accept(p)) return true;
    Error(Peek().pos, std::string("expected '") + p + "' but found " + Describe(Peek()));
    return false;
  }
  std::string Describe(const Token& t) const {
    switch (t.kind) {
      case Tok::kNewline: return "the end of the line";
      case Tok::kEof: return "the end of the file";
      case Tok::kString: return "a text";
      case Tok::kMessage: return "a message line";
      default: return "'" + ForDisplay(t.text) + "'";
    }
  }
  void Error(SourcePos p, const std::string& msg) { sh_.diag.Error(src_.display_name, p, msg); }
  void SkipLine() {
    while (Peek().kind != Tok::kNewline && Peek().kind != Tok::kEof) Next();
  }
  void EndOfStatement() {
    if (Peek().kind == Tok::kNewline) { Next(); return; }
    if (Peek().kind == Tok::kEof || IsPunct(Peek(), "}")) return;
    Error(Peek().pos, "unexpected " + Describe(Peek()) + " after the statement");
    SkipLine();
  }

  // ---- names ---------------------------------------------------------------------------
  const Variable* FindVariable(const std::string& name) const {
    auto it = locals_.find(name);
    if (it != locals_.end()) return &sh_.program.vars[it->second];
    auto g = sh_.globals.find(name);
    if (g != sh_.globals.end()) return &sh_.program.vars[g->second];
    return nullptr;
  }
  const Variable* FindSystem(const std::string& name) const {
    for (const auto& v : sh_.program.vars) {
      if (v.system && v.name == name) return &v;
    }
    return nullptr;
  }

  static bool IsKeyword(const std::string& w) {
    static const char* const kWords[] = {"global", "local", "int", "real", "text", "label", "goto", "call",
                                         "return", "if", "elif", "else", "while", "repeat", "loop", "break",
                                         "continue", "dim", "str", "num", "int_of", "real_of"};
    for (const char* k : kWords) if (w == k) return true;
    return false;
  }

  // ---- declarations --------------------------------------------------------------------
  void ParseDeclaration() {
    const Token& scope = Next();
    bool global = scope.text == "global";
    const Token& type_tok = Next();
    VariableType type;
    if (IsWord(type_tok, "int")) type = kTypeInt;
    else if (IsWord(type_tok, "real")) type = kTypeReal;
    else if (IsWord(type_tok, "text")) type = kTypeText;
    else {
      Error(type_tok.pos, "expected a type (int, real or text) but found " + Describe(type_tok));
      SkipLine();
      return;
    }
    const Token& name = Next();
    if (name.kind != Tok::kIdent || IsKeyword(name.text)) {
      Error(name.pos, "expected a variable name but found " + Describe(name));
      SkipLine();
      return;
    }
    Variable v;
    v.name = name.text;
    v.type = type;
    v.script = global ? -1 : script_;
    while (Accept("[")) {
      Ex size = Expression(0);
      Expect("]");
      auto value = size.ok && size.constant && size.type == Ty::kInt ? ConstInt(size.code, false) : std::nullopt;
      if (!value || *value < 1 || *value > 4000000) {
        Error(size.pos, "a dimension size must be a constant integer from 1 to 4000000");
      } else {
        v.sizes.push_back(int32_t(*value));
      }
    }
    if (v.sizes.size() > size_t(kMaxDimensions)) Error(name.pos, "a variable has at most 8 dimensions");
    int64_t count = 1;
    for (int32_t s : v.sizes) count = std::min<int64_t>(count * s, 4000001);
    if (count > 4000000) Error(name.pos, "a variable holds at most 4000000 elements");
    if (Accept("=")) {
      Ex init = Expression(0);
      if (init.ok) {
        if (type == kTypeText) {
          if (init.code.size() > 0xFFFF) Error(init.pos, "the initial text's code is too long");
          if (init.type != Ty::kText) Error(init.pos, "the initial value of a text variable must be a text");
          else if (!init.constant) Error(init.pos, "an initial value must be a constant");
          v.init_text = init.code;
        } else if (init.type == Ty::kText || !init.constant) {
          Error(init.pos, "the initial value must be a constant number");
        } else if (type == kTypeInt) {
          v.init_int = ConstInt(init.code, init.real_inside).value_or(0);
        } else {
          v.init_real = ConstReal(init.code).value_or(0);
        }
      }
    } else if (type == kTypeText) {
      PutText(v.init_text, '"', "");
    }
    if (global ? sh_.globals.count(v.name) : locals_.count(v.name)) {
      Error(name.pos, "'" + ForDisplay(v.name) + "' is declared twice");
    } else if (sh_.program.next_variable == 0xFFFF) {
      Error(name.pos, "too many variables (at most 64535)");
    } else {
      v.number = sh_.program.next_variable++;
      ++sh_.program.user_variable_count;
      sh_.program.vars.push_back(v);
      (global ? sh_.globals : locals_)[v.name] = int(sh_.program.vars.size() - 1);
    }
    EndOfStatement();
  }

  // ---- expressions ---------------------------------------------------------------------
  static int Precedence(const Token& t) {
    if (t.kind != Tok::kPunct) return -1;
    static const std::pair<const char*, int> kTable[] = {
        {"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4}, {"&", 5}, {"==", 6}, {"!=", 6}, {"<", 7}, {">", 7},
        {"<=", 7}, {">=", 7}, {"+", 8}, {"-", 8}, {"*", 9}, {"/", 9}, {"%", 9}};
    for (auto& [p, prec] : kTable) if (t.text == p) return prec;
    return -1;
  }

  Ex Expression(int depth) {
    if (depth > kMaxNesting) {
      Ex e;
      e.ok = false;
      e.pos = Peek().pos;
      Error(e.pos, "the expression is nested too deeply");
      SkipLine();
      return e;
    }
    return Binary(1, depth);
  }

  Ex Binary(int min_prec, int depth) {
    Ex left = Unary(depth);
    while (true) {
      const Token& op = Peek();
      int prec = Precedence(op);
      if (prec < min_prec) return left;
      std::string o = op.text;
      SourcePos at = op.pos;
      Next();
      Ex right = Binary(prec + 1, depth + 1);
      left = Combine(std::move(left), std::move(right), o, at);
    }
  }

  Ex Combine(Ex a, Ex b, const std::string& o, SourcePos at) {
    Ex r;
    r.pos = a.pos;
    r.ok = a.ok && b.ok;
    r.constant = a.constant && b.constant;
    r.real_inside = a.real_inside || b.real_inside;
    r.code = std::move(a.code);
    r.code.insert(r.code.end(), b.code.begin(), b.code.end());
    if (!r.ok) return r;
    bool texts = a.type == Ty::kText || b.type == Ty::kText;
    if (texts && a.type != b.type) {
      Error(at, std::string("'") + o + "' cannot mix a text and a number; convert with str(), int() or real()");
      r.ok = false;
      return r;
    }
    static const std::pair<const char*, uint8_t> kOps[] = {
        {"||", kOpLogicOr}, {"&&", kOpLogicAnd}, {"|", kOpBitOr}, {"^", kOpBitXor}, {"&", kOpBitAnd},
        {"==", kOpEq}, {"!=", kOpNe}, {"<", kOpLt}, {">", kOpGt}, {"<=", kOpLe}, {">=", kOpGe},
        {"+", kOpAdd}, {"-", kOpSub}, {"*", kOpMul}, {"/", kOpDiv}, {"%", kOpMod}};
    uint8_t code = 0;
    for (auto& [p, c] : kOps) if (o == p) code = c;
    if (texts && o != "+" && o != "==" && o != "!=") {
      Error(at, "'" + o + "' does not work on texts (only +, == and != do)");
      r.ok = false;
      return r;
    }
    PutOp(r.code, code);
    if (o == "+" && texts) r.type = Ty::kText;
    else if (o == "+" || o == "-" || o == "*" || o == "/" || o == "%") {
      r.type = (a.type == Ty::kReal || b.type == Ty::kReal) ? Ty::kReal : Ty::kInt;
    } else {
      r.type = Ty::kInt;
    }
    return r;
  }

  Ex Unary(int depth) {
    const Token& t = Peek();
    if (IsPunct(t, "-") || IsPunct(t, "!")) {
      bool negate = t.text == "-";
      SourcePos at = t.pos;
      Next();
      // A minus directly before a number is part of the literal.
      if (negate && (Peek().kind == Tok::kInt || Peek().kind == Tok::kReal)) {
        const Token& n = Next();
        Ex e;
        e.pos = at;
        if (n.kind == Tok::kInt) {
          PutInt(e.code, int64_t(0 - uint64_t(n.int_value)));
        } else {
          e.type = Ty::kReal;
          e.real_inside = true;
          PutReal(e.code, -n.real_value);
        }
        return Postfix(std::move(e));
      }
      if (depth > kMaxNesting) return Expression(depth);
      Ex e = Unary(depth + 1);
      e.pos = at;
      if (e.ok && e.type == Ty::kText) {
        Error(at, std::string("'") + (negate ? "-" : "!") + "' needs a number, not a text");
        e.ok = false;
      }
      if (negate) {
        PutOp(e.code, kOpNegate);
      } else {
        PutInt(e.code, 0);
        PutOp(e.code, kOpEq);
        e.type = Ty::kInt;
      }
      e.var = e.element_var = -1;
      return e;
    }
    return Postfix(Primary(depth));
  }

  Ex Postfix(Ex e) { return e; }

  Ex Primary(int depth) {
    const Token& t = Next();
    Ex e;
    e.pos = t.pos;
    switch (t.kind) {
      case Tok::kInt:
        PutInt(e.code, t.int_value);
        if (uint64_t(t.int_value) == 9223372036854775808ull) Error(t.pos, "number is too large");
        return e;
      case Tok::kReal:
        e.type = Ty::kReal;
        e.real_inside = true;
        PutReal(e.code, t.real_value);
        return e;
      case Tok::kString:
        e.type = Ty::kText;
        if (t.text.size() > size_t(kTextBufferSize - 1)) {
          Error(t.pos, "a text is at most 4095 bytes");
          e.ok = false;
          return e;
        }
        PutText(e.code, t.quote, t.text);
        return e;
      case Tok::kPunct:
        if (t.text == "(") {
          Ex inner = Expression(depth + 1);
          Expect(")");
          inner.var = inner.element_var = -1;
          return inner;
        }
        if (t.text == "&") return OutputReference(t.pos, depth);
        break;
      case Tok::kSystem: {
        const Variable* v = FindSystem(t.text);
        if (!v) {
          Error(t.pos, "unknown system value '$" + ForDisplay(t.text) + "'");
          e.ok = false;
          return e;
        }
        return ValueOf(*v, t.pos, depth);
      }
      case Tok::kIdent: {
        if (t.text == "str" || t.text == "int" || t.text == "real") return Conversion(t, depth);
        const Variable* v = FindVariable(t.text);
        if (!v) {
          Error(t.pos, "unknown variable '" + ForDisplay(t.text) + "'");
          e.ok = false;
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
    if (t.kind == Tok::kNewline) --pos_;  // leave the line end for the statement
    return e;
  }

  // A variable read as a value: an array needs all its indices.
  Ex ValueOf(const Variable& v, SourcePos at, int depth) {
    Ex e = VariableUse(v, at, depth, true);
    if (e.ok && e.var >= 0 && !v.sizes.empty()) {
      Error(at, "'" + std::string(v.system ? "$" : "") + ForDisplay(v.name) + "' is an array: give its index");
      e.ok = false;
    }
    return e;
  }

  void SkipIndices(int depth) {
    while (Accept("[")) {
      Expression(depth + 1);
      Expect("]");
    }
  }

  Ex Conversion(const Token& fn, int depth) {
    Ex e;
    e.pos = fn.pos;
    if (!Expect("(")) { e.ok = false; return e; }
    Ex arg = Expression(depth + 1);
    Expect(")");
    e = std::move(arg);
    e.pos = fn.pos;
    e.var = e.element_var = -1;
    if (!e.ok) return e;
    if (fn.text == "str") {
      if (e.type == Ty::kText) { Error(fn.pos, "str() needs a number"); e.ok = false; }
      PutOp(e.code, kOpToText);
      e.type = Ty::kText;
    } else {
      if (e.type != Ty::kText) { Error(fn.pos, fn.text + "() needs a text"); e.ok = false; }
      PutOp(e.code, kOpToNumber);
      e.type = fn.text == "real" ? Ty::kReal : Ty::kInt;
      if (fn.text == "real") e.real_inside = true;
    }
    e.constant = false;
    return e;
  }

  // A variable read, with its indices when it is an array element.
  Ex VariableUse(const Variable& v, SourcePos at, int depth, bool need_full_indices) {
    Ex e;
    e.pos = at;
    e.constant = false;
    e.type = FromVarType(v.type);
    e.real_inside = v.type == kTypeReal;
    size_t dims = v.sizes.size();
    if (!IsPunct(Peek(), "[")) {
      PutVar(e.code, kOpVariable, v);
      e.var = v.number;
      return e;
    }
    PutVar(e.code, kOpArrayOpen, v);
    size_t count = 0;
    while (Accept("[")) {
      do {
        Ex index = Expression(depth + 1);
        if (index.ok && index.type == Ty::kText) {
          Error(index.pos, "an array index must be a number");
          e.ok = false;
        }
        if (count > 0) PutOp(e.code, kOpSeparator);
        e.code.insert(e.code.end(), index.code.begin(), index.code.end());
        e.ok = e.ok && index.ok;
        ++count;
      } while (Accept(","));
      Expect("]");
    }
    PutOp(e.code, kOpArrayClose);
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
    e.element_var = v.number;
    e.indices = int(count);
    return e;
  }

  // "&name": an output reference (the engine records the variable without loading it).
  Ex OutputReference(SourcePos at, int depth) {
    Ex e;
    e.pos = at;
    e.constant = false;
    const Token& t = Next();
    const Variable* v = t.kind == Tok::kSystem ? FindSystem(t.text) : t.kind == Tok::kIdent ? FindVariable(t.text) : nullptr;
    if (!v) {
      Error(t.pos, "'&' must be followed by a variable");
      e.ok = false;
      return e;
    }
    e.type = FromVarType(v->type);
    PutVar(e.code, kOpOutputVar, *v);
    e.var = v->number;
    return e;
  }

  // Compiles a variable written where a command writes or reads it by reference: a plain
  // variable (or a whole array) becomes an output reference, an element keeps its indices.
  Ex Reference(int depth) {
    SourcePos at = Peek().pos;
    if (IsPunct(Peek(), "&")) { Next(); return OutputReference(at, depth); }
    const Token& t = Peek();
    const Variable* v = t.kind == Tok::kSystem ? FindSystem(t.text) : t.kind == Tok::kIdent ? FindVariable(t.text) : nullptr;
    if (!v) {
      Ex e = Expression(depth);
      if (e.ok) Error(at, "expected a variable here");
      e.ok = false;
      return e;
    }
    Next();
    Ex e = VariableUse(*v, at, depth, true);
    if (e.var >= 0) {
      e.code.clear();
      PutVar(e.code, kOpOutputVar, *v);
    }
    return e;
  }

  uint8_t KindOf(const Ex& e) const {
    if (e.type == Ty::kText) return e.real_inside ? kExprTextReal : kExprTextInteger;
    return e.real_inside ? kExprReal : kExprInteger;
  }

  // ---- instructions --------------------------------------------------------------------
  Instr& Emit(uint8_t command, int line) {
    out_.instrs.push_back({command, {}, line});
    return out_.instrs.back();
  }
  uint32_t Here() const { return uint32_t(out_.instrs.size()); }
  static ArgOut CodeArg(uint8_t id, uint8_t kind, std::vector<uint8_t> code, uint8_t extra = 0) {
    ArgOut a;
    a.id = id;
    a.kind = kind;
    a.extra = extra;
    a.code = std::move(code);
    return a;
  }
  static ArgOut TargetArg(uint8_t id) {
    ArgOut a;
    a.id = id;
    a.is_target = true;
    return a;
  }
  uint8_t BlockDepth() const {
    int n = 0;
    for (auto c : constructs_) n += c != Construct::kRepeat;
    return uint8_t(n);
  }
  uint8_t LoopDepth() const {
    int n = 0;
    for (auto c : constructs_) n += c == Construct::kRepeat;
    return uint8_t(n);
  }

  // The engine keeps at most 63 open blocks and 63 open loops per thread.
  void CheckEngineNesting(SourcePos at, Construct c) {
    if (c == Construct::kRepeat ? LoopDepth() >= 63 : BlockDepth() >= 63) {
      Error(at, c == Construct::kRepeat ? "more than 63 nested loops" : "more than 63 nested blocks");
    }
  }

  // ---- statements ----------------------------------------------------------------------
  void Block(int depth) {
    if (!Expect("{")) { SkipLine(); return; }
    while (true) {
      const Token& t = Peek();
      if (t.kind == Tok::kNewline) { Next(); continue; }
      if (t.kind == Tok::kEof) { Error(t.pos, "the block is not closed with '}'"); return; }
      if (IsPunct(t, "}")) { Next(); return; }
      Statement(depth + 1);
    }
  }

  void Statement(int depth) {
    const Token& t = Peek();
    int line = t.pos.line;
    if (depth > kMaxNesting) {
      Error(t.pos, "blocks are nested too deeply");
      SkipLine();
      if (Peek().kind == Tok::kNewline) Next();
      return;
    }
    if (t.kind == Tok::kMessage) { Message(); return; }
    if (t.kind == Tok::kSystem) { Assignment(line); return; }
    if (t.kind != Tok::kIdent) {
      Error(t.pos, "expected a statement but found " + Describe(t));
      SkipLine();
      return;
    }
    const std::string& w = t.text;
    if (w == "global" || w == "local") { SkipLine(); EndOfStatement(); return; }
    if (w == "label") { Label(); return; }
    if (w == "goto") { Goto(line); return; }
    if (w == "call") { Call(line); return; }
    if (w == "return") { Return(line); return; }
    if (w == "if") { If(depth, line); return; }
    if (w == "while") { While(depth, line); return; }
    if (w == "repeat" || w == "loop") { Repeat(depth, line); return; }
    if (w == "break" || w == "continue") { BreakContinue(line); return; }
    if (w == "dim") { Dim(line); return; }
    if (w == "elif" || w == "else") {
      Error(t.pos, "'" + w + "' without an 'if'");
      SkipLine();
      return;
    }
    const Token& after = Peek(1);
    bool assign = after.kind == Tok::kPunct &&
                  (after.text == "=" || after.text == "[" || (after.text.size() == 2 && after.text[1] == '=' &&
                                                              after.text != "==" && after.text != "!=" &&
                                                              after.text != "<=" && after.text != ">="));
    if (assign && FindVariable(w)) { Assignment(line); return; }
    if (const CommandSpec* cmd = FindCommand(w); cmd && cmd->use == CommandUse::kStatement) {
      Command(*cmd, line);
      return;
    }
    if (assign) {
      Error(t.pos, "unknown variable '" + ForDisplay(w) + "'");
    } else if (FindCommand(w)) {
      Error(t.pos, "'" + ForDisplay(w) + "' is written with the language's own statement (see docs/language.md)");
    } else {
      Error(t.pos, "unknown command '" + ForDisplay(w) + "'");
    }
    SkipLine();
  }

  void Label() {
    Next();
    const Token& name = Next();
    if (name.kind != Tok::kIdent) {
      Error(name.pos, "expected a label name but found " + Describe(name));
      SkipLine();
      return;
    }
    if (name.text.size() > 255) {
      Error(name.pos, "a label name is at most 255 bytes");
    } else if (auto it = sh_.label_places.find(name.text); it != sh_.label_places.end()) {
      Error(name.pos, "label '" + ForDisplay(name.text) + "' is already defined at " + it->second.first + ":" +
                          std::to_string(it->second.second.line));
    } else {
      sh_.label_places[name.text] = {src_.display_name, name.pos};
      sh_.program.labels.push_back({name.text, Here(), uint16_t(script_), BlockDepth(), LoopDepth()});
    }
    EndOfStatement();
  }

  // The label of goto and call: a name, or a text expression in parentheses.
  std::optional<Ex> LabelOperand(int depth) {
    const Token& t = Peek();
    if (t.kind == Tok::kIdent) {
      Next();
      Ex e;
      e.pos = t.pos;
      e.type = Ty::kText;
      PutText(e.code, '"', t.text);
      sh_.label_uses.push_back({t.text, src_.display_name, t.pos});
      return e;
    }
    if (IsPunct(t, "(")) {
      Next();
      Ex e = Expression(depth + 1);
      Expect(")");
      if (e.ok && e.type != Ty::kText) {
        Error(e.pos, "a computed label must be a text");
        e.ok = false;
      }
      return e;
    }
    Error(t.pos, "expected a label name or a text in parentheses but found " + Describe(t));
    SkipLine();
    return std::nullopt;
  }

  void Goto(int line) {
    Next();
    auto label = LabelOperand(0);
    if (!label) return;
    Emit(kCmdJump, line).args.push_back(CodeArg(0, KindOf(*label), label->code));
    EndOfStatement();
  }

  void Call(int line) {
    Next();
    auto label = LabelOperand(0);
    if (!label) return;
    Instr in{kCmdCall, {}, line};
    in.args.push_back(CodeArg(kCallLabelArg, KindOf(*label), label->code));
    if (Accept("(")) {
      if (!IsPunct(Peek(), ")")) ValueList(in, kCallIntArg, kCallRealArg, kCallTextArg, "a call passes");
      Expect(")");
    }
    out_.instrs.push_back(std::move(in));
    EndOfStatement();
  }

  // Up to ten comma-separated values of a call or a return; each goes to the argument id of its
  // type's range (integers, reals, texts) at its position.
  void ValueList(Instr& in, int int_base, int real_base, int text_base, const char* what) {
    int index = 0;
    do {
      Ex v = Expression(0);
      ++index;
      if (index > 10) {
        if (index == 11) Error(v.pos, std::string(what) + " at most 10 values");
        continue;
      }
      if (v.type == Ty::kInt) in.args.push_back(CodeArg(uint8_t(int_base + index - 1), KindOf(v), v.code));
      else if (v.type == Ty::kReal) in.args.push_back(CodeArg(uint8_t(real_base + index - 1), kExprReal, v.code));
      else in.args.push_back(CodeArg(uint8_t(text_base + index - 1), KindOf(v), v.code));
    } while (Accept(","));
  }

  void Return(int line) {
    Next();
    Instr in{kCmdReturn, {}, line};
    if (Peek().kind != Tok::kNewline && Peek().kind != Tok::kEof && !IsPunct(Peek(), "}")) {
      ValueList(in, kReturnIntArg, kReturnRealArg, kReturnTextArg, "return gives");
    }
    if (constructs_.empty()) {
      out_.instrs.push_back(std::move(in));
    } else {
      // RETURN leaves the block and loop depths as they are, so a return from inside blocks
      // jumps first to a copy of itself at the top level: the jump sets the depths the
      // subroutine was entered with.
      std::string name = "@return " + std::to_string(script_) + ":" + std::to_string(trampolines_.size());
      std::vector<uint8_t> label;
      PutText(label, '"', name);
      Emit(kCmdJump, line).args.push_back(CodeArg(0, kExprTextInteger, label));
      trampolines_.push_back({name, std::move(in)});
    }
    EndOfStatement();
  }

  Ex Condition() {
    Ex c = Expression(0);
    if (c.ok && c.type == Ty::kText) {
      Error(c.pos, "a condition must be a number (compare texts with == or !=)");
      c.ok = false;
    }
    return c;
  }

  // Skips line ends when the next word continues an if chain.
  bool PeekChain(const char* word) {
    size_t k = 0;
    while (Peek(k).kind == Tok::kNewline) ++k;
    if (IsWord(Peek(k), word)) {
      pos_ += k;
      return true;
    }
    return false;
  }

  // Reads a condition and emits the IF that opens an if or a while: record 0 the condition,
  // records 1 and 2 the else and end targets filled in later. Returns the IF's index.
  uint32_t OpenConditional(int line, Construct construct) {
    Ex cond = Condition();
    uint32_t head = Here();
    Instr& in = Emit(kCmdIf, line);
    in.args.push_back(CodeArg(0, KindOf(cond), cond.code));
    in.args.push_back(TargetArg(1));
    in.args.push_back(TargetArg(2));
    CheckEngineNesting(cond.pos, construct);
    constructs_.push_back(construct);
    return head;
  }

  void If(int depth, int line) {
    Next();
    uint32_t head = OpenConditional(line, Construct::kIf);
    Block(depth);
    // Where the previous branch's "false" target lives: IF record 1, then each ELSE record 1.
    uint32_t pending = head;
    while (true) {
      if (PeekChain("elif") || (PeekChain("else") && IsWord(Peek(1), "if"))) {
        int l = Peek().pos.line;
        if (IsWord(Next(), "else")) Next();
        Emit(kCmdElseJump, l);
        Ex c = Condition();
        out_.instrs[pending].args[1].target = Here();
        pending = Here();
        Instr& e = Emit(kCmdElse, l);
        e.args.push_back(CodeArg(0, KindOf(c), c.code));
        e.args.push_back(TargetArg(1));
        Block(depth);
        continue;
      }
      if (PeekChain("else")) {
        int l = Next().pos.line;
        Emit(kCmdElseJump, l);
        out_.instrs[pending].args[1].target = Here();
        Emit(kCmdElse, l);
        Block(depth);
      }
      break;
    }
    constructs_.pop_back();
    out_.instrs[head].args[2].target = Here();
    Emit(kCmdEnd, Peek().pos.line);
    EndOfStatement();
  }

  void While(int depth, int line) {
    Next();
    uint32_t head = OpenConditional(line, Construct::kWhile);
    Block(depth);
    constructs_.pop_back();
    Emit(kCmdContinue, line);  // back to the IF, which tests the condition again
    out_.instrs[head].args[2].target = Here();
    Emit(kCmdEnd, line);
    EndOfStatement();
  }

  void Repeat(int depth, int line) {
    bool endless = Next().text == "loop";
    std::vector<uint8_t> count;
    uint8_t kind = kExprInteger;
    if (endless) {
      PutInt(count, -1);
    } else {
      Ex c = Condition();
      count = c.code;
      kind = KindOf(c);
    }
    uint32_t head = Here();
    Instr& in = Emit(kCmdLoop, line);
    in.args.push_back(CodeArg(0, kind, count));
    in.args.push_back(TargetArg(1));
    CheckEngineNesting(Peek().pos, Construct::kRepeat);
    constructs_.push_back(Construct::kRepeat);
    Block(depth);
    constructs_.pop_back();
    out_.instrs[head].args[1].target = Here();
    Emit(kCmdLoopEnd, line);
    EndOfStatement();
  }

  // break/continue [k]: leave or restart the k-th innermost loop (while, repeat or loop).
  void BreakContinue(int line) {
    const Token& word = Next();
    bool is_break = word.text == "break";
    int64_t k = 1;
    if (Peek().kind == Tok::kInt) {
      k = Next().int_value;
      if (k < 1) { Error(word.pos, "the count must be 1 or more"); k = 1; }
    }
    int64_t seen = 0;
    int blocks = 0, loops = 0;
    std::optional<Construct> target;
    for (auto it = constructs_.rbegin(); it != constructs_.rend(); ++it) {
      if (*it == Construct::kRepeat) ++loops; else ++blocks;
      if (*it != Construct::kIf && ++seen == k) { target = *it; break; }
    }
    if (!target) {
      Error(word.pos, "'" + word.text + "' " + (k == 1 ? "outside a loop" : "names more loops than are open"));
      EndOfStatement();
      return;
    }
    uint8_t cmd;
    int count;
    if (*target == Construct::kWhile) {
      cmd = is_break ? kCmdBreak : kCmdContinue;
      count = blocks;
    } else {
      cmd = is_break ? kCmdLoopBreak : kCmdLoopContinue;
      count = loops;
    }
    Instr& in = Emit(cmd, line);
    if (count != 1) {
      std::vector<uint8_t> code;
      PutInt(code, count);
      in.args.push_back(CodeArg(0, kExprInteger, code));
    }
    EndOfStatement();
  }

  void Dim(int line) {
    Next();
    const Token& name = Next();
    const Variable* v = name.kind == Tok::kIdent ? FindVariable(name.text) : nullptr;
    if (!v) {
      Error(name.pos, "dim needs a declared variable");
      SkipLine();
      return;
    }
    Ex target = VariableUse(*v, name.pos, 0, false);
    if (target.ok && target.indices != int(v->sizes.size())) {
      Error(name.pos, "'" + ForDisplay(v->name) + "' is declared with " + std::to_string(v->sizes.size()) +
                          " dimension(s); dim must give as many sizes");
    }
    uint8_t cmd = v->type == kTypeInt ? kCmdDimInt : v->type == kTypeReal ? kCmdDimReal : kCmdDimStr;
    Ex init;
    if (Accept("=")) {
      init = Expression(0);
      if (init.ok && (init.type == Ty::kText) != (v->type == kTypeText)) {
        Error(init.pos, std::string("the initial value must be ") + (v->type == kTypeText ? "a text" : "a number"));
      }
    } else if (v->type == kTypeText) {
      init.type = Ty::kText;
      PutText(init.code, '"', "");
    } else {
      PutInt(init.code, 0);
    }
    Instr& in = Emit(cmd, line);
    in.args.push_back(CodeArg(0, kExprInteger, target.code));
    uint8_t kind = KindOf(init);
    if (v->type == kTypeReal && init.type != Ty::kText) kind = kExprReal;
    in.args.push_back(CodeArg(1, kind, init.code));
    EndOfStatement();
  }

  void Assignment(int line) {
    const Token& t = Next();
    const Variable* v = t.kind == Tok::kSystem ? FindSystem(t.text) : FindVariable(t.text);
    if (!v) {
      Error(t.pos, std::string("unknown ") + (t.kind == Tok::kSystem ? "system value '$" : "variable '") +
                       ForDisplay(t.text) + "'");
      SkipLine();
      return;
    }
    Ex target = VariableUse(*v, t.pos, 0, true);
    if (target.ok && target.var >= 0 && !v->sizes.empty()) {
      Error(t.pos, "'" + ForDisplay(v->name) + "' is an array: assign to one element");
      target.ok = false;
    }
    const Token& op = Next();
    static const std::pair<const char*, uint8_t> kAssignOps[] = {
        {"=", kAssignSet}, {"+=", kAssignAdd}, {"-=", kAssignSub}, {"*=", kAssignMul}, {"/=", kAssignDiv},
        {"%=", kAssignMod}, {"&=", kAssignAnd}, {"|=", kAssignOr}, {"^=", kAssignXor}};
    int code = -1;
    for (auto& [p, c] : kAssignOps) if (op.kind == Tok::kPunct && op.text == p) code = c;
    if (code < 0) {
      Error(op.pos, "expected an assignment ('=', '+=', ...) but found " + Describe(op));
      SkipLine();
      return;
    }
    Ex value = Expression(0);
    Ty tt = FromVarType(v->type);
    if (value.ok && target.ok) {
      if ((tt == Ty::kText) != (value.type == Ty::kText)) {
        Error(value.pos, std::string("cannot assign ") + (value.type == Ty::kText ? "a text" : "a number") + " to the " +
                             TyName(tt) + " variable '" + ForDisplay(v->name) + "'; convert with str(), int() or real()");
      } else if (tt == Ty::kText && code != kAssignSet && code != kAssignAdd) {
        Error(op.pos, "a text variable takes only '=' and '+='");
      }
    }
    Instr& in = Emit(kCmdLet, line);
    in.args.push_back(CodeArg(0, kExprInteger, target.code, uint8_t(code)));
    in.args.push_back(CodeArg(1, KindOf(value), value.code));
    EndOfStatement();
  }

  void Command(const CommandSpec& cmd, int line) {
    Next();
    Instr in{cmd.number, {}, line};
    std::vector<bool> given(cmd.args.size(), false);
    if (Peek().kind != Tok::kNewline && Peek().kind != Tok::kEof && !IsPunct(Peek(), "}")) {
      do {
        const Token& name = Next();
        if (name.kind != Tok::kIdent) {
          Error(name.pos, "expected an argument name of '" + cmd.name + "' but found " + Describe(name));
          SkipLine();
          break;
        }
        const ArgSpec* arg = FindArg(cmd, name.text);
        if (!arg || arg->role == ArgRole::kTarget) {
          Error(name.pos, "'" + cmd.name + "' has no argument '" + ForDisplay(name.text) + "'");
          while (Peek().kind != Tok::kNewline && Peek().kind != Tok::kEof && !IsPunct(Peek(), ",")) Next();
          continue;
        }
        if (given[arg->id]) Error(name.pos, "argument '" + arg->name + "' is given twice");
        given[arg->id] = true;
        uint8_t extra = 0;
        static const std::pair<const char*, uint8_t> kValueOps[] = {
            {":", kValueSet}, {"+=", kValueAdd}, {"-=", kValueSub}, {"*=", kValueMul}, {"/=", kValueDiv}};
        int op = -1;
        for (auto& [p, c] : kValueOps) if (IsPunct(Peek(), p)) op = c;
        if (op < 0) {
          // A bare argument name gives the value 1 (selectors and switches).
          if (arg->role != ArgRole::kValue || arg->kind != kArgNumeric) {
            Error(name.pos, "argument '" + arg->name + "' needs a value ('" + arg->name + ": ...')");
          }
          std::vector<uint8_t> one;
          PutInt(one, 1);
          in.args.push_back(CodeArg(arg->id, kExprInteger, one));
          continue;
        }
        Next();
        extra = uint8_t(op);
        Ex value;
        if (arg->role == ArgRole::kOutput || arg->role == ArgRole::kVariable) {
          value = Reference(0);
          in.args.push_back(CodeArg(arg->id, kExprInteger, value.code, extra));
          continue;
        }
        value = Expression(0);
        if (value.ok) {
          bool want_text = arg->kind == kArgText;
          bool any = arg->role == ArgRole::kAnyValue;
          if (!any && want_text != (value.type == Ty::kText)) {
            Error(value.pos, "argument '" + arg->name + "' of '" + cmd.name + "' needs " +
                                 (want_text ? "a text" : "a number"));
          }
        }
        uint8_t kind = arg->role == ArgRole::kReal ? uint8_t(kExprReal) : KindOf(value);
        in.args.push_back(CodeArg(arg->id, kind, value.code, extra));
      } while (Accept(","));
    }
    out_.instrs.push_back(std::move(in));
    EndOfStatement();
  }

  // "> text {value} text": the text command for each piece of text, the value command for each
  // embedded value, then the message end.
  void Message() {
    const Token& t = Next();
    int line = t.pos.line;
    const std::string& s = t.text;
    std::string text;
    auto flush = [&]() {
      if (text.empty()) return;
      if (text.size() > size_t(kTextBufferSize - 1)) {
        Error(t.pos, "a message text is at most 4095 bytes between values");
        text.clear();
        return;
      }
      std::vector<uint8_t> code;
      PutText(code, '"', QuoteMessageText(text));
      Emit(kCmdMessageText, line).args.push_back(CodeArg(0, kExprTextInteger, code));
      text.clear();
    };
    for (size_t i = 0; i < s.size(); ++i) {
      uint8_t c = uint8_t(s[i]);
      if (IsSjisLead(c) && i + 1 < s.size()) {
        text += s.substr(i, 2);
        ++i;
      } else if (c == '\\' && i + 1 < s.size()) {
        text += s.substr(i, 2);  // escapes are the evaluator's (\n, \t, \\)
        ++i;
      } else if ((c == '{' || c == '}') && i + 1 < s.size() && uint8_t(s[i + 1]) == c) {
        text += char(c);
        ++i;
      } else if (c == '{') {
        size_t close = s.find('}', i);
        SourcePos at = t.pos;
        at.column += int(i);
        if (close == std::string::npos) {
          Error(at, "'{' in a message is not closed (write '{{' for the character)");
          break;
        }
        flush();
        SubExpression(s.substr(i + 1, close - i - 1), at, line);
        i = close;
      } else if (c == '}') {
        SourcePos at = t.pos;
        at.column += int(i);
        Error(at, "'}' in a message without '{' (write '}}' for the character)");
      } else {
        text += char(c);
      }
    }
    flush();
    std::vector<uint8_t> serial;
    PutInt(serial, ++message_serial_);
    Emit(kCmdMessageEnd, line).args.push_back(CodeArg(0, kExprInteger, serial));
    EndOfStatement();
  }

  void SubExpression(const std::string& text, SourcePos at, int line) {
    ++at.column;
    std::vector<Token> saved = std::move(toks_);
    size_t saved_pos = pos_;
    toks_ = Lex(text, src_.display_name, sh_.diag, at, false);
    pos_ = 0;
    Ex e = Expression(0);
    if (Peek().kind != Tok::kNewline && Peek().kind != Tok::kEof) Error(Peek().pos, "unexpected " + Describe(Peek()) + " in the value");
    toks_ = std::move(saved);
    pos_ = saved_pos;
    Emit(kCmdMessageValue, line).args.push_back(CodeArg(0, KindOf(e), e.code));
  }

  Shared& sh_;
  const SourceFile& src_;
  int script_;
  std::vector<Token> toks_;
  size_t pos_ = 0;
  std::map<std::string, int> locals_;
  std::vector<Construct> constructs_;
  ScriptOut out_;
  int64_t message_serial_ = 0;
  std::vector<std::pair<std::string, Instr>> trampolines_;  // returns from inside blocks
};

void DeclareSystemValues(Program& program) {
  for (const auto& s : SystemValues()) {
    Variable v;
    v.name = s.name;
    v.number = s.number;
    v.type = s.type;
    if (s.size > 0) v.sizes.push_back(s.size);
    v.system = true;
    if (s.type == kTypeText) PutText(v.init_text, '"', "");
    program.vars.push_back(v);
  }
}

}  // namespace

Program CompileScripts(const std::vector<SourceFile>& sources, Diagnostics& diag) {
  Program program;
  DeclareSystemValues(program);
  program.scripts.resize(sources.size());
  Shared shared{program, diag, {}, {}, {}};
  std::vector<std::unique_ptr<ScriptCompiler>> compilers;
  for (size_t i = 0; i < sources.size(); ++i) {
    compilers.push_back(std::make_unique<ScriptCompiler>(shared, sources[i], int(i)));
  }
  for (auto& c : compilers) c->CollectDeclarations();
  for (auto& c : compilers) c->CompileBody();
  for (const auto& use : shared.label_uses) {
    if (!shared.label_places.count(use.name)) {
      diag.Error(use.file, use.pos, "unknown label '" + ForDisplay(use.name) + "'");
    }
  }
  if (!shared.label_places.count(kSystemStartLabel) && !sources.empty()) {
    diag.Error(sources[0].display_name, {1, 1}, "no script defines 'label SYSTEM_START', where the engine starts");
  }
  return program;
}

}  // namespace vt::vtcom
