// Statements: each statement of the language emitted as instructions; the targets of
// conditional blocks and loops are patched when the block closes, messages become text, value
// and end commands, and named commands get their arguments checked against the command table.
#include "common/sjis.h"
#include "compiler_internal.h"
#include "suggest.h"

namespace vt::vtcom {

// Parses '{' then statements up to '}', one nesting level deeper, skipping blank lines. If '{' is
// missing, the rest of the line is skipped and no body is parsed.
void ScriptCompiler::Block(int depth) {
  const SourcePos open = Peek().pos;
  if (!Expect("{")) { SkipLine(); return; }
  while (true) {
    const Token& t = Peek();
    if (t.kind == Tok::kNewline) { Next(); continue; }
    // Reported where the block opened: the end of the file says nothing about which '{' it is.
    if (t.kind == Tok::kEof) { Error(open, "this '{' is not closed with '}' before the end of the file"); return; }
    if (IsPunct(t, "}")) { Next(); return; }
    Statement(depth + 1);
  }
}

void ScriptCompiler::Statement(int depth) {
  // Reset per statement so temporaries are counted statement by statement.
  temps_in_statement_ = 0;
  const Token& t = Peek();
  int line = t.pos.line;
  // The statement is not compiled, and its line end is consumed so the enclosing block carries on
  // at the next line.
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
  // Declarations emit nothing here; only the line is consumed.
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
  // A following '=', '[' or two-character "op=" (not a comparison) makes this look like an
  // assignment. It is compiled as one only if `w` names a variable. Otherwise a statement command
  // of that name still gets the line, and if there is none, the unknown-variable error follows.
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
    Error(t.pos, "unknown variable '" + ForDisplay(w) + "'" + DidYouMean(w, VariableNames()));
  } else if (w == "end" || w == "endif" || w == "wend" || w == "endwhile" || w == "next") {
    // Authors coming from other languages close blocks with a word; here a brace does it.
    Error(t.pos, "unknown command '" + ForDisplay(w) + "' (a block ends with '}')");
  } else if (FindCommand(w)) {
    // The command exists but is not usable as a statement, for example when a language statement
    // stands in for it.
    Error(t.pos, "'" + ForDisplay(w) + "' is written with the language's own statement (see docs/language.md)");
  } else {
    // The suggestions are the language's keywords plus every command usable as a statement.
    std::vector<std::string> names = {"global", "local", "label", "goto", "call", "return", "if", "while",
                                      "repeat", "loop", "break", "continue", "dim"};
    for (const auto& c : CommandTable())
      if (c.use == CommandUse::kStatement) names.push_back(c.name);
    Error(t.pos, "unknown command '" + ForDisplay(w) + "'" + DidYouMean(w, names));
  }
  SkipLine();
}

void ScriptCompiler::Label() {
  Next();
  const Token& name = Next();
  if (name.kind != Tok::kIdent) {
    Error(name.pos, "expected a label name but found " + Describe(name));
    SkipLine();
    return;
  }
  // Only a new name of at most 255 bytes is recorded. Duplicates are found across all scripts
  // through the shared label places.
  if (name.text.size() > 255) {
    Error(name.pos, "a label name is at most 255 bytes");
  } else if (auto it = shared_.label_places.find(name.text); it != shared_.label_places.end()) {
    Error(name.pos, "label '" + ForDisplay(name.text) + "' is already defined at " + it->second.first + ":" +
                        std::to_string(it->second.second.line));
  } else {
    shared_.label_places[name.text] = {source_.display_name, name.pos};
    // Records the index of the next instruction and the block and loop depths at this point, with
    // the script number.
    shared_.program.labels.push_back({name.text, Here(), uint16_t(script_number_), BlockDepth(), LoopDepth()});
  }
  EndOfStatement();
}

// The label of goto and call: a name, or a text expression in parentheses.
std::optional<CompiledExpr> ScriptCompiler::LabelOperand(int depth) {
  const Token& t = Peek();
  if (t.kind == Tok::kIdent) {
    Next();
    CompiledExpr e;
    e.pos = t.pos;
    e.type = ValueType::kText;
    PutText(e.code, '"', t.text);
    shared_.label_uses.push_back({t.text, source_.display_name, t.pos});
    return e;
  }
  if (IsPunct(t, "(")) {
    Next();
    CompiledExpr e = Expression(depth + 1);
    Expect(")");
    if (e.ok && e.type != ValueType::kText) {
      Error(e.pos, "a computed label must be a text");
      e.ok = false;
    }
    return e;
  }
  Error(t.pos, "expected a label name or a text in parentheses but found " + Describe(t));
  SkipLine();
  return std::nullopt;
}

