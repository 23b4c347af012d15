// What the layer writers share: opening the output file with the player's message on failure,
// and the test for a layer with a whole image.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/engine.h"
#include "graphics/layer_tree.h"
#include "platform/host.h"

namespace vt {

// fopen("wb"); on failure shows "File Create Error." and returns null.
inline std::FILE* OpenImageOutput(Engine& e, const std::string& host_path) {
  std::FILE* f = std::fopen(host_path.c_str(), "wb");
  if (!f) e.host->dialogs().ShowMessageBox("", "File Create Error.", {{1, "OK", true, true}}, MessageBoxIcon::None);
  return f;
}

// True when the layer has a whole image to write.
inline bool HasImage(const LayerRecord& r) {
  return r.pixels && r.width > 0 && r.height > 0 &&
         r.pixels.size >= size_t(r.width) * size_t(r.height) * 4;
}

}  // namespace vt
