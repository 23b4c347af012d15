// vtseq: writes an image sequence file from a folder of images (BMP, PNG, JPEG or GIF, taken in
// name order), or lists one. Usage:
//   vtseq create [--quality N] [--alpha-quality N] [--header A B C] OUTPUT FOLDER
//   vtseq list FILE
// A folder with any image that has a pixel not fully opaque gives every frame a transparency part.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/version.h"
#include "graphics/image_decode.h"
#include "graphics/image_encode.h"
#include "graphics/image_sequence.h"
#include "resources/resource.h"

namespace fs = std::filesystem;

namespace {

// A frame's pixels as 32-bit BGRA words, rows top-down.
struct Frame {
  // Sizes as the decoder reported them; pixels holds exactly width*height words.
  int32_t width = 0, height = 0;
  // True only when the decoder flagged alpha and at least one pixel's top byte is below 255.
  // Create ORs this over all frames to decide whether the file gets mask parts.
  bool has_alpha = false;
  // Rows back to back, width words each. When has_alpha is false, every word's top byte is 0xFF.
  std::vector<uint32_t> pixels;
};

// Usage prints this to stderr for bad arguments; -h and --help print it to stdout.
const char kUsage[] =
    "usage: vtseq create [--quality N] [--alpha-quality N] [--header A B C] OUTPUT FOLDER\n"
    "       vtseq list FILE\n"
    "  -h, --help   this text;  --version  the version\n";

// Status 2 marks a usage error, apart from 1 for failures reading, encoding or writing files.
int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

bool ReadFile(const fs::path& p, std::vector<uint8_t>& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// Lowers byte by byte, so extension checks match names such as .PNG.
std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// On failure, sets error to a short reason that Create prints after the file name; f is left
// untouched, since it is filled only after decoding succeeds.
bool LoadFrame(const fs::path& p, Frame& f, std::string& error) {
  vt::ResourceFile file;
  if (!ReadFile(p, file.data)) {
    error = "cannot read";
    return false;
  }
  // The image type is taken from the lowercased file name, not from the bytes.
  file.file_type = vt::FileTypeOfName(Lower(p.filename().string()));
  vt::DecodedImage image;
  const vt::ImageDecodeResult r = vt::DecodeImage(image, file);
  if (!r.ok()) {
    // Reports the detail code when it is non-zero, otherwise the error code.
    error = "not a readable image (error " + std::to_string(r.detail ? r.detail : r.error) + ")";
    return false;
  }
  f.width = image.width;
  f.height = image.height;
  // Takes width*height 32-bit words from the decoded buffer.
  const auto* px = reinterpret_cast<const uint32_t*>(image.pixels.bytes());
  f.pixels.assign(px, px + size_t(f.width) * size_t(f.height));
  // Only pictures with a pixel that is not fully opaque need a transparency part.
  f.has_alpha = image.has_alpha != 0 &&
                std::any_of(f.pixels.begin(), f.pixels.end(), [](uint32_t v) { return (v >> 24) != 255; });
  // An opaque frame gets alpha 255 everywhere, so no stray alpha bytes reach its colour data or a
  // mask.
  if (!f.has_alpha)
    for (uint32_t& v : f.pixels) v |= 0xFF000000u;
  return true;
}

int Create(const std::vector<std::string>& args) {
  // Colour quality defaults to 90 and mask quality to 100; both must be in 1..100. atoi gives 0
  // for text that is not a number, so "--quality x" is rejected as out of range.
  int quality = 90, alpha_quality = 100;
  int32_t header[3] = {0, 0, 0};
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that lacks its value, such as a final "--quality", falls to the else branch and is
    // kept as a positional argument, which usually trips the two-argument check.
    if ((a == "--quality" || a == "--alpha-quality") && i + 1 < args.size()) {
      const int q = std::atoi(args[++i].c_str());
      if (q < 1 || q > 100) {
        std::fprintf(stderr, "vtseq: quality must be 1...100\n");
        return 2;
      }
      (a == "--quality" ? quality : alpha_quality) = q;
    } else if (a == "--header" && i + 3 < args.size()) {
      // strtol with base 0 takes decimal, 0x hex or leading-0 octal, so "0x10" gives 16; the
      // result is then cut to 32 bits.
      for (int k = 0; k < 3; ++k) header[k] = int32_t(std::strtol(args[++i].c_str(), nullptr, 0));
    } else {
      rest.push_back(a);
    }
  }
  if (rest.size() != 2) return Usage();
  const fs::path out_path = rest[0], folder = rest[1];
  std::error_code ec;
  std::vector<fs::path> names;
  // Only the folder's own regular files ending in .bmp, .png, .jpg or .gif (any case) are taken,
  // and subfolders are not entered.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string ext = Lower(entry.path().extension().string());
    if (entry.is_regular_file() && (ext == ".bmp" || ext == ".png" || ext == ".jpg" || ext == ".gif"))
      names.push_back(entry.path());
  }
  if (ec) {
    std::fprintf(stderr, "vtseq: cannot list %s: %s\n", folder.string().c_str(), ec.message().c_str());
    return 1;
  }
  if (names.empty()) {
    std::fprintf(stderr, "vtseq: no images in %s\n", folder.string().c_str());
    return 1;
  }
  // Paths sort by their text, so "10.png" comes before "2.png" unless the names are zero-padded.
  std::sort(names.begin(), names.end());
  std::vector<Frame> frames(names.size());
  bool alpha = false;
  for (size_t i = 0; i < names.size(); ++i) {
    std::string error;
    if (!LoadFrame(names[i], frames[i], error)) {
      std::fprintf(stderr, "vtseq: %s: %s\n", names[i].string().c_str(), error.c_str());
      return 1;
    }
    alpha = alpha || frames[i].has_alpha;
  }
  const size_t n = frames.size();
  // After the header comes a table of three u32 columns, each n entries long: offsets, colour
  // sizes, mask sizes. For example, 2 frames give 24 table bytes.
  std::vector<uint8_t> file(vt::kSequenceHeaderSize + 12 * n, 0);
  // Bytes 8..11 hold the frame count, 12..15 hold 1 when any frame has transparency, and 16..27
  // hold the three --header values; bytes 0..7 stay zero.
  vt::StoreU32(&file[8], uint32_t(n));
  vt::StoreU32(&file[12], alpha ? 1 : 0);
  for (int k = 0; k < 3; ++k) vt::StoreU32(&file[16 + 4 * size_t(k)], uint32_t(header[k]));
  for (size_t i = 0; i < n; ++i) {
    std::vector<uint8_t> colour, mask;
    std::string error;
    // Baseline JPEGs of the colour bytes and, with transparency, of the alpha bytes.
    const vt::ImageView view = vt::PackedView(frames[i].pixels.data(), frames[i].width, frames[i].height);
    // When any frame has transparency, every frame gets a mask JPEG, opaque ones included.
    if (!vt::EncodeJpeg(view, {quality, false}, colour, &error) ||
        (alpha && !vt::EncodeJpeg(view, {alpha_quality, true}, mask, &error))) {
      std::fprintf(stderr, "vtseq: %s: %s\n", names[i].string().c_str(), error.c_str());
      return 1;
    }
    // Offsets and sizes are stored in 32 bits, so the whole file must stay within 0xFFFFFFFF
    // bytes; this is checked before each frame is appended.
    if (file.size() + colour.size() + mask.size() > 0xFFFFFFFFu) {
      std::fprintf(stderr, "vtseq: the sequence would pass 4 GiB\n");
      return 1;
    }
    const size_t table = vt::kSequenceHeaderSize;
    // A frame's offset is the file size before its parts go in. Its colour part comes first and
    // its mask right after, so the mask starts at offset + colour size.
    vt::StoreU32(&file[table + 4 * i], uint32_t(file.size()));
    vt::StoreU32(&file[table + 4 * (n + i)], uint32_t(colour.size()));
    vt::StoreU32(&file[table + 4 * (2 * n + i)], uint32_t(mask.size()));
    // Scrambling works on the bytes in place, so the sizes recorded above still describe the
    // stored parts.
    vt::ScrambleSequencePart(colour.data(), colour.size());
    vt::ScrambleSequencePart(mask.data(), mask.size());
    file.insert(file.end(), colour.begin(), colour.end());
    file.insert(file.end(), mask.begin(), mask.end());
  }
  // trunc replaces any existing file, and the stream state checked after write catches both a
  // failed open and a failed write.
  std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  if (!out) {
    std::fprintf(stderr, "vtseq: cannot write %s\n", out_path.string().c_str());
    return 1;
  }
  std::printf("%zu frames%s, %zu bytes\n", n, alpha ? " with transparency" : "", file.size());
  return 0;
}