void ScriptCompiler::Goto(int line) {
  Next();
  // If the operand failed, LabelOperand has already reported it and skipped the line.
  auto label = LabelOperand(0);
  if (!label) return;
  Emit(kCmdJump, line).args.push_back(CodeArg(0, KindOf(*label), label->code));
  EndOfStatement();
}

void ScriptCompiler::Call(int line) {
  Next();
  std::optional<std::string> label_name;
  // The name is kept only for a plain label; with a computed label, constant call texts are not
  // recorded.
  if (Peek().kind == Tok::kIdent) label_name = Peek().text;
  auto label = LabelOperand(0);
  if (!label) return;
  Instr in{kCmdCall, {}, line};
  in.args.push_back(CodeArg(kCallLabelArg, KindOf(*label), label->code));
  if (Accept("(")) {
    if (!IsPunct(Peek(), ")")) {
      // ValueList fills call_texts_ with the constant texts of this call only.
      call_texts_.clear();
      ValueList(in, kCallIntArg, kCallRealArg, kCallTextArg, "a call passes");
      // Constant texts a library's call may take as file names, checked once the files are known.
      if (label_name)
        for (auto& use : call_texts_) {
          use.call_label = *label_name;
          shared_.program.image_uses.push_back(std::move(use));
        }
    }
    Expect(")");
  }
  script_out_.instrs.push_back(std::move(in));
  EndOfStatement();
}

// Up to ten comma-separated values of a call or a return; each goes to the argument id of its
// type's range (integers, reals, texts) at its position.
void ScriptCompiler::ValueList(Instr& in, int int_base, int real_base, int text_base, const char* what) {
  int index = 0;
  do {
    CompiledExpr v = Expression(0);
    if (in.command == kCmdCall) {
      if (auto literal = LiteralText(v); literal && !literal->empty())
        call_texts_.push_back({*literal, source_.display_name, v.pos.line, v.pos.column, false, "", index + 1});
      SpillCallText(v, in.line);
    }
    else SettleText(v, in.line);
    ++index;
    if (index > 10) {
      if (index == 11) Error(v.pos, std::string(what) + " at most 10 values");
      continue;
    }
    if (v.type == ValueType::kInt) in.args.push_back(CodeArg(uint8_t(int_base + index - 1), KindOf(v), v.code));
    else if (v.type == ValueType::kReal) in.args.push_back(CodeArg(uint8_t(real_base + index - 1), kExprReal, v.code));
    else in.args.push_back(CodeArg(uint8_t(text_base + index - 1), KindOf(v), v.code));
  } while (Accept(","));
}

void ScriptCompiler::Return(int line) {
  Next();
  Instr in{kCmdReturn, {}, line};
  // The values are optional: a line end, end of file or '}' right after `return` gives a bare
  // RETURN.
  if (Peek().kind != Tok::kNewline && Peek().kind != Tok::kEof && !IsPunct(Peek(), "}")) {
    ValueList(in, kReturnIntArg, kReturnRealArg, kReturnTextArg, "return gives");
  }
  if (open_constructs_.empty()) {
    script_out_.instrs.push_back(std::move(in));
  } else {
    // RETURN leaves the block and loop depths as they are, so a return from inside blocks
    // jumps first to a copy of itself at the top level: the jump sets the depths the
    // subroutine was entered with.
    std::string name = "@return " + std::to_string(script_number_) + ":" + std::to_string(trampolines_.size());
    std::vector<uint8_t> label;
    PutText(label, '"', name);
    Emit(kCmdJump, line).args.push_back(CodeArg(0, kExprTextInteger, label));
    trampolines_.push_back({name, std::move(in)});
  }
  EndOfStatement();
}

CompiledExpr ScriptCompiler::Condition() {
  CompiledExpr c = Expression(0);
  // Only text is rejected, so integer and real conditions both pass.
  if (c.ok && c.type == ValueType::kText) {
    Error(c.pos, "a condition must be a number (compare texts with == or !=)");
    c.ok = false;
  }
  return c;
}

// Skips line ends when the next word continues an if chain.
bool ScriptCompiler::PeekChain(const char* word) {
  // The cursor moves past the line ends only when the word is found. Otherwise they stay, ending
  // the if statement.
  size_t k = 0;
  while (Peek(k).kind == Tok::kNewline) ++k;
  if (IsWord(Peek(k), word)) {
    cursor_ += k;
    return true;
  }
  return false;
}

