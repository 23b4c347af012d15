// `vtcom --reference`: the command, system-value and key tables in Markdown (docs/language.md).
#include <cstdio>
#include <string>

#include "command_table.h"
#include "tool_parts.h"
#include "vm/system_value_table.h"

void PrintReference() {
  using namespace vt;
  using namespace vt::vtcom;
  // Indexed by an argument's kind only when its role is none of output, variable or any value:
  // kind 0 prints "number", 1 "text", 2 "raw".
  static const char* const kKinds[] = {"number", "text", "raw"};
  std::printf("Works: **yes**, the engine carries the command out.\n\n");
  std::printf("| Command | Slot | Works | Arguments (id name: kind) |\n|---|---|---|---|\n");
  for (const auto& c : CommandTable()) {
    // Only statement commands get a row; commands of any other use are skipped.
    if (c.use != CommandUse::kStatement) continue;
    std::string args;
    for (const auto& a : c.args) {
      if (a.name.rfind("unused", 0) == 0 || (c.number == vt::kCmdSetOptions && a.id > 2)) continue;
      if (!args.empty()) args += ", ";
      // Role wins over kind, so an output argument prints "out" whatever its kind.
      const char* kind = a.role == ArgRole::kOutput ? "out" : a.role == ArgRole::kVariable ? "var" : a.role == ArgRole::kAnyValue ? "any" : kKinds[a.kind];
      args += std::to_string(a.id) + " `" + a.name + "`: " + kind;
    }
    if (c.number == vt::kCmdSetOptions) args += ", 3..99 `option2`..`option98`: number";
    std::printf("| `%s` | %d | **yes** | %s |\n", c.name.c_str(), c.number, args.empty() ? "none" : args.c_str());
  }
  std::printf("\n| System value | Number | Type | Elements | Meaning |\n|---|---|---|---|---|\n");
  // Indexed by the value's type: type 0 prints an empty cell, 1 "int", 2 "real", 3 "text".
  static const char* const kTypes[] = {"", "int", "real", "text"};
  for (const auto& s : SystemValues()) {
    // The named keys' values come as three rows of their own, after the mouse.
    if (s.name.rfind("key_", 0) == 0 || s.name.rfind("press_", 0) == 0 || s.name.rfind("slot_", 0) == 0) continue;
    std::printf("| `$%s` | %d | %s | %s | %s |\n", s.name.c_str(), s.number, kTypes[s.type],
                s.size ? std::to_string(s.size).c_str() : "-", SystemValueMeaning(s.name));
    // The fixed key rows go right after the mouse-buttons row, which is why the key_, press_ and
    // slot_ values were skipped above.
    if (s.number == kSysMouseButtons) std::fputs(KeyValueRows(), stdout);
  }
  std::printf("\nNamed keys (entry: key):");
  const auto& keys = NamedKeys();
  // The index k is the entry number, and a comma goes before every entry but the first, giving for
  // example "Named keys (entry: key): 0 `a`, 1 `b`".
  for (size_t k = 0; k < keys.size(); ++k) std::printf("%s %zu `%s`", k ? "," : "", k, keys[k].name);
  std::printf("\n");
}
