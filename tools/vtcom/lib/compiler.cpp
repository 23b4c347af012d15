// The script compiler's passes: every script's declarations first (so any script can use any
// global variable), then each script's statements; the token cursor, name lookup and variable
// declarations. Expressions, statements and emission live in files of their own (see
// compiler_internal.h).
#include "compiler.h"

#include <memory>

#include "compiler_internal.h"
#include "const_eval.h"
#include "suggest.h"
#include "vm/system_value_table.h"

namespace vt::vtcom {

ScriptCompiler::ScriptCompiler(SharedState& shared, const SourceFile& src, int script)
    : shared_(shared), source_(src), script_number_(script) {
  // Lexing happens at construction, so every script's tokens exist before either pass; lexer
  // errors go to the shared diagnostics.
  tokens_ = Lex(src.text, src.display_name, shared_.diag);
}

// Pass 1: every "global" and "local" declaration.
void ScriptCompiler::CollectDeclarations() {
  for (size_t i = 0; i < tokens_.size(); ++i) {
    // Pass 1 parses no statements: a declaration is recognised only at a statement start, meaning
    // the first token or a token after a newline, '{' or '}'.
    bool start = i == 0 || tokens_[i - 1].kind == Tok::kNewline || IsPunct(tokens_[i - 1], "{") ||
                 IsPunct(tokens_[i - 1], "}");
    if (start && tokens_[i].kind == Tok::kIdent && (tokens_[i].text == "global" || tokens_[i].text == "local")) {
      cursor_ = i;
      ParseDeclaration();
    }
  }
}

// Pass 2: statements.
void ScriptCompiler::CompileBody() {
  script_out_.name = source_.script_name;
  cursor_ = 0;
  while (Peek().kind != Tok::kEof) {
    // Blank lines are skipped.
    if (Peek().kind == Tok::kNewline) { ++cursor_; continue; }
    if (IsPunct(Peek(), "}")) {
      // A stray '}' is reported and stepped over so that compilation of the script continues.
      Error(Peek().pos, "'}' without a matching '{'");
      ++cursor_;
      continue;
    }
    Statement(0);
  }
  // Running past the last instruction ends the engine instead of leaving the stream.
  Emit(kCmdEndEngine, Peek().pos.line);
  // Each trampoline gets a label at Here(), taken just before its instruction is appended, so
  // these instructions sit after the end instruction and are reached only by jumping to them.
  for (auto& [name, ret] : trampolines_) {
    shared_.program.labels.push_back({name, Here(), uint16_t(script_number_), 0, 0});
    script_out_.instrs.push_back(std::move(ret));
  }
  // Moves the result into the slot that CompileScripts sized for this script.
  shared_.program.scripts[script_number_] = std::move(script_out_);
}

const Token& ScriptCompiler::Peek(size_t ahead) const {
  // Reads past the end are clamped to the last token, and Next never moves beyond it, so
  // look-ahead stays inside tokens_.
  size_t i = std::min(cursor_ + ahead, tokens_.size() - 1);
  return tokens_[i];
}

const Token& ScriptCompiler::Next() {
  const Token& t = Peek();
  if (cursor_ < tokens_.size() - 1) ++cursor_;
  return t;
}

bool ScriptCompiler::IsPunct(const Token& t, const char* p) { return t.kind == Tok::kPunct && t.text == p; }

bool ScriptCompiler::IsWord(const Token& t, const char* w) { return t.kind == Tok::kIdent && t.text == w; }

bool ScriptCompiler::Accept(const char* p) {
  if (IsPunct(Peek(), p)) { Next(); return true; }
  return false;
}

bool ScriptCompiler::Expect(const char* p) {
  if (Accept(p)) return true;
  // The cursor is not moved on failure, so the caller can decide how to recover.
  Error(Peek().pos, std::string("expected '") + p + "' but found " + Describe(Peek()));
  return false;
}

std::string ScriptCompiler::Describe(const Token& t) const {
  switch (t.kind) {
    case Tok::kNewline: return "the end of the line";
    case Tok::kEof: return "the end of the file";
    case Tok::kString: return "a text";
    case Tok::kMessage: return "a message line";
    default: return "'" + ForDisplay(t.text) + "'";
  }
}

void ScriptCompiler::Error(SourcePos p, const std::string& msg) { shared_.diag.Error(source_.display_name, p, msg); }

void ScriptCompiler::SkipLine() {
  while (Peek().kind != Tok::kNewline && Peek().kind != Tok::kEof) Next();
}

// A newline is consumed, while end of file and '}' are left for the caller. Anything else is
// reported and the rest of the line is skipped, leaving its newline in place.
void ScriptCompiler::EndOfStatement() {
  if (Peek().kind == Tok::kNewline) { Next(); return; }
  if (Peek().kind == Tok::kEof || IsPunct(Peek(), "}")) return;
  Error(Peek().pos, "unexpected " + Describe(Peek()) + " after the statement");
  SkipLine();
}

// Locals shadow globals. The maps hold indexes into program.vars, and the returned pointer is
// valid only until ParseDeclaration adds another variable.
const Variable* ScriptCompiler::FindVariable(const std::string& name) const {
  auto it = locals_.find(name);
  if (it != locals_.end()) return &shared_.program.vars[it->second];
  auto g = shared_.globals.find(name);
  if (g != shared_.globals.end()) return &shared_.program.vars[g->second];
  return nullptr;
}

const Variable* ScriptCompiler::FindSystem(const std::string& name) const {
  // System values are found by their flag, not through the name maps, so a user variable of the
  // same name does not hide them.
  for (const auto& v : shared_.program.vars) {
    if (v.system && v.name == name) return &v;
  }
  return nullptr;
}

bool ScriptCompiler::IsKeyword(const std::string& w) {
  static const char* const kWords[] = {"global", "local", "int", "real", "text", "label", "goto", "call",
                                       "return", "if", "elif", "else", "while", "repeat", "loop", "break",
                                       "continue", "dim", "str", "num", "int_of", "real_of"};
  for (const char* k : kWords) if (w == k) return true;
  return false;
}

// The accepted form is: scope type name [size]... [= constant]. An error in the type or the name
// skips the rest of the line.
void ScriptCompiler::ParseDeclaration() {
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
  v.script = global ? -1 : script_number_;
  while (Accept("[")) {
    CompiledExpr size = Expression(0);
    Expect("]");
    auto value = size.ok && size.constant && size.type == ValueType::kInt ? ConstInt(size.code, false) : std::nullopt;
    // A bad size is reported and that dimension dropped, so the variable is still declared, with
    // fewer dimensions.
    if (!value || *value < 1 || *value > 4000000) {
      Error(size.pos, "a dimension size must be a constant integer from 1 to 4000000");
    } else {
      v.sizes.push_back(int32_t(*value));
    }
  }
  if (v.sizes.size() > size_t(kMaxDimensions)) Error(name.pos, "a variable has at most 8 dimensions");
  int64_t count = 1;
  // The product is capped at 4000001 at every step, so 8 dimensions cannot overflow; for example
  // 2000 x 3000 = 6000000 becomes 4000001 and is reported.
  for (int32_t s : v.sizes) count = std::min<int64_t>(count * s, 4000001);
  if (count > 4000000) Error(name.pos, "a variable holds at most 4000000 elements");
  if (Accept("=")) {
    CompiledExpr init = Expression(0);
    if (init.ok) {
      if (type == kTypeText) {
        // The text checks are independent, so one initialiser can report several errors; init_text
        // is stored either way.
        if (init.code.size() > 0xFFFF) Error(init.pos, "the initial text's code is too long");
        if (init.type != ValueType::kText) Error(init.pos, "the initial value of a text variable must be a text");
        else if (!init.constant) Error(init.pos, "an initial value must be a constant");
        v.init_text = init.code;
      } else if (init.type == ValueType::kText || !init.constant) {
        Error(init.pos, "the initial value must be a constant number");
      } else if (type == kTypeInt) {
        // A constant that ConstInt cannot evaluate yields 0.
        v.init_int = ConstInt(init.code, init.real_inside).value_or(0);
      } else {
        v.init_real = ConstReal(init.code).value_or(0);
      }
    }
  } else if (type == kTypeText) {
    // A text variable without an initialiser is given the empty text encoded by PutText.
    PutText(v.init_text, '"', "");
  }
  auto& scope_names = global ? shared_.globals : locals_;
  // Duplicates are checked only within the same scope, so a local may share a global's name and
  // shadows it in FindVariable.
  if (auto first = scope_names.find(v.name); first != scope_names.end()) {
    const auto& [file, pos] = shared_.var_places[first->second];
    Error(name.pos, "'" + ForDisplay(v.name) + "' is declared twice (first at " + file + ":" + std::to_string(pos.line) +
                        ":" + std::to_string(pos.column) + ")");
  } else if (shared_.program.next_variable == 0xFFFF) {
    Error(name.pos, "too many variables (at most 64535)");
  } else {
    v.number = shared_.program.next_variable++;
    ++shared_.program.user_variable_count;
    shared_.program.vars.push_back(v);
    (global ? shared_.globals : locals_)[v.name] = int(shared_.program.vars.size() - 1);
    // var_places is keyed by the same vars index as the name map, which lets a later duplicate
    // report this declaration's file and position.
    shared_.var_places[int(shared_.program.vars.size() - 1)] = {source_.display_name, name.pos};
  }
  EndOfStatement();
}

namespace {

void DeclareSystemValues(Program& program) {
  // System values come first, numbered from their own table rather than from next_variable, and
  // are flagged so that FindSystem finds them.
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
  // Every ScriptCompiler holds a reference to this shared state, which lives until the end of this
  // function.
  SharedState shared{program, diag, {}, {}, {}, {}, {}};
  std::vector<std::unique_ptr<ScriptCompiler>> compilers;
  for (size_t i = 0; i < sources.size(); ++i) {
    compilers.push_back(std::make_unique<ScriptCompiler>(shared, sources[i], int(i)));
  }
  // All declarations of every script are collected before any body is compiled, so a global
  // declared in a later script is usable in an earlier one.
  for (auto& c : compilers) c->CollectDeclarations();
  for (auto& c : compilers) c->CompileBody();
  // Label uses are checked only after every body has been compiled, so forward jumps and jumps
  // between scripts resolve; an unknown label gets a suggestion drawn from all defined labels.
  for (const auto& use : shared.label_uses) {
    if (!shared.label_places.count(use.name)) {
      std::vector<std::string> names;
      for (const auto& [name, place] : shared.label_places) names.push_back(name);
      diag.Error(use.file, use.pos, "unknown label '" + ForDisplay(use.name) + "'" + DidYouMean(use.name, names));
    }
  }
  // The error is placed at 1:1 of the first source; with no sources at all, nothing is reported.
  if (!shared.label_places.count(kSystemStartLabel) && !sources.empty()) {
    diag.Error(sources[0].display_name, {1, 1}, "no script defines 'label SYSTEM_START', where the engine starts");
  }
  // The program is returned even when errors were reported; those are recorded in diag.
  return program;
}

}  // namespace vt::vtcom
