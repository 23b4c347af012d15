// The engine's record of a single-file game: what the start-up check found appended to the
// executable, and how a screen-saver build was asked to run.
#pragma once
#include <cstdint>
#include <string>

#include "bundle/embedded_data.h"

namespace vt {

struct BundleState {
  EmbeddedData data;
  std::string executable;     // the file the data was read from (host path)
  uint64_t preview_parent = 0;  // the window given with the preview switch
  uint64_t draw_window = 0;     // an existing window a running saver draws into (0: its own)
};

}  // namespace vt
