// Tokenising: comments, numbers, texts with either quote character, names and operators.
#include "lexer.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "common/sjis.h"
#include "platform/text_encoding.h"

namespace vt::vtcom {
namespace {

// A CP932 lead byte starts a name, and the lexer always takes its trail byte with it.
bool IsNameStart(uint8_t c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsSjisLead(c); }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Two-character operators come first, so the first prefix match takes "==" rather than "=" and
// "<=" rather than "<".
const char* const kPuncts[] = {"==", "!=", "<=", ">=", "&&", "||", "+=", "-=", "*=",
                               "/=", "%=", "&=", "|=", "^=", "+", "-", "*", "/", "%", "<", ">",
                               "=", "!", "&", "|", "^", "(", ")", "[", "]", "{", "}", ",", ":"};

}  // namespace

std::string ForDisplay(const std::string& cp932) { return SjisToUtf8Lossy(cp932); }

std::vector<Token> Lex(const std::string& src, const std::string& file, Diagnostics& diag,
                       SourcePos start, bool message_lines) {
  std::vector<Token> out;
  SourcePos pos = start;
  size_t i = 0;
  int bracket_depth = 0;  // newlines inside () and [] do not end a statement
  bool line_start = true;
  // Moves n characters, not bytes: a lead byte with a following byte moves i by 2, counts as two
  // of n and adds one column, and a newline resets the column.
  auto advance = [&](size_t n) {
    for (size_t k = 0; k < n && i < src.size(); ++k) {
      uint8_t c = uint8_t(src[i]);
      if (c == '\n') {
        ++pos.line;
        pos.column = 1;
        ++i;
      } else if (IsSjisLead(c) && i + 1 < src.size()) {
        ++pos.column;
        i += 2;
        ++k;
      } else {
        ++pos.column;
        ++i;
      }
    }
  };
  // The returned pointer is valid only until the next push, so callers fill the token at once.
  auto push = [&](Tok kind, std::string text, SourcePos at) {
    Token t;
    t.kind = kind;
    t.text = std::move(text);
    t.pos = at;
    out.push_back(std::move(t));
    return &out.back();
  };
  while (i < src.size()) {
    uint8_t c = uint8_t(src[i]);
    if (c == '\r' || c == ' ' || c == '\t') { advance(1); continue; }
    if (c == '\n') {
      // Line ends inside brackets are ignored, and a run of blank lines gives a single kNewline
      // with none at the start.
      if (bracket_depth == 0 && !out.empty() && out.back().kind != Tok::kNewline) push(Tok::kNewline, "", pos);
      advance(1);
      line_start = true;
      continue;
    }
    // Stops before '\n' so the line end is still tokenised.
    if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
      while (i < src.size() && src[i] != '\n') advance(1);
      continue;
    }
    if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
      SourcePos at = pos;
      advance(2);
      while (i < src.size() && !(src[i] == '*' && i + 1 < src.size() && src[i + 1] == '/')) advance(1);
      // An unclosed comment runs to the end, the error points at its start, and the advance(2)
      // that follows moves nothing.
      if (i >= src.size()) diag.Error(file, at, "comment is not closed");
      advance(2);
      continue;
    }
    SourcePos at = pos;
    bool was_line_start = line_start;
    line_start = false;
    if (c == '>' && was_line_start && message_lines && bracket_depth == 0) {
      advance(1);
      if (i < src.size() && src[i] == ' ') advance(1);
      SourcePos text_at = pos;
      size_t b = i;
      while (i < src.size() && src[i] != '\n') advance(1);
      size_t e = i;
      if (e > b && src[e - 1] == '\r') --e;
      push(Tok::kMessage, src.substr(b, e - b), text_at);
      continue;
    }
    // '$' not followed by a name start falls through and is reported as unexpected.
    if (IsNameStart(c) || (c == '$' && i + 1 < src.size() && IsNameStart(uint8_t(src[i + 1])))) {
      bool sys = c == '$';
      if (sys) advance(1);
      size_t b = i;
      while (i < src.size()) {
        uint8_t d = uint8_t(src[i]);
        // Trail bytes are consumed with their lead so they are never tested as letters or digits.
        if (IsSjisLead(d) && i + 1 < src.size()) { advance(2); continue; }
        if (!(IsNameStart(d) || IsDigit(d))) break;
        advance(1);
      }
      push(sys ? Tok::kSystem : Tok::kIdent, src.substr(b, i - b), at);
      continue;
    }
    if (IsDigit(c) || (c == '.' && i + 1 < src.size() && IsDigit(uint8_t(src[i + 1])))) {
      size_t b = i;
      bool real = false;
      // Hex takes only "0x" and hex digits; decimal numbers accept '.', '_' and an exponent.
      bool hex = c == '0' && i + 1 < src.size() && (src[i + 1] == 'x' || src[i + 1] == 'X');
      if (hex) {
        advance(2);
        while (i < src.size() && std::isxdigit(uint8_t(src[i]))) advance(1);
      } else {
        while (i < src.size() && (IsDigit(uint8_t(src[i])) || src[i] == '.' || src[i] == '_')) {
          if (src[i] == '.') real = true;
          advance(1);
        }
        // The exponent counts only when digits follow; for "3ex" the position is restored so "ex"
        // is left and reported as a name after a number.
        if (i < src.size() && (src[i] == 'e' || src[i] == 'E')) {
          size_t save = i;
          SourcePos save_pos = pos;
          advance(1);
          if (i < src.size() && (src[i] == '+' || src[i] == '-')) advance(1);
          if (i < src.size() && IsDigit(uint8_t(src[i]))) {
            real = true;
            while (i < src.size() && IsDigit(uint8_t(src[i]))) advance(1);
          } else {
            i = save;
            pos = save_pos;
          }
        }
      }
      std::string text;
      // Underscores are separators only: "1_000" becomes 1000.
      for (size_t k = b; k < i; ++k) if (src[k] != '_') text += src[k];
      Token* t = push(real ? Tok::kReal : Tok::kInt, text, at);
      // Cleared so ERANGE below comes only from this conversion.
      errno = 0;
      if (real) {
        t->real_value = std::strtod(text.c_str(), nullptr);
      } else if (hex) {
        // The text keeps "0x", so a length of 2 means no digits and more than 18 means more than
        // 16 digits; 0xFFFFFFFFFFFFFFFF is accepted and becomes -1.
        if (text.size() <= 2 || text.size() > 18) diag.Error(file, at, "bad hexadecimal number '" + text + "'");
        t->int_value = int64_t(std::strtoull(text.c_str() + 2, nullptr, 16));
      } else {
        unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
        if (errno == ERANGE || v > 9223372036854775808ull) diag.Error(file, at, "number '" + text + "' is too large");
        t->int_value = int64_t(v);  // 9223372036854775808 is only valid after a minus sign
      }
      // The token is kept and the name that follows is lexed as a token of its own.
      if (i < src.size() && IsNameStart(uint8_t(src[i]))) {
        diag.Error(file, pos, "a name cannot follow a number directly");
      }
      continue;
    }
    // Either quote opens a text that only the same quote closes on the same line; a backslash
    // takes the next byte, so \" does not close it, and the body is stored raw.
    if (c == '"' || c == '\'') {
      advance(1);
      size_t b = i;
      bool closed = false;
      while (i < src.size() && src[i] != '\n') {
        uint8_t d = uint8_t(src[i]);
        if (d == c) { closed = true; break; }
        if (IsSjisLead(d) && i + 1 < src.size()) { advance(2); continue; }
        if (d == '\\' && i + 1 < src.size() && src[i + 1] != '\n') { advance(2); continue; }
        advance(1);
      }
      Token* t = push(Tok::kString, src.substr(b, i - b), at);
      t->quote = char(c);
      // An unclosed text keeps the bytes up to the line end, which is left to produce the newline
      // token.
      if (!closed) diag.Error(file, at, "text is not closed on its line");
      else advance(1);
      continue;
    }
    bool matched = false;
    for (const char* p : kPuncts) {
      size_t n = std::char_traits<char>::length(p);
      if (src.compare(i, n, p) == 0) {
        std::string text(p);
        // Only ( and [ join lines, and extra closers never drive the depth below zero.
        if (text == "(" || text == "[") ++bracket_depth;
        if ((text == ")" || text == "]") && bracket_depth > 0) --bracket_depth;
        push(Tok::kPunct, text, at);
        advance(n);
        matched = true;
        break;
      }
    }
    if (matched) continue;
    // Both bytes of a double-byte character are shown, and advance(1) steps over both.
    std::string bad = src.substr(i, IsSjisLead(c) ? 2 : 1);
    diag.Error(file, at, "unexpected character '" + ForDisplay(bad) + "'");
    advance(1);
  }
  // The last statement always ends in a kNewline, followed by kEof at the final position.
  if (!out.empty() && out.back().kind != Tok::kNewline) push(Tok::kNewline, "", pos);
  Token eof;
  eof.kind = Tok::kEof;
  eof.pos = pos;
  out.push_back(eof);
  return out;
}

}  // namespace vt::vtcom
