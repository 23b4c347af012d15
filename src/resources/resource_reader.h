// What pack and resource reading works on, without the engine: the pack directory, the resource
// records (caches, compiler memory, the game folder), the extension orders of media names, and
// where problems go. The engine builds one from itself for each call; tools build one over
// records of their own and leave the error sink empty to read quietly.
#pragma once
#include <cstdint>

#include "core/error_codes.h"
#include "core/error_report.h"
#include "resources/pack_directory.h"
#include "resources/resource.h"

namespace vt {

// Where a reading function sends a problem: the error number, whether it ends the run, and the
// message's arguments. Empty: the problem is only in the return value.
struct ResourceErrorSink {
  void (*report)(void* target, ErrorCode code, bool halt, ErrorArgs args) = nullptr;
  void* target = nullptr;

  void operator()(ErrorCode code, bool halt, ErrorArgs args = {}) const {
    if (report) report(target, code, halt, args);
  }
};

struct ResourceReader {
  ResourceReader(PackState& pack_state, const ResourceState& resource_state, ResourceErrorSink sink = {})
      : packs(pack_state), resources(resource_state), report(sink) {}

  PackState& packs;  // built by BuildPackDirectory; reads count mended entries in it
  const ResourceState& resources;
  // Codes of the extensions tried for a media name without one: 1 png, 2 bmp, 3 jpg, 4 gif;
  // 1 ogg, 2 wav. Other codes are skipped.
  uint8_t image_extension_order[4] = {1, 2, 3, 4};
  uint8_t sound_extension_order[2] = {1, 2};
  ResourceErrorSink report;
};

}  // namespace vt
