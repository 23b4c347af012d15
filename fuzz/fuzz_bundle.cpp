// Fuzz target for single-file games: the first 4 bytes of the input are the executable's image
// size, the rest is the executable file. The block reader, the preview read, the pack directory
// over the appended archive with its lookups and reads, and the ELF and PE section searches all run on it.
#include <cstdint>
#include <string>

#include "bundle/pe_section.h"
#include "bundle/embedded_data.h"
#include "common/bytes.h"
#include "app/bundle_startup.h"
#include "core/engine.h"
#include "platform/files.h"
#include "platform/headless/headless_host.h"
#include "resources/pack_directory.h"
#include "resources/pack_file.h"
#include "resources/pack_format.h"
#include "resources/resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vt;
  if (size < 4) return 0;
  static HeadlessHost host;
  static bool quiet = (host.dialogs().SetQuiet(true), true);
  (void)quiet;
  static ScratchFile scratch;
  const uint32_t image_size = LoadU32(data);
  if (scratch.path().empty() || !scratch.Replace(data + 4, size - 4)) return 0;

  std::string error;
  FindExecutableSection(data + 4, size - 4, kImageSizeSection, error);

  Engine e(host);
  if (DetectEmbeddedDataAt(e, scratch.path(), image_size) != 0) return 0;
  const EmbeddedData& d = e.bundle.data;
  if (!d.embedded) return 0;
  std::vector<uint8_t> preview;
  ReadEmbeddedPreview(scratch.path(), d, preview);
  if (BuildPackDirectory(e) != 0) return 0;

  PackFile f;
  PackHeader h;
  std::vector<PackRecord> records;
  if (!f.Open(scratch.path(), d.pack_base()) || ReadPackHeader(f, h) != PackHeaderStatus::kOk ||
      !ReadPackTable(f, h, records))
    return 0;
  size_t n = 0;
  for (const PackRecord& r : records) {
    if (++n > 16) break;
    ResourceFile file;
    if (OpenResource(e, file, r.name, true) != 0) continue;
  }
  return 0;
}
