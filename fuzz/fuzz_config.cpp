// Fuzz target: the project configuration and the error-message file, both read at start-up
// from files a game ships.
#include <cstdint>
#include <cstddef>

#include "core/error_report.h"
#include "resources/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vt::EngineConfig config;
  vt::ParseProjectConfig(data, size, 1920, 1080, config);
  vt::ApplyUserSettings(data, size < 128 ? size : 128, config);
  vt::ErrorState errors;
  if (vt::ParseErrorMessages(data, size, errors))
    for (auto& [code, text] : errors.file_messages) vt::FormatMessage(text, {"x", 1, 2});
  return 0;
}