// Prints the header values, then one line per frame with its table entry and either its decoded
// size or "damaged". Only a file that cannot be read or parsed gives status 1.
int List(const std::string& path) {
  std::vector<uint8_t> data;
  if (!ReadFile(path, data)) {
    std::fprintf(stderr, "vtseq: cannot read %s\n", path.c_str());
    return 1;
  }
  vt::ImageSequence seq;
  if (!vt::ParseImageSequence(seq, std::move(data))) {
    std::fprintf(stderr, "vtseq: %s is no image sequence file (or is damaged)\n", path.c_str());
    return 1;
  }
  std::printf("frames %d alpha %d header %d %d %d\n", seq.count, seq.alpha, seq.header[0], seq.header[1],
              seq.header[2]);
  for (size_t i = 0; i < seq.frames.size(); ++i) {
    vt::DecodedImage image;
    // A frame that fails to decode is reported and the listing goes on.
    const bool ok = vt::DecodeSequenceFrame(seq, int64_t(i), image).ok();
    std::printf("%zu offset %u colour %u alpha %u %s\n", i, seq.frames[i].offset, seq.frames[i].colour_size,
                seq.frames[i].alpha_size,
                ok ? (std::to_string(image.width) + "x" + std::to_string(image.height)).c_str() : "damaged");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string cmd = args[0];
  args.erase(args.begin());
  if (cmd == "-h" || cmd == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (cmd == "--version") {
    std::printf("vtseq %s\n", vt::kVersion);
    return 0;
  }
  if (cmd == "create") return Create(args);
  // list takes exactly one file; anything else, including an unknown command, prints usage and
  // returns 2.
  if (cmd == "list" && args.size() == 1) return List(args[0]);
  return Usage();
}
