// The compiled file writers. Layouts and constants come from vm/bytecode.h only.
#include "writers.h"

#include <algorithm>
#include <cstdio>

#include "command_table.h"
#include "common/bytes.h"
#include "common/checksum.h"
#include "common/sjis.h"
#include "messages.h"
#include "vm/system_value_table.h"
#include "platform/text_encoding.h"

namespace vt::vtcom {
namespace {

// Writes the 8-byte header most files open with: the 4 magic bytes and 4 zero bytes.
// WriteVariableCount puts the format version in place of the zeros, and WriteMessages writes its
// own 8-byte tag instead.
void Magic(ByteWriter& w) {
  w.Raw(kCompiledMagic, 4);
  w.Zeros(4);
}

}  // namespace

// Lays out the header, the command count and a zero word, then each command and its arguments,
// then kErrnoTextCount texts and the key map. Nothing gives the later parts' offsets, so a reader
// reaches them by walking the records.
std::vector<uint8_t> WriteCommandFile() {
  ByteWriter w;
  Magic(w);
  const auto& table = CommandTable();
  w.U32(uint32_t(table.size()));
  w.U32(0);
  for (const auto& c : table) {
    std::string upper = c.name;
    for (char& ch : upper) ch = char(std::toupper(uint8_t(ch)));
    w.CString(upper);
    // The argument count is stored in one byte.
    w.U8(uint8_t(c.args.size()));
    for (const auto& a : c.args) {
      w.CString(a.name);
      w.U8(a.kind);
      w.U8(a.range);
    }
  }
  const auto& errno_texts = ErrnoTexts();
  for (int i = 0; i < kErrnoTextCount; ++i) w.CString(errno_texts[size_t(i)]);
  auto keymap = MakeKeyMap();
  w.Raw(keymap.data(), keymap.size());
  return w.bytes();
}

std::vector<uint8_t> WriteVariableCount(const Program& p) {
  // Starts one below the first user variable, so a program without variables records
  // kFirstUserVariable - 1.
  uint16_t highest = kFirstUserVariable - 1;
  for (const auto& v : p.vars) highest = std::max(highest, v.number);
  ByteWriter w;
  w.Raw(kCompiledMagic, 4);
  w.U32(kFormatVersion);
  w.U32(highest);
  w.U32(uint32_t(p.user_variable_count));
  return w.bytes();
}

std::vector<uint8_t> WriteScriptList(const Program& p) {
  ByteWriter w;
  Magic(w);
  w.U32(uint32_t(p.scripts.size()));
  for (size_t i = 0; i < p.scripts.size(); ++i) {
    const std::string& name = p.scripts[i].name;
    w.U32(uint32_t(i));
    w.U32(uint32_t(name.size()));
    w.Raw(name.data(), name.size());
    w.Zeros(kScriptRecordTrailer);
  }
  return w.bytes();
}

std::vector<uint8_t> WriteVariableDefaults(const Program& p) {
  ByteWriter w;
  Magic(w);
  // The variable count is stored in 16 bits.
  w.U16(uint16_t(p.vars.size()));
  for (const auto& v : p.vars) {
    // A negative script index marks a global. Globals store script 0, so the scope byte alone
    // tells the two apart.
    w.U8(v.script < 0 ? kScopeGlobal : kScopeScript);
    w.U16(uint16_t(v.script < 0 ? 0 : v.script));
    w.U16(v.number);
    w.U8(v.type);
    w.U8(uint8_t(v.sizes.size()));
    for (int32_t s : v.sizes) w.U32(uint32_t(s));
    if (v.type == kTypeInt) {
      w.U64(uint64_t(v.init_int));
    } else if (v.type == kTypeReal) {
      w.F64(v.init_real);
    } else {
      // Text starts with a 16-bit length and has no terminator.
      w.U16(uint16_t(v.init_text.size()));
      w.Raw(v.init_text.data(), v.init_text.size());
    }
  }
  return w.bytes();
}

std::vector<uint8_t> WriteLabels(const Program& p) {
  struct Entry {
    uint32_t crc;
    const LabelDef* label;
  };
  std::vector<Entry> sorted;
  for (const auto& l : p.labels) sorted.push_back({Crc32(l.name), &l});
  // The stable sort keeps labels with equal CRCs in their p.labels order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.crc < b.crc; });
  ByteWriter w;
  Magic(w);
  uint32_t count = uint32_t(sorted.size());
  w.U32(count);
  // First-index table: the first label of each top CRC byte, or the count when there is none.
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t first = count;
    // Scans the sorted list for each top byte. For top bytes [0x03, 0x03, 0x80], entry 3 is 0,
    // entry 0x80 is 2 and every other entry is 3.
    for (uint32_t i = 0; i < count; ++i) {
      if ((sorted[i].crc >> 24) == b) { first = i; break; }
    }
    w.U32(first);
  }
  for (const auto& e : sorted) {
    const LabelDef& l = *e.label;
    // The name length is stored in one byte.
    w.U8(uint8_t(l.name.size()));
    w.Raw(l.name.data(), l.name.size());
    w.U32(e.crc);
    w.U32(l.index);
    w.U16(l.script);
    w.U8(l.block_depth);
    w.U8(l.loop_depth);
  }
  return w.bytes();
}

