// The font subset of a web site: a TrueType font whose outlines are kept only for the glyphs a
// game can show. Every glyph keeps its number, its advance and its cmap entry (so layout, the
// fixed-pitch judgement and the metrics tables stay exactly those of the whole font); a glyph
// outside the set just has no outline, so an unforeseen character draws as a blank of its width.
#include "web_fonts.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace vt::vtpack {
namespace {

uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t((b[at] << 8) | b[at + 1]); }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

struct Table {
  uint32_t offset = 0, length = 0;
};

// The glyph a code point maps to in one cmap subtable (format 4 or 12), 0 when none.
class CharMap {
 public:
  bool Open(const std::vector<uint8_t>& font, const Table& cmap) {
    if (cmap.length < 4) return false;
    const size_t count = U16(font, cmap.offset + 2);
    // Prefer the full-repertoire subtable, then the BMP one, both of the Windows platform.
    size_t best = 0;
    int best_rank = 0;
    for (size_t i = 0; i < count; ++i) {
      const size_t rec = cmap.offset + 4 + i * 8;
      if (rec + 8 > cmap.offset + cmap.length) return false;
      const uint16_t platform = U16(font, rec), encoding = U16(font, rec + 2);
      const size_t at = cmap.offset + U32(font, rec + 4);
      if (at + 4 > cmap.offset + cmap.length) continue;
      const uint16_t format = U16(font, at);
      int rank = 0;
      if (format == 12 && (platform == 0 || (platform == 3 && encoding == 10))) rank = 2;
      else if (format == 4 && (platform == 0 || (platform == 3 && encoding == 1))) rank = 1;
      if (rank > best_rank) best_rank = rank, best = at;
    }
    if (!best_rank) return false;
    font_ = &font;
    at_ = best;
    end_ = cmap.offset + cmap.length;
    format_ = U16(font, best);
    return true;
  }

  uint16_t Glyph(char32_t c) const {
    const auto& f = *font_;
    if (format_ == 12) {
      if (at_ + 16 > end_) return 0;
      const size_t groups = U32(f, at_ + 12);
      for (size_t g = 0; g < groups; ++g) {
        const size_t rec = at_ + 16 + g * 12;
        if (rec + 12 > end_) return 0;
        const uint32_t first = U32(f, rec), last = U32(f, rec + 4);
        if (c >= first && c <= last) return uint16_t(U32(f, rec + 8) + (c - first));
      }
      return 0;
    }
    if (c > 0xFFFF || at_ + 14 > end_) return 0;
    const size_t segs = U16(f, at_ + 6) / 2;
    const size_t ends = at_ + 14, starts = ends + segs * 2 + 2, deltas = starts + segs * 2, ranges = deltas + segs * 2;
    if (ranges + segs * 2 > end_) return 0;
    for (size_t s = 0; s < segs; ++s) {
      if (c > U16(f, ends + s * 2)) continue;
      if (c < U16(f, starts + s * 2)) return 0;
      const uint16_t delta = U16(f, deltas + s * 2), range = U16(f, ranges + s * 2);
      if (range == 0) return uint16_t(c + delta);
      const size_t at = ranges + s * 2 + range + (c - U16(f, starts + s * 2)) * 2;
      if (at + 2 > end_) return 0;
      const uint16_t g = U16(f, at);
      return g ? uint16_t(g + delta) : 0;
    }
    return 0;
  }

 private:
  const std::vector<uint8_t>* font_ = nullptr;
  size_t at_ = 0, end_ = 0;
  uint16_t format_ = 0;
};

uint32_t Checksum(const uint8_t* p, size_t n) {
  uint32_t sum = 0;
  for (size_t i = 0; i < n; i += 4) {
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) v = (v << 8) | (i + k < n ? p[i + k] : 0);
    sum += v;
  }
  return sum;
}

}  // namespace