// Reads a condition and emits the IF that opens an if or a while: record 0 the condition,
// records 1 and 2 the else and end targets filled in later. Returns the IF's index.
uint32_t ScriptCompiler::OpenConditional(int line, Construct construct) {
  CompiledExpr cond = Condition();
  uint32_t head = Here();
  Instr& in = Emit(kCmdIf, line);
  in.args.push_back(CodeArg(0, KindOf(cond), cond.code));
  in.args.push_back(TargetArg(1));
  in.args.push_back(TargetArg(2));
  // Checked before the construct is pushed, against the constructs already open.
  CheckEngineNesting(cond.pos, construct);
  open_constructs_.push_back(construct);
  return head;
}

void ScriptCompiler::If(int depth, int line) {
  Next();
  uint32_t head = OpenConditional(line, Construct::kIf);
  Block(depth);
  // Where the previous branch's "false" target lives: IF record 1, then each ELSE record 1.
  uint32_t pending = head;
  while (true) {
    // With "else" not followed by "if", PeekChain has already moved to "else", so the next check
    // finds it at once.
    if (PeekChain("elif") || (PeekChain("else") && IsWord(Peek(1), "if"))) {
      int l = Peek().pos.line;
      if (IsWord(Next(), "else")) Next();
      Emit(kCmdElseJump, l);
      CompiledExpr c = Condition();
      // Patched after the condition is compiled, so the target is the ELSE emitted next.
      script_out_.instrs[pending].args[1].target = Here();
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
      script_out_.instrs[pending].args[1].target = Here();
      Emit(kCmdElse, l);
      Block(depth);
    }
    break;
  }
  // Popped before END is emitted. END takes the line of the token after the chain.
  open_constructs_.pop_back();
  script_out_.instrs[head].args[2].target = Here();
  Emit(kCmdEnd, Peek().pos.line);
  EndOfStatement();
}

void ScriptCompiler::While(int depth, int line) {
  Next();
  uint32_t head = OpenConditional(line, Construct::kWhile);
  Block(depth);
  open_constructs_.pop_back();
  Emit(kCmdContinue, line);  // back to the IF, which tests the condition again
  // Only record 2, the end target, is patched for a loop.
  script_out_.instrs[head].args[2].target = Here();
  Emit(kCmdEnd, line);
  EndOfStatement();
}

void ScriptCompiler::Repeat(int depth, int line) {
  // "loop" runs with the count -1. "repeat n" takes a numeric count, since Condition rejects a
  // text.
  bool endless = Next().text == "loop";
  std::vector<uint8_t> count;
  uint8_t kind = kExprInteger;
  if (endless) {
    PutInt(count, -1);
  } else {
    CompiledExpr c = Condition();
    count = c.code;
    kind = KindOf(c);
  }
  uint32_t head = Here();
  Instr& in = Emit(kCmdLoop, line);
  in.args.push_back(CodeArg(0, kind, count));
  in.args.push_back(TargetArg(1));
  CheckEngineNesting(Peek().pos, Construct::kRepeat);
  open_constructs_.push_back(Construct::kRepeat);
  Block(depth);
  open_constructs_.pop_back();
  // The LOOP's record 1 points at the LOOPEND emitted next.
  script_out_.instrs[head].args[1].target = Here();
  Emit(kCmdLoopEnd, line);
  EndOfStatement();
}