// Fills four sections in step. Each argument takes 12 bytes in args, and lines holds one word per
// instruction, so line i belongs to instruction i. The header gives the instruction count and the
// four section sizes.
std::vector<uint8_t> WriteScript(const ScriptOut& s) {
  ByteWriter instr, args, expr, lines;
  for (const auto& in : s.instrs) {
    instr.U8(in.command);
    instr.U8(uint8_t(in.args.size()));
    instr.U16(0);
    for (const auto& a : in.args) {
      args.U8(a.id);
      args.U8(0);
      // Jump targets store kind 0 and their target in place of the code size and offset.
      args.U8(a.is_target ? 0 : a.kind);
      args.U8(a.extra);
      if (a.is_target) {
        args.U32(a.target);
        args.U32(0);
      } else {
        args.U32(uint32_t(a.code.size()));
        // The offset is taken before the append, so it is where this argument's code starts. After
        // a 5-byte code, the next one gets offset 5.
        args.U32(uint32_t(expr.size()));
        expr.Raw(a.code.data(), a.code.size());
      }
    }
    lines.U32(uint32_t(in.line));
  }
  ScriptKey key = MakeScriptKey();
  ByteWriter w;
  Magic(w);
  w.U32(uint32_t(s.instrs.size()));
  w.U32(uint32_t(instr.size()));
  w.U32(uint32_t(args.size()));
  w.U32(uint32_t(expr.size()));
  w.U32(uint32_t(lines.size()));
  w.U32(0);
  for (ByteWriter* section : {&instr, &args, &expr, &lines}) {
    // Each section is scrambled with the same key just before it is appended, in the order the
    // sizes were written.
    ScrambleSection(section->bytes().data(), section->size(), key);
    w.Raw(section->bytes().data(), section->size());
  }
  return w.bytes();
}

std::vector<uint8_t> WriteMessages(bool japanese) {
  const auto& texts = EngineErrorTexts();
  const auto& ja = JapaneseErrorTexts();
  ByteWriter w;
  w.Raw("VTERRMSG", 8);
  // At most 256 texts are written, and the count matches that cap.
  w.U32(uint32_t(std::min<size_t>(texts.size(), 256)));
  w.U32(0);
  for (size_t i = 0; i < texts.size() && i < 256; ++i) {
    w.U32(uint32_t(texts[i].code));
    // When english is chosen, the lookup is skipped and every text stays in English. A Japanese
    // text is used only where the map holds one.
    auto translated = japanese ? ja.find(texts[i].code) : ja.end();
    w.CString(translated != ja.end() ? Utf8ToSjisLossy(translated->second) : std::string(texts[i].text));
  }
  return w.bytes();
}

std::vector<OutputFile> WriteAll(const Program& program, const Project& project) {
  std::vector<OutputFile> files = {
      {kCommandFileName, WriteCommandFile()},
      {kVariableCountFileName, WriteVariableCount(program)},
      {kScriptListFileName, WriteScriptList(program)},
      {kVariableInitFileName, WriteVariableDefaults(program)},
      {kLabelFileName, WriteLabels(program)},
      {kErrorMessageFileName, WriteMessages(project.japanese_messages)},
      {"vtbin\\vtcfg.vbn", WriteConfig(project)},
  };
  // Script i goes to the file kScriptFileFormat names for i, the same index WriteScriptList
  // records beside its name.
  for (size_t i = 0; i < program.scripts.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, kScriptFileFormat, int(i));
    files.push_back({name, WriteScript(program.scripts[i])});
  }
  return files;
}

}  // namespace vt::vtcom
