// The lexer of the script language: CP932 source bytes in, tokens with line and column out.
// A line whose first visible character is '>' is a message line and is kept whole.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics.h"

namespace vt::vtcom {

enum class Tok {
  kIdent,    // name (ASCII letters, digits, '_' and CP932 double-byte characters)
  kSystem,   // $name
  kInt,
  kReal,
  kString,   // text: quote character then the raw bytes up to the closing quote (escapes kept)
  kPunct,    // operator or bracket
  kMessage,  // rest of a '>' line (text after the '>' and one optional space)
  kNewline,
  kEof,
};

struct Token {
  Tok kind;
  std::string text;  // identifier, punctuation, message text, or string body
  char quote = 0;    // kString: the quote character
  int64_t int_value = 0;
  double real_value = 0;
  SourcePos pos;
};

// Splits source text into tokens; errors are reported and the bad characters skipped.
// `start` is the position of the first byte (message lines re-lex their embedded parts).
std::vector<Token> Lex(const std::string& src, const std::string& file, Diagnostics& diag,
                       SourcePos start = {}, bool message_lines = true);

// UTF-8 form of a CP932 text for diagnostics.
std::string ForDisplay(const std::string& cp932);

}  // namespace vt::vtcom
