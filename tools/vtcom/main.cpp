// vtcom: the script compiler. `vtcom PROJECT_DIR -o OUT_DIR` compiles the project's scripts and
// writes OUT_DIR/vtbin/..., a folder the engine runs with `veltan --game OUT_DIR`.
#include <cstdio>
#include <cstring>
#include <string>

#include "command_table.h"
#include "driver.h"
#include "vm/system_value_table.h"

namespace {

// `vtcom --reference`: the command and system-value tables in Markdown (docs/language.md).
void PrintReference() {
  using namespace vt;
  using namespace vt::vtcom;
  static const char* const kKinds[] = {"number", "text", "raw"};
  std::printf("| Command | Slot | Arguments (id name: kind) |\n|---|---|---|\n");
  for (const auto& c : CommandTable()) {
    if (c.use != CommandUse::kStatement) continue;
    std::string args;
    for (const auto& a : c.args) {
      if (a.name.rfind("unused", 0) == 0 || (c.number == vt::kCmdSetOptions && a.id > 2)) continue;
      if (!args.empty()) args += ", ";
      const char* kind = a.role == ArgRole::kOutput ? "out" : a.role == ArgRole::kVariable ? "var" : a.role == ArgRole::kAnyValue ? "any" : kKinds[a.kind];
      args += std::to_string(a.id) + " `" + a.name + "`: " + kind;
    }
    if (c.number == vt::kCmdSetOptions) args += ", 3..99 `option2`..`option98`: number";
    std::printf("| `%s` | %d | %s |\n", c.name.c_str(), c.number, args.empty() ? "none" : args.c_str());
  }
  std::printf("\n| System value | Number | Type | Elements |\n|---|---|---|---|\n");
  static const char* const kTypes[] = {"", "int", "real", "text"};
  for (const auto& s : SystemValues()) {
    if (s.name.rfind("key_", 0) == 0 || s.name.rfind("press_", 0) == 0 || s.name.rfind("slot_", 0) == 0) continue;
    std::printf("| `$%s` | %d | %s | %s |\n", s.name.c_str(), s.number, kTypes[s.type], s.size ? std::to_string(s.size).c_str() : "-");
  }
  std::printf("\nNamed keys (entry: key):");
  const auto& keys = NamedKeys();
  for (size_t k = 0; k < keys.size(); ++k) std::printf("%s %zu `%s`", k ? "," : "", k, keys[k].name);
  std::printf("\n");
}

}  // namespace

int RunLink();  // link.cpp

int main(int argc, char** argv) {
  // Started by the engine in the development layout: the shared-memory link.
  if (argc == 2 && std::strcmp(argv[1], "vt") == 0) return RunLink();
  std::string project, out;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--reference") == 0) {
      PrintReference();
      return 0;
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
