// Fuzz target: reading every slot of a save file, decoding its payload, and composing a new
// file over it, as the load and save commands do with files a player's disk may have damaged.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "saves/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  for (int slot : {1, 2, 3, 1024}) {
    uint8_t kind = 0;
    std::vector<uint8_t> payload;
    if (vt::ReadSlot(file, slot, kind, payload) != vt::SlotReadError::None) continue;
    vt::SavedVariable v;
    vt::DecodeVariablePayload(payload.data(), payload.size(), v);
    vt::SavedLayer layer;
    vt::DecodeLayerPayload(payload.data(), payload.size(), layer);
  }
  vt::SaveStaging staged;
  staged.records[1].assign(12, 0);
  std::vector<uint8_t> out;
  vt::ComposeSaveFile(&file, staged, out);
  return 0;
}
