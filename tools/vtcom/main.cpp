// vtcom: the script compiler. `vtcom PROJECT_DIR -o OUT_DIR` compiles the project's scripts and
// writes OUT_DIR/vtbin/..., a folder the engine runs with `veltan --game OUT_DIR`.
#include <cstdio>
#include <cstring>
#include <string>

#include "driver.h"

int main(int argc, char** argv) {
  std::string project, out;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: vtcom PROJECT_DIR -o OUT_DIR\n");
      return 0;
    } else if (project.empty()) {
      project = argv[i];
    } else {
      std::fprintf(stderr, "vtcom: unexpected argument '%s'\nusage: vtcom PROJECT_DIR -o OUT_DIR\n", argv[i]);
      return 2;
    }
  }
  if (project.empty() || out.empty()) {
    std::fprintf(stderr, "usage: vtcom PROJECT_DIR -o OUT_DIR\n");
    return 2;
  }
  vt::vtcom::Diagnostics diag;
  auto files = vt::vtcom::CompileProject(project, diag);
  if (!files) {
    std::fputs(diag.Format().c_str(), stderr);
    std::fprintf(stderr, "vtcom: %zu error(s)\n", diag.list().size());
    return 1;
  }
  std::string error;
  if (!vt::vtcom::WriteFiles(*files, out, error)) {
    std::fprintf(stderr, "vtcom: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
