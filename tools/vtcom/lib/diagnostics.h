// Compile diagnostics: every error of a run is collected with its place and printed as
// "file:line:column: error: message", so an editor can jump to each one.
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
};

class Diagnostics {
 public:
  void Error(const std::string& file, SourcePos pos, std::string message) {
    list_.push_back({file, pos, std::move(message)});
  }
  bool HasErrors() const { return !list_.empty(); }
  const std::vector<Diagnostic>& list() const { return list_; }
  // One line per error, in the order they were found.
  std::string Format() const {
    std::string out;
    for (const auto& d : list_) {
      out += d.file + ":" + std::to_string(d.pos.line) + ":" + std::to_string(d.pos.column) +
             ": error: " + d.message + "\n";
    }
    return out;
  }

 private:
  std::vector<Diagnostic> list_;
};

}  // namespace vt::vtcom
