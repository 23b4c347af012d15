// vtpack bundle: copies the engine's image (dropping any game already appended to it), writes
// the image's size into the engine's size section, appends the block header, the preview and
// the pack archive (made from a game folder, or an existing ".vpf" taken as it is), and reads
// the result back the way the engine will before calling it done.
#include "bundle.h"
#include "bundle_contents.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bundle/pe_section.h"
#include "bundle/embedded_data.h"
#include "common/bytes.h"
#include "graphics/image_decode.h"
#include "platform/files.h"
#include "resources/pack_file.h"
#include "resources/pack_format.h"
#include "resources/pack_writer.h"
#include "resources/resource.h"
#include "vtpack.h"

namespace fs = std::filesystem;

namespace vt::vtpack {
namespace {

const char kUsage[] =
    "usage: vtpack bundle [-z] [-r] [--preview BMP] ENGINE GAME OUTPUT\n"
    "  ENGINE          the engine executable (a single-file game is taken back to its engine)\n"
    "  GAME            a game folder (every file the game reads: not its sources, saves,\n"
    "                  vtcfg.dat, info.txt or hidden files) or a \".vpf\" archive\n"
    "  OUTPUT          the single-file game to write\n"
    "  --preview BMP   a BMP picture for the screen saver's preview: makes a screen-saver build\n"
    "  -z, -r          compress entries / write recovery blocks when packing a folder\n";

// Runtime failures exit with status 1; a wrong count of positional arguments exits with 2 instead.
int Fail(const std::string& message) {
  std::fprintf(stderr, "vtpack bundle: %s\n", message.c_str());
  return 1;
}

// Packs every file below `folder` that the game reads at run time, named relative to it.
bool PackFolder(const fs::path& folder, bool compress, bool recovery, std::vector<uint8_t>& out,
                size_t& left_out, std::string& error) {
  std::vector<PackInput> entries;
  std::error_code ec;
  left_out = 0;
  // The error-code form of increment ends the loop with ec set instead of throwing; ec is checked
  // after the loop.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Anything that is not a regular file is skipped, including entries whose status cannot be
    // read.
    if (!it->is_regular_file(ec)) continue;
    std::string rel = fs::relative(it->path(), folder, ec).generic_string();
    // Left-out files are only counted, for the closing report.
    if (LeftOutOfBundle(rel)) {
      ++left_out;
      continue;
    }
    // A path that cannot become an entry name fails the whole pack with the message EntryNameOf
    // left in error.
    std::optional<std::string> name = EntryNameOf(rel, error);
    if (!name) return false;
    PackInput in;
    in.name = *name;
    in.compress = compress;
    in.recovery = recovery;
    if (!ReadHostFile(it->path().string(), in.bytes)) {
      error = "cannot read '" + it->path().string() + "'";
      return false;
    }
    entries.push_back(std::move(in));
  }
  if (ec) {
    error = "cannot list '" + folder.string() + "': " + ec.message();
    return false;
  }
  if (entries.empty()) {
    error = "the game folder '" + folder.string() + "' holds no files the game reads (sources and saves are left out)";
    return false;
  }
  // Sorted by name, so the same folder gives the same archive whatever order the directory listing
  // returns.
  std::sort(entries.begin(), entries.end(), [](const PackInput& a, const PackInput& b) { return a.name < b.name; });
  return WritePackArchive(entries, out, error);
}

// The engine's own image: the whole file, or the part before a game appended to it earlier.
bool EngineImage(const std::vector<uint8_t>& engine, ElfSection& section, size_t& image_size, std::string& error) {
  std::optional<ElfSection> s = FindExecutableSection(engine.data(), engine.size(), kImageSizeSection, error);
  if (!s) {
    error = "the engine has no usable size section (" + error + "): is it a VEL-TAN engine?";
    return false;
  }
  if (s->size < 4) {
    error = "the engine's size section is smaller than 4 bytes";
    return false;
  }
  section = *s;
  image_size = engine.size();
  // The size section's first 4 bytes hold the image size written by an earlier bundle. The value
  // is used only when it lies past that field, leaves 4 bytes in the file, and those bytes are the
  // block magic; otherwise the whole file is the image. Example: a game built on a 1048576-byte
  // engine holds 1048576 there, so bundling it again cuts it back to the engine.
  const uint32_t old = LoadU32(engine.data() + section.offset);
  if (old != 0 && old >= section.offset + 4 && uint64_t(old) + 4 <= engine.size() &&
      std::memcmp(engine.data() + old, kBlockMagic, 4) == 0)
    image_size = old;
  // The block's offsets are 32-bit, so the image plus the block header must fit below 2^32.
  if (image_size > 0xFFFFFFFFu - kBlockHeaderSize) {
    error = "the engine is too large for the 32-bit offsets of the block";
    return false;
  }
  return true;
}

// Reads the written file back as the engine will: the section, the block, the preview, every
// pack entry. An empty result means it is sound.
std::string VerifyBundle(const std::string& path, uint32_t expected_image, size_t expected_entries,
                         uint32_t expected_preview) {
  std::vector<uint8_t> bytes;
  // Each check returns a text for the first failure it finds; the caller adds it to its message.
  if (!ReadHostFile(path, bytes)) return "cannot read it back";
  std::string error;
  std::optional<ElfSection> s = FindExecutableSection(bytes.data(), bytes.size(), kImageSizeSection, error);
  if (!s) return error;
  const uint32_t image = LoadU32(bytes.data() + s->offset);
  if (image != expected_image) return "the size section holds " + std::to_string(image);
  EmbeddedData d = ReadEmbeddedData(path, image);
  if (!d.problem.empty()) return d.problem;
  if (!d.embedded) return "the engine would not find the appended block";
  if (d.preview_size != expected_preview) return "the preview size reads back wrong";
  PackFile f;
  PackHeader h;
  std::vector<PackRecord> records;
  // pack_base() is where the pack starts inside the bundle; the pack is opened at that offset, as
  // the engine would open it.
  if (!f.Open(path, d.pack_base()) || ReadPackHeader(f, h) != PackHeaderStatus::kOk || !ReadPackTable(f, h, records))
    return "the appended pack archive cannot be read";
  if (records.size() != expected_entries) return "the appended pack archive lost entries";
  for (const PackRecord& r : records) {
    std::vector<uint8_t> entry;
    // Every entry is loaded in full, so damaged compressed or recovery data shows now, not when
    // the game runs.
    if (LoadPackEntry(f, r.header_position(), entry) != PackEntryStatus::kOk)
      return "an entry of the appended pack archive does not read back";
  }
  return "";
}

}  // namespace

