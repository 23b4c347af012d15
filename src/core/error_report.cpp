// Composing a report (location prefix, halt flag), the error dialog shown once per run, and the
// jump to the author's editor at the failing line.
#include "core/error_report.h"
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "common/sjis.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "platform/files.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

namespace vt {
namespace {

constexpr int kButtonEdit = 1033;
constexpr int kButtonExit = 1034;

// The program file name of a path, without folders.
std::string BaseName(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The host path of the failing script's source in the game folder, or "" when there is no
// such file (a released game carries no sources): an editor is never started on nothing.
std::string EditableSourcePath(const Engine& e) {
  if (e.errors.error_file.empty()) return "";
  std::string file = SjisToUtf8Lossy(e.errors.error_file);
  std::replace(file.begin(), file.end(), '\\', '/');
  std::string path = e.options.game_dir + file;
  return GetFileKind(path) == FileKind::File ? path : "";
}

void OpenEditor(Engine& e) {
  std::string path = EditableSourcePath(e);
  if (path.empty()) return;
  std::string program = e.host->desktop().FindAssociatedProgram(path);
  if (program.empty()) {
    e.host->desktop().OpenWithDefaultProgram(path);
    return;
  }
  // Desktop entries name the program ("org.gnome.gedit.desktop"); map them to the command.
  std::string name = BaseName(program);
  if (name.size() > 8 && name.substr(name.size() - 8) == ".desktop") name = name.substr(0, name.size() - 8);
  if (size_t dot = name.find_last_of('.'); dot != std::string::npos && name.find("exe") == std::string::npos)
    name = name.substr(dot + 1);
  std::string params = EditorParameters(name, path, e.errors.error_line);
  // Split the parameter text into arguments, honouring the quotes the table writes.
  std::vector<std::string> argv{name};
  if (params == " " + path) {
    // An editor we do not know: hand it the file alone.
    argv.push_back(path);
    if (!e.host->desktop().StartProcess(argv)) e.host->desktop().OpenWithDefaultProgram(path);
    return;
  }
  std::string cur;
  bool quoted = false, any = false;
  for (char c : params) {
    if (c == '"') { quoted = !quoted; any = true; continue; }
    if (c == ' ' && !quoted) {
      if (any || !cur.empty()) argv.push_back(cur);
      cur.clear();
      any = false;
      continue;
    }
    cur += c;
  }
  if (any || !cur.empty()) argv.push_back(cur);
  if (!e.host->desktop().StartProcess(argv)) e.host->desktop().OpenWithDefaultProgram(path);
}

void ShowErrorDialog(Engine& e, const std::string& text, const char* caption) {
  if (e.errors.dialog_shown) return;
  e.errors.dialog_shown = true;
  e.host->cursors().ShowCursor(true);
  std::vector<MessageBoxButton> buttons;
  // Nobody sits at a headless run: its default answer must never start an editor.
  const bool offer_edit = e.config.debug_mode && !e.host->IsHeadless();
  bool can_edit = offer_edit && !EditableSourcePath(e).empty();
  if (offer_edit) buttons.push_back({kButtonEdit, "編集(&E)", can_edit, false, can_edit});
  buttons.push_back({kButtonExit, "終了(&X)", !(offer_edit && can_edit), true, true});
  std::string utf8 = SjisToUtf8Lossy(text);
  // A window's dialog is not on the terminal the author started the game from; a headless
  // host prints its boxes itself.
  if (!e.host->IsHeadless()) std::fprintf(stderr, "veltan: [%s]\n%s\n", caption, utf8.c_str());
  // The edit button leaves the dialog open: ask again until the player leaves. Once the editor
  // is open, the dialog's default is Exit: a host that cannot show the dialog answers with the
  // default, and must not start the editor again and again.
  for (int rounds = 0; rounds < 16; ++rounds) {
    int id = e.host->dialogs().ShowMessageBox(caption, utf8, buttons, MessageBoxIcon::Error);
    if (id != kButtonEdit) break;
    OpenEditor(e);
    for (MessageBoxButton& b : buttons) b.is_default = b.id == kButtonExit;
  }
}

void Report(Engine& e, ErrorCode code, bool halt, bool with_location, bool plain, ErrorArgs args,
            NamedErrorArgs named = {}) {
  ErrorState& s = e.errors;
  s.error_file.clear();
  s.error_line = 1;
  std::string_view text = LookupErrorText(s, code);
  std::string composed;
  std::string file;
  int line = 0;
  if (with_location && e.errors.locate_script && e.errors.locate_script(e, file, line)) {
    // The compiled files carry no column, so the place is the line alone.
    const char* prefix = s.english_labels
        ? "[対象ファイル] (file)\n%s\n\n[場所] (place)\n%d 行目 (line %d)\n\n[内容] (message)\n\n"
        : "[対象ファイル]\n%s\n\n[場所]\n%d 行目\n\n[内容]\n\n";
    composed = FormatMessage(Utf8ToSjisLossy(prefix), {file, line, line});
    s.error_file = file;
    s.error_line = line;
  }
  // A plain text is its own format: run it through the formatter with no arguments so "%%"
  // reads as on every other path.
  composed += plain ? FormatMessage(text, {}) : FormatMessage(text, args, named);
  if (halt) {
    e.life.quit_flag = 1;
    e.life.halted_by_error = true;
  }
  s.last_code = code;
  s.last_text = composed;
  s.history.emplace_back(code, composed);
  ShowErrorDialog(e, composed,
                  code == kMsgLicenceNotice ? "License Information" : "VEL-TAN Debug Info.");
}

}  // namespace

void ReportScriptError(Engine& e, ErrorCode code, bool halt, ErrorArgs args) { Report(e, code, halt, true, false, args); }
void ReportError(Engine& e, ErrorCode code, bool halt, ErrorArgs args) { Report(e, code, halt, false, false, args); }
void ReportScriptErrorPlain(Engine& e, ErrorCode code, bool halt) { Report(e, code, halt, true, true, {}); }
void ReportErrorPlain(Engine& e, ErrorCode code, bool halt) { Report(e, code, halt, false, true, {}); }
void ReportScriptErrorNamed(Engine& e, ErrorCode code, bool halt, NamedErrorArgs named) {
  Report(e, code, halt, true, false, {}, named);
}

bool WarnOnce(Engine& e, std::string_view key, std::string_view utf8_text) {
  std::vector<std::string>& warned = e.errors.warned;
  if (std::find(warned.begin(), warned.end(), key) != warned.end()) return false;
  warned.emplace_back(key);
  std::string line = "veltan: warning: " + std::string(utf8_text);
  std::string file;
  int at = 0;
  if (e.errors.locate_script && e.errors.locate_script(e, file, at)) line += " (" + SjisToUtf8Lossy(file) + " line " + std::to_string(at) + ")";
  std::fprintf(stderr, "%s\n", line.c_str());
  return true;
}

std::string EditorParameters(std::string_view editor, std::string_view path_view, int line) {
  std::string path(path_view);
  std::string q = "\"";
  std::string l = std::to_string(line);
  auto is = [&](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (EqualsIgnoreAsciiCase(editor, n)) return true;
    return false;
  };
  // Editors that games' authors name in their settings, then the common editors of this platform.
  if (is({"apsaly.exe", "oseditor2.exe"})) return " /j" + l + " " + path;
  if (is({"EmEditor.exe"})) return " " + q + path + q + " /l " + l;
  if (is({"Ginnie.exe", "GinnieFE.exe", "Jcref.exe"})) return " " + q + path + q + " /r" + l;
  if (is({"JmEdit2.exe"})) return " " + q + path + q + "/" + l;
  if (is({"K2Editor.exe", "WZEDITOR.exe"})) return " " + path + " /j" + l;
  if (is({"MIW.exe"})) return " " + q + path + "+" + l + q;
  if (is({"otbedit.exe"})) return " " + path + " /r" + l;
  if (is({"QXW32.exe"})) return " -J" + l + " " + q + path + q;
  if (is({"tepa.exe", "hidemaru.exe"})) return " /j" + l + " " + q + path + q;
  if (is({"TeraPad.exe"})) return " /jl=" + l + " " + path;
  if (is({"whinny.exe"})) return " " + q + path + "/" + l + q;
  if (is({"sakura.exe"})) return " " + q + path + q + " -Y=" + l;
  if (is({"vim", "gvim", "nvim", "vi", "nano", "emacs", "emacsclient", "gedit", "kwrite", "micro", "mousepad", "pluma", "xed"}))
    return " +" + l + " " + q + path + q;
  if (is({"kate"})) return " --line " + l + " " + q + path + q;
  if (is({"code", "codium", "code-oss"})) return " --goto " + q + path + ":" + l + q;
  if (is({"subl", "sublime_text"})) return " " + q + path + ":" + l + q;
  return " " + path;
}

}  // namespace vt
