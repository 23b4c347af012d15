// The engine's entry points to pack and resource reading: each builds a ResourceReader over the
// engine's records and settings whose sink is the engine's reporter, then calls the reader's
// function. Only this file of resource reading knows the Engine.
#include <algorithm>

#include "core/engine.h"
#include "core/error_report.h"
#include "resources/resource_reader.h"

namespace vt {
namespace {

void ReportToEngine(void* engine, ErrorCode code, bool halt, ErrorArgs args) {
  ReportError(*static_cast<Engine*>(engine), code, halt, args);
}

// Built for every call, so the reader sees the extension orders as they are at that moment.
ResourceReader ReaderOf(Engine& e, bool report) {
  ResourceReader reader(e.packs, e.resources);
  std::copy_n(e.config.image_extension_order, 4, reader.image_extension_order);
  std::copy_n(e.config.sound_extension_order, 2, reader.sound_extension_order);
  if (report) reader.report = {&ReportToEngine, &e};
  return reader;
}

}  // namespace

int BuildPackDirectory(Engine& e) { return BuildPackDirectory(ReaderOf(e, true)); }

int RegisterPackArchive(Engine& e, PackArchive archive) {
  return RegisterPackArchive(ReaderOf(e, true), std::move(archive));
}

int BuildPackEntryTable(Engine& e) { return BuildPackEntryTable(ReaderOf(e, true)); }

int FindPackEntry(Engine& e, const std::string& name, ResourceFile& file, bool report) {
  return FindPackEntry(ReaderOf(e, report), name, file);
}

int MatchPackCandidates(Engine& e, const std::string& name, std::pair<size_t, size_t> range,
                        ResourceFile& file, bool report) {
  return MatchPackCandidates(ReaderOf(e, report), name, range, file);
}

int ReadPackEntry(Engine& e, ResourceFile& file, const std::string& name, bool report) {
  return ReadPackEntry(ReaderOf(e, report), file, name);
}

int OpenResource(Engine& e, ResourceFile& file, const std::string& name, bool report, bool lookup) {
  return OpenResource(ReaderOf(e, report), file, name, lookup);
}

int ResolveMediaName(Engine& e, ResourceFile& file, std::string& out_name, const std::string& name,
                     int kind) {
  return ResolveMediaName(ReaderOf(e, true), file, out_name, name, kind);
}

}  // namespace vt