bool SubsetFont(const std::vector<uint8_t>& font, const std::set<char32_t>& keep, std::vector<uint8_t>& out,
                std::string& why) {
  if (font.size() < 12 || (U32(font, 0) != 0x00010000 && U32(font, 0) != 0x74727565)) {
    why = "not a single TrueType font";
    return false;
  }
  const size_t count = U16(font, 4);
  if (12 + count * 16 > font.size()) {
    why = "its table directory is cut short";
    return false;
  }
  std::map<std::string, Table> tables;
  for (size_t i = 0; i < count; ++i) {
    const size_t rec = 12 + i * 16;
    Table t{U32(font, rec + 8), U32(font, rec + 12)};
    if (uint64_t(t.offset) + t.length > font.size()) {
      why = "a table lies outside the file";
      return false;
    }
    tables[std::string(reinterpret_cast<const char*>(&font[rec]), 4)] = t;
  }
  for (const char* need : {"head", "maxp", "loca", "glyf", "cmap"})
    if (!tables.count(need)) {
      why = std::string("it has no ") + need + " table (only TrueType outlines are subset)";
      return false;
    }
  const Table head = tables["head"], maxp = tables["maxp"], loca = tables["loca"], glyf = tables["glyf"];
  if (head.length < 54 || maxp.length < 6) {
    why = "its head or maxp table is cut short";
    return false;
  }
  const bool long_loca = U16(font, head.offset + 50) != 0;
  const size_t glyphs = U16(font, maxp.offset + 4);
  if (glyphs == 0) {
    why = "it has no glyphs";
    return false;
  }
  if (loca.length < (glyphs + 1) * (long_loca ? 4 : 2)) {
    why = "its loca table is cut short";
    return false;
  }
  auto glyph_at = [&](size_t g) -> uint32_t {
    return long_loca ? U32(font, loca.offset + g * 4) : uint32_t(U16(font, loca.offset + g * 2)) * 2;
  };
  CharMap map;
  if (!map.Open(font, tables["cmap"])) {
    why = "it has no Unicode cmap of format 4 or 12";
    return false;
  }

  // The glyphs to keep: .notdef, every kept character's, and the parts of composite glyphs.
  std::vector<bool> kept(glyphs, false);
  std::vector<size_t> todo = {0};
  for (char32_t c : keep)
    if (size_t g = map.Glyph(c); g > 0 && g < glyphs) todo.push_back(g);
  while (!todo.empty()) {
    const size_t g = todo.back();
    todo.pop_back();
    if (kept[g]) continue;
    kept[g] = true;
    const uint32_t from = glyph_at(g), to = glyph_at(g + 1);
    if (to <= from + 10 || glyf.offset + uint64_t(to) > glyf.offset + uint64_t(glyf.length)) continue;
    if (int16_t(U16(font, glyf.offset + from)) >= 0) continue;  // simple outline
    size_t at = glyf.offset + from + 10;
    const size_t end = glyf.offset + to;
    for (bool more = true; more && at + 4 <= end;) {
      const uint16_t flags = U16(font, at), part = U16(font, at + 2);
      if (part < glyphs) todo.push_back(part);
      at += 4 + ((flags & 0x0001) ? 4 : 2);
      at += (flags & 0x0008) ? 2 : (flags & 0x0040) ? 4 : (flags & 0x0080) ? 8 : 0;
      more = (flags & 0x0020) != 0;
    }
  }

  // The new glyf (each kept outline, 4-byte aligned) and a long loca over it.
  std::vector<uint8_t> new_glyf, new_loca((glyphs + 1) * 4);
  for (size_t g = 0; g < glyphs; ++g) {
    Put32(new_loca, g * 4, uint32_t(new_glyf.size()));
    const uint32_t from = glyph_at(g), to = glyph_at(g + 1);
    if (!kept[g] || to <= from || uint64_t(to) > glyf.length) continue;
    new_glyf.insert(new_glyf.end(), font.begin() + glyf.offset + from, font.begin() + glyf.offset + to);
    new_glyf.resize((new_glyf.size() + 3) & ~size_t(3));
  }
  Put32(new_loca, glyphs * 4, uint32_t(new_glyf.size()));

  // Glyph names are not needed to draw: post becomes version 3 (its first 32 bytes).
  std::map<std::string, std::vector<uint8_t>> bodies;
  for (const auto& [tag, t] : tables)
    bodies[tag].assign(font.begin() + t.offset, font.begin() + t.offset + t.length);
  bodies["glyf"] = std::move(new_glyf);
  bodies["loca"] = std::move(new_loca);
  Put16(bodies["head"], 50, 1);
  Put32(bodies["head"], 8, 0);  // checkSumAdjustment, set below
  if (auto p = bodies.find("post"); p != bodies.end() && p->second.size() >= 32) {
    p->second.resize(32);
    Put32(p->second, 0, 0x00030000);
  }

  // Write the font: the directory (sorted by tag), then each table 4-byte aligned.
  const size_t n = bodies.size();
  uint16_t entry_selector = 0;
  while ((size_t(2) << entry_selector) <= n) ++entry_selector;
  const uint16_t search_range = uint16_t(16u << entry_selector);
  out.assign(12 + n * 16, 0);
  Put32(out, 0, 0x00010000);
  Put16(out, 4, uint16_t(n));
  Put16(out, 6, search_range);
  Put16(out, 8, entry_selector);
  Put16(out, 10, uint16_t(n * 16 - search_range));
  size_t rec = 12, head_at = 0;
  for (const auto& [tag, body] : bodies) {
    std::memcpy(&out[rec], tag.data(), 4);
    Put32(out, rec + 4, Checksum(body.data(), body.size()));
    Put32(out, rec + 8, uint32_t(out.size()));
    Put32(out, rec + 12, uint32_t(body.size()));
    if (tag == "head") head_at = out.size();
    out.insert(out.end(), body.begin(), body.end());
    out.resize((out.size() + 3) & ~size_t(3));
    rec += 16;
  }
  Put32(out, head_at + 8, 0xB1B0AFBAu - Checksum(out.data(), out.size()));
  return true;
}

}  // namespace vt::vtpack
