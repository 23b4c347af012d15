// Fuzz target: input scripts (--input-script), a text file a user or a bug report hands over.
// Whatever parses must write back into lines that parse to the same events.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<vt::ScriptedInput> events;
  std::string error;
  const bool ok = vt::ParseInputScript(std::string_view(reinterpret_cast<const char*>(data), size), events, error);
  if (!ok && error.rfind("line ", 0) != 0) std::abort();  // every error names its line
  std::string again;
  for (const vt::ScriptedInput& in : events) {
    const std::string line = vt::FormatInputEvent(in.event);
    if (line.empty()) std::abort();  // whatever a script can say, a recording can say
    again += std::to_string(in.frame) + " " + line + "\n";
  }
  std::vector<vt::ScriptedInput> back;
  if (!vt::ParseInputScript(again, back, error) || back.size() != events.size()) std::abort();
  for (size_t i = 0; i < back.size(); ++i)
    if (vt::FormatInputEvent(back[i].event) != vt::FormatInputEvent(events[i].event)) std::abort();
  return 0;
}
