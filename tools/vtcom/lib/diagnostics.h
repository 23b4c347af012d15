// Compile diagnostics: every error and warning of a run is collected with its place and printed
// as "file:line:column: error: message" (or "warning:"), so an editor can jump to each one.
// Errors stop the compile; warnings (an image that is nowhere to be found, say) do not.
#pragma once
#include <string>
#include <vector>

namespace vt::vtcom {

struct SourcePos {
  int line = 1;
  int column = 1;
};

struct Diagnostic {
  std::string file;  // UTF-8 path as the author wrote it
  SourcePos pos;
  std::string message;  // UTF-8
  bool warning = false;
};

class Diagnostics {
 public:
  void Error(const std::string& file, SourcePos pos, std::string message) {
    list_.push_back({file, pos, std::move(message), false});
    ++errors_;
  }
  void Warning(const std::string& file, SourcePos pos, std::string message) {
    list_.push_back({file, pos, std::move(message), true});
  }
  bool HasErrors() const { return errors_ > 0; }
  size_t ErrorCount() const { return errors_; }
  const std::vector<Diagnostic>& list() const { return list_; }
  // One line per diagnostic, in the order they were found.
  std::string Format() const {
    std::string out;
    for (const auto& d : list_) {
      out += d.file + ":" + std::to_string(d.pos.line) + ":" + std::to_string(d.pos.column) +
             (d.warning ? ": warning: " : ": error: ") + d.message + "\n";
    }
    return out;
  }

 private:
  std::vector<Diagnostic> list_;
  size_t errors_ = 0;
};

}  // namespace vt::vtcom
