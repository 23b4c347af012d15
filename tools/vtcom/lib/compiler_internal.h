// What the parts of the script compiler share (internal to vtcom_lib): the compiled form of an
// expression, the token emitters, the state all scripts of one compile share, and the compiler
// of one script. Its member functions live in three files along the compiler's seams:
// expressions.cpp (expressions to postfix code with their static type), statements.cpp
// (statements to instructions) and emit.cpp (tokens, instructions and argument records);
// compiler.cpp holds the passes, the token cursor, names and declarations.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command_table.h"
#include "compiler.h"
#include "lexer.h"
#include "program.h"

namespace vt::vtcom {

// The static type of an expression.
enum class ValueType { kInt, kReal, kText };

const char* ValueTypeName(ValueType t);
ValueType ValueTypeOf(VariableType t);

// An expression compiled to postfix code, with what the compiler knows about it.
struct CompiledExpr {
  std::vector<uint8_t> code;
  ValueType type = ValueType::kInt;
  bool real_inside = false;  // a real value takes part: the engine computes it in reals
  bool constant = true;      // literals and operators only
  int plain_var = -1;        // plain variable reference: its number
  int element_var = -1;      // array element reference: its variable number
  int indices = 0;           // number of indices of an element reference
  // Where str() of an integer-only value sits in `code` (offset, length): when the whole text
  // is computed in reals these pieces are computed beforehand, in integers (see SettleText).
  std::vector<std::pair<size_t, size_t>> integer_texts;
  SourcePos pos;
  bool ok = true;
};

constexpr int kMaxNesting = 200;  // deeper expressions or blocks are refused, never recursed into

// ---- token emission (emit.cpp) ------------------------------------------------------------------
void PutToken(std::vector<uint8_t>& code, uint8_t op, const void* payload, size_t n);
// The shortest push of an integer constant.
void PutInt(std::vector<uint8_t>& code, int64_t v);
void PutReal(std::vector<uint8_t>& code, double d);
// A text literal: quote, the body with its escapes as written, quote.
void PutText(std::vector<uint8_t>& code, char quote, const std::string& body);
// A variable reference token (kOpVariable, kOpArrayOpen or kOpOutputVar).
void PutVar(std::vector<uint8_t>& code, uint8_t op, const Variable& v);
// An operator: a token without payload.
void PutOp(std::vector<uint8_t>& code, uint8_t op);
// Message text as the body of a double-quoted literal.
std::string QuoteMessageText(const std::string& text);

// The body of a text constant written as one plain literal (no escapes), else nullopt: a
// label or an image name the compiler can check.
std::optional<std::string> LiteralText(const CompiledExpr& e);

// The open constructs of a script, innermost last: an if and a while open a block on the
// engine's block stack, a repeat a loop on its loop stack.
enum class Construct { kIf, kWhile, kRepeat };

// What the compilers of all scripts of one compile share.
struct SharedState {
  Program& program;
  Diagnostics& diag;
  std::map<std::string, int> globals;  // name -> index in program.vars
  std::map<std::string, std::pair<std::string, SourcePos>> label_places;  // name -> file, place
  struct LabelUse { std::string name, file; SourcePos pos; };
  std::vector<LabelUse> label_uses;  // checked against label_places once every script is read
  std::map<int, std::pair<std::string, SourcePos>> var_places;  // index in program.vars -> place
  std::vector<int> text_temps;  // hidden text variables a statement computes pieces into
};

// The compiler of one script: pass 1 collects its declarations, pass 2 emits its instructions.
class ScriptCompiler {
 public:
  ScriptCompiler(SharedState& shared, const SourceFile& src, int script);
  void CollectDeclarations();
  void CompileBody();

 private:
  // ---- tokens (compiler.cpp) --------------------------------------------------------------------
  const Token& Peek(size_t ahead = 0) const;
  const Token& Next();
  static bool IsPunct(const Token& t, const char* p);
  static bool IsWord(const Token& t, const char* w);
  bool Accept(const char* p);
  bool Expect(const char* p);
  std::string Describe(const Token& t) const;
  void Error(SourcePos p, const std::string& msg);
  void SkipLine();
  void EndOfStatement();
  // ---- names and declarations (compiler.cpp) ----------------------------------------------------
  const Variable* FindVariable(const std::string& name) const;
  const Variable* FindSystem(const std::string& name) const;
  static bool IsKeyword(const std::string& w);
  void ParseDeclaration();
  // ---- expressions (expressions.cpp) ------------------------------------------------------------
  static int Precedence(const Token& t);
  CompiledExpr Expression(int depth);
  CompiledExpr Binary(int min_prec, int depth);
  CompiledExpr Combine(CompiledExpr a, CompiledExpr b, const std::string& o, SourcePos at);
  CompiledExpr Unary(int depth);
  CompiledExpr Primary(int depth);
  CompiledExpr ValueOf(const Variable& v, SourcePos at, int depth);
  void SkipIndices(int depth);
  CompiledExpr Conversion(const Token& fn, int depth);
  CompiledExpr VariableUse(const Variable& v, SourcePos at, int depth, bool need_full_indices);
  CompiledExpr OutputReference(SourcePos at, int depth);
  CompiledExpr Reference(int depth);
  uint8_t KindOf(const CompiledExpr& e) const;
  const Variable& TextTemp();
  void SettleText(CompiledExpr& e, int line);
  void SpillCallText(CompiledExpr& e, int line);
  std::vector<ImageUse> call_texts_;  // the constant texts of the call being compiled
  // ---- instructions and argument records (emit.cpp) ---------------------------------------------
  Instr& Emit(uint8_t command, int line);
  uint32_t Here() const;
  static ArgOut CodeArg(uint8_t id, uint8_t kind, std::vector<uint8_t> code, uint8_t extra = 0);
  static ArgOut TargetArg(uint8_t id);
  uint8_t BlockDepth() const;
  uint8_t LoopDepth() const;
  void CheckEngineNesting(SourcePos at, Construct c);
  // ---- statements (statements.cpp) --------------------------------------------------------------
  void Block(int depth);
  void Statement(int depth);
  void Label();
  std::optional<CompiledExpr> LabelOperand(int depth);
  void Goto(int line);
  void Call(int line);
  void ValueList(Instr& in, int int_base, int real_base, int text_base, const char* what);
  void Return(int line);
  CompiledExpr Condition();
  bool PeekChain(const char* word);
  uint32_t OpenConditional(int line, Construct construct);
  void If(int depth, int line);
  void While(int depth, int line);
  void Repeat(int depth, int line);
  void BreakContinue(int line);
  void Dim(int line);
  void Assignment(int line);
  void Command(const CommandSpec& cmd, int line);
  void Message();
  std::vector<std::string> VariableNames() const;
  void SubExpression(const std::string& text, SourcePos at, int line);

  SharedState& shared_;
  const SourceFile& source_;
  int script_number_;
  std::vector<Token> tokens_;          // the script's tokens (a message value's while it is read)
  size_t cursor_ = 0;                  // index of the next token
  std::map<std::string, int> locals_;  // name -> index in program.vars
  std::vector<Construct> open_constructs_;
  ScriptOut script_out_;               // the instructions emitted so far
  int64_t message_serial_ = 0;         // numbers the message ends of this script
  size_t temps_in_statement_ = 0;      // hidden text variables the current statement uses
  // Returns from inside blocks: the label of each and the RETURN placed after the script.
  std::vector<std::pair<std::string, Instr>> trampolines_;
};

}  // namespace vt::vtcom
