// Script path normalisation and the missing-component error.
#include "vm/script_paths.h"

#include <vector>

#include "common/name_tree.h"
#include "core/error_codes.h"
#include "core/error_report.h"

namespace vt {

void ReportMissingComponent(Engine& e, std::string_view component) {
  // The message argument lives in a 256-byte buffer: at most 255 bytes of the name.
  ReportScriptError(e, kErrParentMissing, true, {component.substr(0, 255)});
}

int8_t NormalizeLayerPath(Engine& e, std::string& out, std::string_view path, std::string_view base,
                          bool allow_spaces) {
  out.clear();
  // A plain name (no '.', '/' or ':') is simply placed in the base directory, unchecked.
  bool plain = true;
  for (size_t i = 0; i < path.size() && plain; i += NextCharLength(path, i))
    if (NextCharLength(path, i) == 1 && (path[i] == '.' || path[i] == '/' || path[i] == ':'))
      plain = false;
  if (plain) {
    if (!base.empty()) {
      out.assign(base);
      out += '/';
    }
    out.append(path);
    return 0;
  }

  // ":/" and ":" make a path absolute; a leading '/' alone does not.
  std::string work;
  if (path.starts_with(":/")) {
    work.assign(path.substr(2));
  } else if (path.starts_with(":")) {
    work.assign(path.substr(1));
  } else {
    work.assign(base);
    if (!base.empty()) work += '/';
    work.append(path.starts_with("/") ? path.substr(1) : path);
  }

  std::vector<size_t> starts;  // where each written component begins in `out`
  size_t after_separator = std::string::npos;  // out.size() right after the last separator
  std::string_view w = work;
  size_t i = 0;
  while (i < w.size()) {
    if (w[i] == '/') {
      out += '/';
      after_separator = out.size();
      while (i < w.size() && w[i] == '/') ++i;
      continue;
    }
    size_t end = i;
    bool has_space = false;
    while (end < w.size() && w[end] != '/') {
      size_t n = NextCharLength(w, end);
      if (n == 1 && w[end] == ' ') has_space = true;
      end += n;
    }
    std::string_view comp = w.substr(i, end - i);
    bool slash_follows = end < w.size();
    if (slash_follows && comp == ".") {
      // Dropped together with the slashes after it.
    } else if (slash_follows && comp == "..") {
      if (!starts.empty()) {
        out.resize(starts.back());
        starts.pop_back();
        after_separator = out.size();
      }
    } else {
      if (has_space && !allow_spaces) {
        ReportScriptError(e, kErrSpaceInPath, true, {work});
        out.clear();
        return -1;
      }
      starts.push_back(out.size());
      out.append(comp);
      i = end;
      continue;
    }
    i = end;
    while (i < w.size() && w[i] == '/') ++i;
  }
  // A trail byte may equal '/', so the group test asks whether a separator was written last.
  if (!out.empty() && after_separator == out.size()) {
    out.pop_back();
    return 1;
  }
  return 0;
}

}  // namespace vt
