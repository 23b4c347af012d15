// The one reporter every error goes through: numbered codes, texts from a built-in table or the
// message file "vtbin\vte.vbn", an optional script-location prefix, the halt flag and a dialog
// shown at most once per run.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/error_codes.h"

namespace vt {

struct Engine;

// One printf-style argument of a message: an integer or a CP932 text.
struct ErrorArg {
  // Every integer type by name: int64_t is long on Linux and long long on Windows.
  ErrorArg(int v) : is_text(false), number(v) {}
  ErrorArg(unsigned v) : is_text(false), number(v) {}
  ErrorArg(long v) : is_text(false), number(v) {}
  ErrorArg(long long v) : is_text(false), number(v) {}
  ErrorArg(unsigned long v) : is_text(false), number(int64_t(v)) {}
  ErrorArg(unsigned long long v) : is_text(false), number(int64_t(v)) {}
  ErrorArg(const char* s) : is_text(true), text(s ? s : "") {}
  ErrorArg(std::string_view s) : is_text(true), text(s) {}
  ErrorArg(const std::string& s) : is_text(true), text(s) {}
  bool is_text;
  int64_t number = 0;
  std::string_view text;
};
using ErrorArgs = std::initializer_list<ErrorArg>;

// A named argument of a message: fills "%NAME%" in the text (docs/cli.md lists the names each
// report passes). The value is inserted as it is, never read as a format.
struct NamedErrorArg {
  std::string_view name;
  ErrorArg value;
};
using NamedErrorArgs = std::initializer_list<NamedErrorArg>;

struct ErrorState {
  // Message file records (code, CP932 text); the built-in texts take precedence.
  std::vector<std::pair<ErrorCode, std::string>> file_messages;
  std::string error_file;   // source file of the running script at the last report ("" = none)
  int32_t error_line = 1;
  bool dialog_shown = false;
  // Every composed report, newest last (tests and the headless log read it).
  std::vector<std::pair<ErrorCode, std::string>> history;
  // The last composed text (CP932).
  std::string last_text;
  ErrorCode last_code = 0;
  // The message file is in English (every text plain ASCII): the Japanese section labels of a
  // report get English ones beside them.
  bool english_labels = false;
  // Keys of the warnings already printed, so each is said once per run.
  std::vector<std::string> warned;
  // Where the running script stands: the script machine installs this once scripts are loaded,
  // so reports can name the source file (CP932) and line. Null, or false: no location.
  bool (*locate_script)(const Engine& e, std::string& file, int& line) = nullptr;
};

// The four entry points. `halt` ends the run after the dialog.
void ReportScriptError(Engine& e, ErrorCode code, bool halt, ErrorArgs args = {});
void ReportError(Engine& e, ErrorCode code, bool halt, ErrorArgs args = {});
void ReportScriptErrorPlain(Engine& e, ErrorCode code, bool halt);
void ReportErrorPlain(Engine& e, ErrorCode code, bool halt);
// ReportScriptError with named arguments for the "%NAME%" placeholders of the text.
void ReportScriptErrorNamed(Engine& e, ErrorCode code, bool halt, NamedErrorArgs named);

// A problem that does not stop the game (a missing image, say): one line on standard error,
// "veltan: warning: TEXT" followed by the running script's place when one is loaded, printed
// once per `key` in a run. TEXT is UTF-8. Returns true when the line was printed.
bool WarnOnce(Engine& e, std::string_view key, std::string_view utf8_text);

// Parses message-file bytes; false on a malformed file.
bool ParseErrorMessages(const uint8_t* data, size_t size, ErrorState& state);

// The text of a code: built-in table, then the message file, then the fallback text.
std::string_view LookupErrorText(const ErrorState& state, ErrorCode code);
// printf-style formatting that never reads an argument that was not passed: %s, %d, %i, %u,
// %x, %X, %c and %% with flags, width and precision (both at most 255); a missing argument
// formats as empty or 0. "%NAME%" takes the named argument NAME, or "?" when none was passed.
std::string FormatMessage(std::string_view format, ErrorArgs args, NamedErrorArgs named = {});

// The command line that starts `editor` (a program file name) at `line` of `path`:
// the parameters part, starting with a space as the editor table has it.
std::string EditorParameters(std::string_view editor_file_name, std::string_view path, int line);

}  // namespace vt
