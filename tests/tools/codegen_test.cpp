// What the compiler emits: expression tokens, expression kinds, control-flow layouts and
// targets, calls, messages and command arguments, checked byte by byte.
#include "toolchain_fixture.h"

namespace vt::vtcom::test {
namespace {

// The instructions of a one-script program, after the SYSTEM_START label.
std::vector<DecodedInstr> Body(const std::string& body, const std::string& decls = "") {
  Compiled c = Compile(decls + "\nlabel SYSTEM_START\n" + body + "\n");
  EXPECT_TRUE(c.ok) << c.diag.Format();
  // A failed compile gives no instructions, so every test checks the size before indexing into the
  // result.
  if (!c.ok) return {};
  // vtt00000.vbn holds the compiled instructions of the one script.
  return DecodeScript(c.File("vtbin\\vtt00000.vbn"));
}

// The token is the type byte followed by the number as two little-endian bytes. For example, 1000
// (0x03E8) gives {type, 0xE8, 0x03}.
std::vector<uint8_t> Var(char op, uint8_t type, uint16_t n) { return Tok(op, {type, uint8_t(n), uint8_t(n >> 8)}); }

TEST(Codegen, LiteralsUseTheSmallestTokenAndFoldTheirSign) {
  // Five assignments plus one end-engine instruction that closes the script make six instructions.
  auto code = Body("x = 5\nx = -200\nx = 70000\nx = -5000000000\nx = 0x7FFFFFFFFFFFFFFF", "global int x");
  ASSERT_EQ(code.size(), 6u);
  EXPECT_EQ(code[0].args[1].code, Tok('B', {5}));
  // -200 fits in 16 bits as 0xFF38, stored low byte first. The minus sign is folded into the
  // literal rather than emitted as an operator.
  EXPECT_EQ(code[1].args[1].code, Tok('W', {0x38, 0xFF}));
  // 70000 is 0x00011170, which is too big for 'W', so it takes four bytes.
  EXPECT_EQ(code[2].args[1].code, Tok('I', {0x70, 0x11, 0x01, 0x00}));
  // -5000000000 is below the 32-bit range, so it takes eight bytes: two's complement
  // 0xFFFFFFFED5FA0E00, low byte first.
  EXPECT_EQ(code[3].args[1].code, Tok('L', {0x00, 0x0E, 0xFA, 0xD5, 0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(code[4].args[1].code, Tok('L', {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));
  EXPECT_EQ(code[5].command, kCmdEndEngine);
}

TEST(Codegen, PrecedenceAndParenthesesGivePostfixOrder) {
  // Postfix order puts '*' before '+' unless parentheses regroup the operands.
  auto code = Body("x = 1 + 2 * 3\nx = (1 + 2) * 3\nx = 1 < 2 && 3 != 4 || !x", "global int x");
  ASSERT_GE(code.size(), 3u);
  auto b = [](int v) { return Tok('B', {uint8_t(v)}); };
  EXPECT_EQ(code[0].args[1].code, Cat({b(1), b(2), b(3), Tok('*'), Tok('+')}));
  EXPECT_EQ(code[1].args[1].code, Cat({b(1), b(2), Tok('+'), b(3), Tok('*')}));
  // '!x' is compiled as x compared with 0 by '='. '&&' is applied before '||'. x is the first
  // global, so it is numbered 1000 with type byte 1.
  EXPECT_EQ(code[2].args[1].code, Cat({b(1), b(2), Tok('<'), b(3), b(4), Tok('!'), Tok('&'),
                                       Var('H', 1, 1000), b(0), Tok('='), Tok('|')}));
}

TEST(Codegen, EveryOperatorHasItsToken) {
  // Logical and comparison operators reuse single characters ('==' is '=', '&&' is '&'). Bitwise
  // '&' and '|' therefore take 'A' and 'O' to stay distinct.
  struct Case { const char* op; char token; } cases[] = {
      {"+", '+'}, {"-", '-'}, {"*", '*'}, {"/", '/'}, {"%", '%'}, {"==", '='}, {"!=", '!'}, {"<", '<'},
      {">", '>'}, {"<=", 'S'}, {">=", 'Z'}, {"&", 'A'}, {"|", 'O'}, {"^", '^'}, {"&&", '&'}, {"||", '|'}};
  for (const auto& c : cases) {
    auto code = Body(std::string("x = x ") + c.op + " 7", "global int x");
    ASSERT_FALSE(code.empty()) << c.op;
    EXPECT_EQ(code[0].args[1].code, Cat({Var('H', 1, 1000), Tok('B', {7}), Tok(c.token)})) << c.op;
  }
}

TEST(Codegen, TextsKeepTheirQuoteAndEscapesAndConvert) {
  auto code = Body("t = 'it' + 's'\nt = \"a\\\"b\\n\" + str(n)\nn = int(\"12\")\nr = real(t)",
                   "global text t\nglobal int n\nglobal real r");
  ASSERT_GE(code.size(), 4u);
  // Each text literal keeps its own quote character inside the token.
  EXPECT_EQ(code[0].args[1].code, Cat({Tok('M', {'\'', 'i', 't', '\''}), Tok('M', {'\'', 's', '\''}), Tok('+')}));
  // Escapes stay as their two source characters. str(n) is n's token (the second global, 1001)
  // followed by 's'.
  EXPECT_EQ(code[1].args[1].code, Cat({Tok('M', {'"', 'a', '\\', '"', 'b', '\\', 'n', '"'}), Var('H', 1, 1001),
                                       Tok('s'), Tok('+')}));
  // int() of a text appends 'i' after its operand.
  EXPECT_EQ(code[2].args[1].code, Cat({Tok('M', {'"', '1', '2', '"'}), Tok('i')}));
  EXPECT_EQ(code[3].args[1].kind, kExprReal);
}

TEST(Codegen, ExpressionKindFollowsTheValuesInside) {
  // The kind of a value follows what it contains. An int times a real is real. A text made with
  // str() is marked by whether it converted an int or a real.
  auto code = Body("i = i + 1\ni = i * 1.5\nt = t + str(i)\nt = str(r)\nr = i", "global int i\nglobal real r\nglobal text t");
  ASSERT_GE(code.size(), 5u);
  EXPECT_EQ(code[0].args[1].kind, kExprInteger);
  EXPECT_EQ(code[1].args[1].kind, kExprReal);
  EXPECT_EQ(code[2].args[1].kind, kExprTextInteger);
  EXPECT_EQ(code[3].args[1].kind, kExprTextReal);
  // The value's kind is that of its right side, integer, even though the target r is a real.
  EXPECT_EQ(code[4].args[1].kind, kExprInteger);
  EXPECT_EQ(code[0].args[0].kind, kExprInteger);  // the target reference
}

TEST(Codegen, AssignmentOperatorsGoIntoTheExtraByte) {
  const char* ops[] = {"=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^="};
  // The position k of each operator in ops is what must land in the target's extra byte, so this
  // order has to match the compiler's numbering.
  for (int k = 0; k < 9; ++k) {
    auto code = Body(std::string("a[1][2] ") + ops[k] + " 3", "global int a[2][3]");
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(code[0].command, kCmdLet);
    EXPECT_EQ(code[0].args[0].extra, k) << ops[k];
    // An array element is 'V' with the variable, then each index separated by ',', closed by ')'.
    EXPECT_EQ(code[0].args[0].code, Cat({Var('V', 1, 1000), Tok('B', {1}), Tok(','), Tok('B', {2}), Tok(')')}));
  }
}

TEST(Codegen, SystemValuesAndArraysByName) {
  auto code = Body("n = $param_int[3] + $date[0]\nr = $pi\n$layer_dir = \"W1\"", "global int n\nglobal real r");
  ASSERT_GE(code.size(), 3u);
  // System values use their own numbers and the same token forms as globals. Arrays take 'V' with
  // indices, and plain values take 'H'.
  EXPECT_EQ(code[0].args[1].code, Cat({Var('V', 1, 50), Tok('B', {3}), Tok(')'), Var('V', 1, 0), Tok('B', {0}),
                                       Tok(')'), Tok('+')}));
  // $pi is a real, so its type byte is 2. The text $layer_dir below carries 3.
  EXPECT_EQ(code[1].args[1].code, Var('H', 2, 10));
  EXPECT_EQ(code[2].args[0].code, Var('H', 3, 106));
}

TEST(Codegen, IfElifElseChainHasItsTargets) {
  auto code = Body("if x == 1 {\n x = 10\n} elif x == 2 {\n x = 20\n} else if x == 3 {\n x = 30\n} else {\n x = 40\n}",
                   "global int x");
  // 0 IF, 1 LET, 2 ELSE_JUMP, 3 ELSE c2, 4 LET, 5 ELSE_JUMP, 6 ELSE c3, 7 LET, 8 ELSE_JUMP, 9 ELSE, 10 LET, 11 END
  ASSERT_GE(code.size(), 12u);
  std::vector<uint8_t> cmds;
  for (int i = 0; i < 12; ++i) cmds.push_back(code[i].command);
  // 'else if' produces the same conditional ELSE as 'elif'. Every branch ends with an ELSE_JUMP
  // that leaves the chain.
  EXPECT_EQ(cmds, (std::vector<uint8_t>{kCmdIf, kCmdLet, kCmdElseJump, kCmdElse, kCmdLet, kCmdElseJump, kCmdElse,
                                        kCmdLet, kCmdElseJump, kCmdElse, kCmdLet, kCmdEnd}));
  EXPECT_EQ(code[0].args[1].length, 3u);   // else target: the first ELSE
  EXPECT_EQ(code[0].args[2].length, 11u);  // end target: the END
  // Each conditional ELSE holds the index of the next ELSE as its target: 3 to 6, then 6 to 9.
  EXPECT_EQ(code[3].args[1].length, 6u);
  EXPECT_EQ(code[6].args[1].length, 9u);
  EXPECT_TRUE(code[9].args.empty());       // the unconditional last branch
  // Target arguments carry kind 0, unlike expression arguments.
  EXPECT_EQ(code[0].args[1].kind, 0);
}

TEST(Codegen, IfWithoutElseHasNoElseTarget) {
  auto code = Body("if x {\n x = 1\n}", "global int x");
  ASSERT_GE(code.size(), 3u);
  // With no else branch, the else target is 0 and the end target is the END at index 2.
  EXPECT_EQ(code[0].args[1].length, 0u);
  EXPECT_EQ(code[0].args[2].length, 2u);
  EXPECT_EQ(code[2].command, kCmdEnd);
}

TEST(Codegen, LoopsAndTheirBreaksAndContinues) {
  auto code = Body(
      "while x < 10 {\n"
      "  repeat 3 {\n"
      "    if x == 5 { break 2 }\n"
      "    if x == 6 { continue }\n"
      "    if x == 7 { continue 2 }\n"
      "    x += 1\n"
      "  }\n"
      "  loop { break }\n"
      "}",
      "global int x");
  // 0 IF(while) 1 LOOP 2 IF 3 BREAK 2 4 END 5 IF 6 LOOP_CONTINUE 7 END 8 IF 9 CONTINUE 3 10 END
  // 11 LET 12 LOOP_END 13 LOOP -1 14 LOOP_BREAK 15 LOOP_END 16 CONTINUE 17 END
  ASSERT_GE(code.size(), 18u);
  EXPECT_EQ(code[1].command, kCmdLoop);
  // The repeat's LOOP keeps the index of its LOOP_END, 12, in args[1].
  EXPECT_EQ(code[1].args[1].length, 12u);
  EXPECT_EQ(code[3].command, kCmdBreak);  // out of the if and the while: two blocks
  EXPECT_EQ(code[3].args[0].code, Tok('B', {2}));
  // A continue of the innermost loop becomes LOOP_CONTINUE with no arguments. A counted continue
  // stays CONTINUE with its count.
  EXPECT_EQ(code[6].command, kCmdLoopContinue);
  EXPECT_TRUE(code[6].args.empty());
  EXPECT_EQ(code[9].command, kCmdContinue);  // the if, the while: repeat is a loop, not a block
  EXPECT_EQ(code[9].args[0].code, Tok('B', {2}));
  EXPECT_EQ(code[12].command, kCmdLoopEnd);
  // 'loop' without a count stores -1 as the single byte 0xFF.
  EXPECT_EQ(code[13].args[0].code, Tok('B', {0xFF}));
  EXPECT_EQ(code[14].command, kCmdLoopBreak);
  // A while is an IF closed by a CONTINUE back to it and an END. That is why the IF's end target
  // is 17.
  EXPECT_EQ(code[16].command, kCmdContinue);
  EXPECT_EQ(code[17].command, kCmdEnd);
  EXPECT_EQ(code[0].args[2].length, 17u);
}

TEST(Codegen, CallsPassParametersByTypeAndReturnResults) {
  // Each parameter id is its type's base plus its position among all parameters. For example, 2.5
  // at position 1 gets kCallRealArg + 1, and n at position 3 gets kCallIntArg + 3.
  auto code = Body("call sub(1, 2.5, \"t\", n)\ncall (\"s\" + \"ub\")\nlabel sub\nreturn n * 2, \"x\", 0.5",
                   "global int n");
  ASSERT_GE(code.size(), 3u);
  const auto& call = code[0];
  EXPECT_EQ(call.command, kCmdCall);
  ASSERT_EQ(call.args.size(), 5u);
  EXPECT_EQ(call.args[0].id, kCallLabelArg);
  // A named label is passed as a quoted text, the same form as a computed one.
  EXPECT_EQ(call.args[0].code, Tok('M', {'"', 's', 'u', 'b', '"'}));
  EXPECT_EQ(call.args[1].id, kCallIntArg);
  EXPECT_EQ(call.args[2].id, kCallRealArg + 1);
  EXPECT_EQ(call.args[2].kind, kExprReal);
  EXPECT_EQ(call.args[3].id, kCallTextArg + 2);
  EXPECT_EQ(call.args[4].id, kCallIntArg + 3);
  EXPECT_EQ(code[1].args[0].code, Cat({Tok('M', {'"', 's', '"'}), Tok('M', {'"', 'u', 'b', '"'}), Tok('+')}));
  const auto& ret = code[2];
  EXPECT_EQ(ret.command, kCmdReturn);
  ASSERT_EQ(ret.args.size(), 3u);
  // Return values use the same scheme: type base plus position.
  EXPECT_EQ(ret.args[0].id, kReturnIntArg);
  EXPECT_EQ(ret.args[1].id, kReturnTextArg + 1);
  EXPECT_EQ(ret.args[2].id, kReturnRealArg + 2);
}

TEST(Codegen, MessageLinesBecomeTextValueAndEnd) {
  // A message line is split at each {expr}. Text runs become MESSAGE_TEXT and expressions become
  // MESSAGE_VALUE. Doubled braces stay in the text as literal '{' and '}'.
  auto code = Body("> Hi {name}, {{n}} is {n * 2}!\n>\n> 漢字\\n\"q\"", "global text name\nglobal int n");
  ASSERT_GE(code.size(), 8u);
  EXPECT_EQ(code[0].command, kCmdMessageText);
  EXPECT_EQ(code[0].args[0].code, Tok('M', {'"', 'H', 'i', ' ', '"'}));
  EXPECT_EQ(code[1].command, kCmdMessageValue);
  // {name} is a text variable, so its value kind is text-integer, while {n * 2} is integer.
  EXPECT_EQ(code[1].args[0].kind, kExprTextInteger);
  EXPECT_EQ(code[2].args[0].code, Tok('M', {'"', ',', ' ', '{', 'n', '}', ' ', 'i', 's', ' ', '"'}));
  EXPECT_EQ(code[3].command, kCmdMessageValue);
  EXPECT_EQ(code[3].args[0].kind, kExprInteger);
  // The trailing '!' is its own text run before the line's MESSAGE_END.
  EXPECT_EQ(code[4].command, kCmdMessageText);
  EXPECT_EQ(code[5].command, kCmdMessageEnd);
  EXPECT_EQ(code[6].command, kCmdMessageEnd);  // an empty line is a message end alone
  ASSERT_GE(code.size(), 10u);
  EXPECT_EQ(code[7].command, kCmdMessageText);
  // CP932 bytes of 漢字; "\n" is the window's new-line request; the quotes escaped.
  EXPECT_EQ(code[7].args[0].code, Tok('M', {'"', 0x8A, 0xBF, 0x8E, 0x9A, '"'}));
  // A backslash-n in a message splits the text around a MESSAGE_WINDOW request.
  EXPECT_EQ(code[8].command, kCmdMessageWindow);
  ASSERT_EQ(code[8].args.size(), 1u);
  EXPECT_EQ(code[8].args[0].id, 11);  // line_break
  EXPECT_EQ(code[9].command, kCmdMessageText);
  // Double quotes inside message text are written with a backslash.
  EXPECT_EQ(code[9].args[0].code, Tok('M', {'"', '\\', '"', 'q', '\\', '"', '"'}));
}

TEST(Codegen, CommandArgumentsByNameWithOperatorsFlagsAndOutputs) {
  auto code = Body("layer_set path: \"bg\", x += 10, y: 2 * 3, image: \"title\"\n"
                   "layer_info path: \"bg\", width, result: w\n"
                   "layer_info path: \"bg\", height, result: a[1]\n"
                   "dim a[n] = 7\ndim s = \"x\"\ndim r[2][2] = 1.5",
                   "global int w\nglobal int n\nglobal int a[4]\nglobal text s\nglobal real r[2][2]");
  ASSERT_GE(code.size(), 6u);
  const auto& set = code[0];
  EXPECT_EQ(set.command, kCmdLayerSet);
  ASSERT_EQ(set.args.size(), 4u);
  // Command arguments are identified by number. An operator such as 'x += 10' is kept as kValueAdd
  // in the extra byte.
  EXPECT_EQ(set.args[0].id, 0);
  EXPECT_EQ(set.args[0].kind, kExprTextInteger);
  EXPECT_EQ(set.args[1].id, 3);
  EXPECT_EQ(set.args[1].extra, kValueAdd);
  EXPECT_EQ(set.args[3].id, 29);
  const auto& info = code[1];
  // A bare flag name such as width becomes its argument id with the value 1.
  EXPECT_EQ(info.args[1].id, 12);
  EXPECT_EQ(info.args[1].code, Tok('B', {1}));
  EXPECT_EQ(info.args[2].id, 20);
  // An output target is written with 'v' instead of 'H'.
  EXPECT_EQ(info.args[2].code, Var('v', 1, 1000));
  EXPECT_EQ(code[2].args[2].code, Cat({Var('V', 1, 1002), Tok('B', {1}), Tok(')')}));
  EXPECT_EQ(code[3].command, kCmdDimInt);
  // With globals numbered in order, w is 1000, n 1001, a 1002 and s 1003. dim a[n] indexes a with
  // the plain variable n.
  EXPECT_EQ(code[3].args[0].code, Cat({Var('V', 1, 1002), Var('H', 1, 1001), Tok(')')}));
  EXPECT_EQ(code[4].command, kCmdDimStr);
  // s has no index, so it is a plain 'H' token with the text type byte 3.
  EXPECT_EQ(code[4].args[0].code, Var('H', 3, 1003));
  EXPECT_EQ(code[5].command, kCmdDimReal);
  EXPECT_EQ(code[5].args[1].kind, kExprReal);
}

TEST(Codegen, JumpsAndWaitsAndLineNumbers) {
  auto code = Body("goto there\ngoto (\"th\" + \"ere\")\nlabel there\nwait frames: 3, ms: 10");
  ASSERT_GE(code.size(), 4u);
  EXPECT_EQ(code[0].command, kCmdJump);
  // goto to a known label stores the label name as a quoted text.
  EXPECT_EQ(code[0].args[0].code, Tok('M', {'"', 't', 'h', 'e', 'r', 'e', '"'}));
  EXPECT_EQ(code[2].command, kCmdWait);
  EXPECT_EQ(code[2].args[1].id, 1);
  EXPECT_EQ(code[0].line, 3u);  // one declaration line, the label, then the body
  EXPECT_EQ(code[2].line, 6u);
}

}  // namespace
}  // namespace vt::vtcom::test