// break/continue [k]: leave or restart the k-th innermost loop (while, repeat or loop).
void ScriptCompiler::BreakContinue(int line) {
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
  // Walks from the innermost construct out, counting blocks (if, while) and loops (repeat) up to
  // the target; ifs never count toward k. For while { repeat { if { break 2 } } }: if gives blocks
  // 1, repeat gives loops 1 and seen 1, while gives blocks 2 and seen 2. The result is BREAK with
  // count 2.
  for (auto it = open_constructs_.rbegin(); it != open_constructs_.rend(); ++it) {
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
  // The count argument is written only when it is not 1.
  if (count != 1) {
    std::vector<uint8_t> code;
    PutInt(code, count);
    in.args.push_back(CodeArg(0, kExprInteger, code));
  }
  EndOfStatement();
}

void ScriptCompiler::Dim(int line) {
  Next();
  const Token& name = Next();
  const Variable* v = name.kind == Tok::kIdent ? FindVariable(name.text) : nullptr;
  if (!v) {
    Error(name.pos, "dim needs a declared variable");
    SkipLine();
    return;
  }
  CompiledExpr target = VariableUse(*v, name.pos, 0, false);
  // The number of indices written must equal the declared number of dimensions.
  if (target.ok && target.indices != int(v->sizes.size())) {
    Error(name.pos, "'" + ForDisplay(v->name) + "' is declared with " + std::to_string(v->sizes.size()) +
                        " dimension(s); dim must give as many sizes");
  }
  uint8_t cmd = v->type == kTypeInt ? kCmdDimInt : v->type == kTypeReal ? kCmdDimReal : kCmdDimStr;
  CompiledExpr init;
  if (Accept("=")) {
    const bool want_text = v->type == kTypeText;
    init = Expression(0);
    if (init.ok && (init.type == ValueType::kText) != want_text) {
      Error(init.pos, std::string("the initial value must be ") + (want_text ? "a text" : "a number"));
    }
    const int number = v->number;
    SettleText(init, line);  // may add a hidden variable: `v` is found again below
    // The old pointer may no longer be valid after SettleText, so the variable is found again by
    // its number among the non-system variables.
    v = nullptr;
    for (const auto& var : shared_.program.vars)
      if (var.number == number && !var.system) v = &var;
    if (!v) return;
  } else if (v->type == kTypeText) {
    init.type = ValueType::kText;
    PutText(init.code, '"', "");
  } else {
    PutInt(init.code, 0);
  }
  Instr& in = Emit(cmd, line);
  in.args.push_back(CodeArg(0, kExprInteger, target.code));
  uint8_t kind = KindOf(init);
  // A real variable always takes a real initial value unless the value is a text, which was
  // reported above.
  if (v->type == kTypeReal && init.type != ValueType::kText) kind = kExprReal;
  in.args.push_back(CodeArg(1, kind, init.code));
  EndOfStatement();
}

void ScriptCompiler::Assignment(int line) {
  const Token& t = Next();
  const Variable* v = t.kind == Tok::kSystem ? FindSystem(t.text) : FindVariable(t.text);
  if (!v) {
    Error(t.pos, std::string("unknown ") + (t.kind == Tok::kSystem ? "system value '$" : "variable '") +
                     ForDisplay(t.text) + "'");
    SkipLine();
    return;
  }
  CompiledExpr target = VariableUse(*v, t.pos, 0, true);
  // A bare array name without indices is rejected.
  if (target.ok && target.plain_var >= 0 && !v->sizes.empty()) {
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
  CompiledExpr value = Expression(0);
  ValueType tt = ValueTypeOf(v->type);
  if (value.ok && target.ok) {
    if ((tt == ValueType::kText) != (value.type == ValueType::kText)) {
      Error(value.pos, std::string("cannot assign ") + (value.type == ValueType::kText ? "a text" : "a number") + " to the " +
                           ValueTypeName(tt) + " variable '" + ForDisplay(v->name) + "'; convert with str(), int() or real()");
    } else if (tt == ValueType::kText && code != kAssignSet && code != kAssignAdd) {
      Error(op.pos, "a text variable takes only '=' and '+='");
    }
  }
  SettleText(value, line);  // `v` is not used after this: it may add a hidden variable
  Instr& in = Emit(kCmdLet, line);
  // The operator code goes with the target as its extra byte; `code` was checked to be one of the
  // table's codes.
  in.args.push_back(CodeArg(0, kExprInteger, target.code, uint8_t(code)));
  in.args.push_back(CodeArg(1, KindOf(value), value.code));
  EndOfStatement();
}

void ScriptCompiler::Command(const CommandSpec& cmd, int line) {
  Next();
  Instr in{cmd.number, {}, line};
  // Indexed by argument id, to catch an argument given twice.
  std::vector<bool> given(cmd.args.size(), false);
  if (Peek().kind != Tok::kNewline && Peek().kind != Tok::kEof && !IsPunct(Peek(), "}")) {
    do {
      const Token& name = Next();
      if (name.kind != Tok::kIdent) {
        Error(name.pos, "expected an argument name of '" + cmd.name + "' but found " + Describe(name));
        SkipLine();
        // The line is skipped and the loop ends, but the instruction built so far is still pushed
        // below.
        break;
      }
      const ArgSpec* arg = FindArg(cmd, name.text);
      if (!arg || arg->role == ArgRole::kTarget) {
        std::vector<std::string> names;
        for (const auto& a : cmd.args)
          if (a.role != ArgRole::kTarget && a.name.rfind("unused", 0) != 0) names.push_back(a.name);
        Error(name.pos, "'" + cmd.name + "' has no argument '" + ForDisplay(name.text) + "'" + DidYouMean(name.text, names));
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
      CompiledExpr value;
      if (arg->role == ArgRole::kOutput || arg->role == ArgRole::kVariable) {
        // Output and variable arguments take a reference to a variable, not a value.
        value = Reference(0);
        in.args.push_back(CodeArg(arg->id, kExprInteger, value.code, extra));
        continue;
      }
      value = Expression(0);
      if (value.ok) {
        bool want_text = arg->kind == kArgText;
        bool any = arg->role == ArgRole::kAnyValue;
        if (!any && want_text != (value.type == ValueType::kText)) {
          Error(value.pos, "argument '" + arg->name + "' of '" + cmd.name + "' needs " +
                               (want_text ? "a text" : "a number"));
        }
      }
      if (auto literal = LiteralText(value)) {
        // A thread started at a label that no script defines would fail only when it runs.
        if (cmd.number == kCmdThread && arg->name == "label")
          shared_.label_uses.push_back({*literal, source_.display_name, value.pos});
        if (cmd.number == kCmdLayerSet && arg->name == "image" && !literal->empty())
          shared_.program.image_uses.push_back({*literal, source_.display_name, value.pos.line, value.pos.column});
        if (cmd.number == kCmdSound && arg->name == "file" && !literal->empty())
          shared_.program.image_uses.push_back({*literal, source_.display_name, value.pos.line, value.pos.column, true});
      }
      SettleText(value, line);
      // An argument with the real role is always passed as a real.
      uint8_t kind = arg->role == ArgRole::kReal ? uint8_t(kExprReal) : KindOf(value);
      in.args.push_back(CodeArg(arg->id, kind, value.code, extra));
    } while (Accept(","));
  }
  script_out_.instrs.push_back(std::move(in));
  EndOfStatement();
}

// MESSAGE_WINDOW's argument that queues a new line.
constexpr uint8_t kMessageWindowLineBreakArg = 11;

// "> text {value} text": the text command for each piece of text, the value command for each
// embedded value, a new-line request for each "\n", then the message end.
void ScriptCompiler::Message() {
  const Token& t = Next();
  int line = t.pos.line;
  const std::string& s = t.text;
  std::string text;
  auto flush = [&]() {
    if (text.empty()) return;
    // Text too long for the buffer is reported and dropped, not split.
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
    // A lead byte keeps its trail byte, so a trail byte is never read as '\', '{' or '}'.
    if (IsSjisLead(c) && i + 1 < s.size()) {
      text += s.substr(i, 2);
      ++i;
    } else if (c == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      // A line break is a text-window code, not a character: the window's new-line request.
      flush();
      std::vector<uint8_t> one;
      PutInt(one, 1);
      Emit(kCmdMessageWindow, line).args.push_back(CodeArg(kMessageWindowLineBreakArg, kExprInteger, one));
      ++i;
    } else if (c == '\\' && i + 1 < s.size()) {
      text += s.substr(i, 2);  // the other escapes are the evaluator's (\t, \\)
      ++i;
    } else if ((c == '{' || c == '}') && i + 1 < s.size() && uint8_t(s[i + 1]) == c) {
      text += char(c);
      ++i;
    } else if (c == '{') {
      // The value runs to the first '}' after the '{'. The error column is the token's column plus
      // the byte offset.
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
  // Each message end carries a serial one higher than the previous message's.
  PutInt(serial, ++message_serial_);
  Emit(kCmdMessageEnd, line).args.push_back(CodeArg(0, kExprInteger, serial));
  EndOfStatement();
}

// Compiles the text between braces as an expression in a token stream of its own, then restores
// the statement's tokens and cursor.
void ScriptCompiler::SubExpression(const std::string& text, SourcePos at, int line) {
  // The column is moved from the '{' to the first character after it.
  ++at.column;
  std::vector<Token> saved = std::move(tokens_);
  size_t saved_pos = cursor_;
  tokens_ = Lex(text, source_.display_name, shared_.diag, at, false);
  cursor_ = 0;
  CompiledExpr e = Expression(0);
  if (Peek().kind != Tok::kNewline && Peek().kind != Tok::kEof) Error(Peek().pos, "unexpected " + Describe(Peek()) + " in the value");
  tokens_ = std::move(saved);
  cursor_ = saved_pos;
  // Done after the outer tokens are restored, since it may emit instructions ahead of
  // MESSAGE_VALUE.
  SettleText(e, line);
  Emit(kCmdMessageValue, line).args.push_back(CodeArg(0, KindOf(e), e.code));
}

}  // namespace vt::vtcom