int BundleMain(int argc, char** argv) {
  bool compress = false, recovery = false;
  std::string preview_path;
  std::vector<std::string> positional;
  // Starts at 2 because argv[1] is the subcommand word.
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-z" || a == "--compress") {
      compress = true;
    } else if (a == "-r" || a == "--recovery") {
      recovery = true;
    } else if (a == "--preview") {
      if (i + 1 >= argc) return Fail("--preview needs a BMP file");
      preview_path = argv[++i];
    } else if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a.size() > 1 && a[0] == '-') {
      std::fputs(kUsage, stderr);
      return Fail("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string& engine_path = positional[0];
  const std::string& game = positional[1];
  const std::string& output = positional[2];

  std::vector<uint8_t> engine;
  if (!ReadHostFile(engine_path, engine)) return Fail("cannot read the engine '" + engine_path + "'");
  ElfSection section;
  size_t image_size = 0;
  std::string error;
  if (!EngineImage(engine, section, image_size, error)) return Fail(error);

  std::vector<uint8_t> preview;
  if (!preview_path.empty()) {
    ResourceFile file;
    DecodedImage image;
    if (!ReadHostFile(preview_path, file.data)) return Fail("cannot read the preview '" + preview_path + "'");
    // The "BM" signature is checked first, then the file must decode fully through the engine's
    // own BMP decoder.
    if (file.data.size() < 2 || file.data[0] != 'B' || file.data[1] != 'M' || !DecodeBmp(image, file).ok())
      return Fail("the preview '" + preview_path + "' is not a BMP picture the engine can show");
    preview = std::move(file.data);
  }

  std::vector<uint8_t> pack;
  std::error_code ec;
  size_t left_out = 0;
  // A folder is packed here. Anything else is read as a ready-made archive, taken as it stands, so
  // -z and -r have no effect on it.
  if (fs::is_directory(game, ec)) {
    if (!PackFolder(game, compress, recovery, pack, left_out, error)) return Fail(error);
  } else if (!ReadHostFile(game, pack)) {
    return Fail("cannot read the game '" + game + "'");
  }
  // Check the archive before it is appended: the engine would refuse a damaged one.
  std::vector<PackRecord> records;
  {
    ScratchFile scratch;
    PackFile check;
    PackHeader h;
    // PackFile reads from a path, so the bytes go through a scratch file. An archive below
    // kPackMinVersion is refused, and the records are kept for the entry count check after
    // writing.
    bool ok = scratch.Replace(pack.data(), pack.size()) && check.Open(scratch.path()) &&
              ReadPackHeader(check, h) == PackHeaderStatus::kOk && h.version >= kPackMinVersion &&
              ReadPackTable(check, h, records);
    if (!ok) return Fail("'" + game + "' is not a pack archive the engine can read");
  }
  // The pack's offset in the block is 32-bit; offsets inside the pack are its own.
  if (preview.size() > 0xFFFFFFFFull - kBlockHeaderSize) return Fail("the preview is too large");

  // image_size never exceeds engine.size(), as EngineImage guarantees, so a game appended earlier
  // is dropped here.
  std::vector<uint8_t> out(engine.begin(), engine.begin() + long(image_size));
  // The copy's size section now points at the block. The layout is engine image, block header,
  // preview, pack, so the pack starts at image_size plus the header and the preview.
  StoreU32(out.data() + section.offset, uint32_t(image_size));
  std::vector<uint8_t> header = MakeBlockHeader(uint32_t(preview.size()));
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), preview.begin(), preview.end());
  out.insert(out.end(), pack.begin(), pack.end());

  // Written beside the target and renamed, so a failed write never leaves half a game.
  const std::string tmp = output + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    f.close();
    if (!f) {
      fs::remove(tmp, ec);
      return Fail("cannot write '" + tmp + "'");
    }
  }
  // The output takes the engine's permissions plus owner read and execute, so it runs as the
  // engine does; a failure here is ignored.
  fs::permissions(tmp, fs::status(engine_path, ec).permissions() | fs::perms::owner_exec | fs::perms::owner_read,
                  fs::perm_options::replace, ec);
  // Verified before the rename, so a bundle that does not read back never replaces the output.
  std::string problem = VerifyBundle(tmp, uint32_t(image_size), records.size(), uint32_t(preview.size()));
  if (!problem.empty()) {
    fs::remove(tmp, ec);
    return Fail("the written game does not read back: " + problem);
  }
  // The rename replaces an existing output; on failure the temporary file is removed as well.
  fs::rename(tmp, output, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return Fail("cannot write '" + output + "': " + ec.message());
  }
  std::printf("%s: engine %zu bytes, %s%zu entries, %zu bytes in all\n", output.c_str(), image_size,
              preview.empty() ? "" : ("preview " + std::to_string(preview.size()) + " bytes, ").c_str(),
              records.size(), out.size());
  // The count comes from PackFolder, so it is only nonzero when a folder was packed.
  if (left_out)
    std::printf("left out %zu file(s) the game does not read: sources, saves, settings, info.txt, hidden files\n",
                left_out);
  return 0;
}

}  // namespace vt::vtpack
