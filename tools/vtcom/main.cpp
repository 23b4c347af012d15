// vtcom: the script compiler. `vtcom PROJECT_DIR -o OUT_DIR` compiles the project's scripts and
// writes OUT_DIR/vtbin/..., a folder the engine runs with `veltan --game OUT_DIR`; without -o
// the project folder is the game folder.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/version.h"
#include "driver.h"
#include "tool_parts.h"

namespace {

const char kUsage[] =
    "usage: vtcom PROJECT_DIR [-o OUT_DIR]   compile a project (project.vtp and its .vts scripts);\n"
    "                                        without -o the game is written into PROJECT_DIR\n"
    "       vtcom new NAME                   make the folder NAME: a small game that compiles and runs\n"
    "       vtcom --reference                the command, system-value and key tables (Markdown)\n"
    "       vtcom --editor-grammar textmate|vim   syntax highlighting for editors (editors/)\n"
    "       vtcom -h | --help | --version\n"
    "Diagnostics go to standard error as FILE:LINE:COLUMN: error|warning: MESSAGE.\n"
    "Exit status: 0 compiled, 1 errors, 2 a malformed command line. See docs/language.md.\n";

int Malformed(const std::string& problem) {
  std::fprintf(stderr, "vtcom: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Started by the engine in the development layout: the shared-memory link.
  if (argc == 2 && std::strcmp(argv[1], "vt") == 0) return RunLink();
  if (argc >= 2 && std::strcmp(argv[1], "new") == 0) {
    if (argc != 3) return Malformed("new needs exactly one folder name");
    return NewProject(argv[2]);
  }
  std::string project, out;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-o") {
      if (i + 1 >= argc) return Malformed("-o needs a folder");
      out = argv[++i];
    } else if (a == "--reference") {
      PrintReference();
      return 0;
    } else if (a == "--editor-grammar") {
      if (i + 1 >= argc) return Malformed("--editor-grammar needs textmate or vim");
      if (!PrintEditorGrammar(argv[i + 1])) return Malformed(std::string("unknown editor grammar '") + argv[i + 1] + "'");
      return 0;
    } else if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("vtcom %s\n", vt::kVersion);
      return 0;
    } else if (a.size() > 1 && a[0] == '-') {
      return Malformed("unknown option '" + a + "'");
    } else if (project.empty()) {
      project = a;
    } else {
      return Malformed("unexpected argument '" + a + "'");
    }
  }
  if (project.empty()) return Malformed("no project folder given");
  // Compiled in place: the project folder is the game folder (veltan --game PROJECT_DIR).
  if (out.empty()) out = project;
  vt::vtcom::Diagnostics diag;
  // Images are looked for in the project folder and the output folder, the game folder to be.
  auto files = vt::vtcom::CompileProject(project, diag, {out});
  std::fputs(diag.Format().c_str(), stderr);
  if (!files) {
    std::fprintf(stderr, "vtcom: %zu error(s)\n", diag.ErrorCount());
    return 1;
  }
  std::string error;
  if (!vt::vtcom::WriteFiles(*files, out, error)) {
    std::fprintf(stderr, "vtcom: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
