// The tests' one writer of compiled script files, a small assembler used by the script-machine
// tests, their fuzz target and benchmark: expression tokens, instructions with argument records,
// labels, variable defaults and command definitions, written into the engine's in-memory file
// store so the real loader reads them. (Games from source go through compiled_files.h.)
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "commands/dispatch_table.h"
#include "common/bytes.h"
#include "common/checksum.h"
#include "core/engine.h"
#include "platform/headless/headless_host.h"
#include "resources/resource.h"
#include "vm/bytecode.h"
#include "vm/evaluator.h"
#include "vm/script_files.h"
#include "vm/script_system.h"
#include "vm/thread_tree.h"
#include "vm/variables.h"

namespace vt::test {

using Code = std::vector<uint8_t>;

inline Code operator+(Code a, const Code& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each token is its op byte, the payload length as two bytes (low byte first), then the payload;
// the length keeps only 16 bits, so a payload must stay under 65,536 bytes.
inline Code Tok(char op, const std::vector<uint8_t>& payload = {}) {
  Code c{uint8_t(op), uint8_t(payload.size()), uint8_t(payload.size() >> 8)};
  return c + payload;
}
// The integer goes into an 'L' token with an 8-byte payload; a negative value is stored through
// the cast as its two's-complement bits.
inline Code I(int64_t v) {
  std::vector<uint8_t> p(8);
  StoreU64(p.data(), uint64_t(v));
  return Tok('L', p);
}
// The double's exact bit pattern is copied with memcpy and stored as the 8-byte payload of an 'F'
// token.
inline Code R(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  std::vector<uint8_t> p(8);
  StoreU64(p.data(), bits);
  return Tok('F', p);
}
// A string literal: the quote, the bytes as given (escapes included), the closing quote.
inline Code S(const std::string& raw, char quote = '"') {
  std::vector<uint8_t> p{uint8_t(quote)};
  p.insert(p.end(), raw.begin(), raw.end());
  p.push_back(uint8_t(quote));
  return Tok('M', p);
}
// The payload is three bytes: a zero, then the 16-bit variable number low byte first; H and Out
// differ only in their op.
inline Code VarTok(char op, int n) { return Tok(op, {0, uint8_t(n), uint8_t(n >> 8)}); }
inline Code H(int n) { return VarTok('H', n); }
inline Code Out(int n) { return VarTok('v', n); }
// Array element: V n, the index codes, ")".
inline Code At(int n, std::vector<Code> idx) {
  // The element token is 'V', then each index expression in order, then a ')' token with an empty
  // payload.
  Code c = VarTok('V', n);
  for (auto& i : idx) c = c + i;
  return c + Tok(')');
}
inline Code Op(char c) { return Tok(c); }

// An argument is either an expression (code, kind, extra) or, when target is set, a target index;
// StreamFile writes one or the other.
struct Arg {
  uint8_t id = 0;
  Code code;
  uint8_t kind = kExprInteger;
  uint8_t extra = 0;
  bool target = false;
  uint32_t target_index = 0;
};
inline Arg A(uint8_t id, Code code, uint8_t kind = kExprInteger, uint8_t extra = 0) {
  return Arg{id, std::move(code), kind, extra, false, 0};
}
inline Arg Text(uint8_t id, Code code) { return A(id, std::move(code), kExprTextInteger); }
// A target argument has no code, so it adds nothing to the expression section.
inline Arg Target(uint8_t id, uint32_t index) { return Arg{id, {}, 0, 0, true, index}; }

struct Ins {
  uint8_t cmd;
  std::vector<Arg> args;
  uint32_t line = 0;
};

// Instruction is the index within its script that Game::Add returned.
struct Label {
  std::string name;
  uint32_t instruction;
  uint16_t script = 0;
  uint8_t block = 0, loop = 0;
  uint32_t crc_override = 0;  // non-zero: stored instead of the real CRC-32
};

// Only the field matching type is written: i for integers, d for reals, text for text; dims are
// written as a count, then each size.
struct VarInit {
  uint8_t scope = kScopeGlobal;
  uint16_t script = 0;
  uint16_t var;
  uint8_t type;
  std::vector<int32_t> dims;
  int64_t i = 0;
  double d = 0;
  Code text;
};

// Argument definitions: every command gets 40 numeric arguments; these override kinds.
inline std::map<std::pair<int, int>, uint8_t> ArgKinds() {
  std::map<std::pair<int, int>, uint8_t> k;
  k[{kCmdJump, 0}] = kArgText;
  k[{kCmdCall, 0}] = kArgText;
  // Call arguments 11 to 20 are raw and 21 to 30 are text; Return uses the same split one id
  // lower.
  for (int i = 11; i <= 20; ++i) k[{kCmdCall, i}] = kArgRaw;
  for (int i = 21; i <= 30; ++i) k[{kCmdCall, i}] = kArgText;
  for (int i = 10; i <= 19; ++i) k[{kCmdReturn, i}] = kArgRaw;
  for (int i = 20; i <= 29; ++i) k[{kCmdReturn, i}] = kArgText;
  k[{kCmdLabelExists, 0}] = kArgText;
  for (int c : {kCmdDimInt, kCmdDimReal, kCmdDimStr, kCmdLet}) k[{c, 0}] = k[{c, 1}] = kArgRaw;
  k[{kCmdVarInfo, 17}] = kArgText;
  for (int i : {0, 34, 35}) k[{kCmdThread, i}] = kArgText;
  k[{kCmdThreadDelete, 0}] = kArgText;
  k[{kCmdThreadInfo, 0}] = kArgText;
  return k;
}

// The four sections of an instruction stream file, plain.
struct StreamSections {
  std::vector<uint8_t> instr, args, expr, lines;
};

struct Game {
  uint32_t highest_var = 1200;
  std::vector<std::string> names = {"main.vts"};
  // Starts with one empty script to match the one name; Install writes one stream file per entry
  // here while ScriptListFile lists names, so the two must stay the same length.
  std::vector<std::vector<Ins>> scripts = {{}};
  std::vector<Label> labels;
  std::vector<VarInit> inits;
  // Written as the third byte of each argument definition in CommandFile; a missing pair gives 0.
  std::map<std::pair<int, int>, uint8_t> range_codes;  // (command, id) -> code

  std::vector<Ins>& main() { return scripts[0]; }
  // Here is the index the next Add will give, so a label can be aimed at an instruction before it
  // is added.
  uint32_t Here(int script = 0) const { return uint32_t(scripts[size_t(script)].size()); }
  uint32_t Add(Ins in, int script = 0) {
    scripts[size_t(script)].push_back(std::move(in));
    return Here(script) - 1;
  }
  // These three helpers always make global variables of script 0.
  void Int(int var, int64_t v = 0, std::vector<int32_t> dims = {}) {
    inits.push_back({kScopeGlobal, 0, uint16_t(var), kTypeInt, dims, v, 0, {}});
  }
  void Real(int var, double v = 0, std::vector<int32_t> dims = {}) {
    inits.push_back({kScopeGlobal, 0, uint16_t(var), kTypeReal, dims, 0, v, {}});
  }
  void Str(int var, const std::string& v = "", std::vector<int32_t> dims = {}) {
    inits.push_back({kScopeGlobal, 0, uint16_t(var), kTypeText, dims, 0, 0, S(v)});
  }

  // Eight bytes, "VTBN" and four zeros, leading every file here except VarCountFile and ErrorFile.
  static std::vector<uint8_t> Header() { return {'V', 'T', 'B', 'N', 0, 0, 0, 0}; }

  // Layout: header, slot count, a zero word, then per slot its name ("undefined" for a null name)
  // and 40 arguments of name, kind and range code; then the errno text names and a zeroed key map.
  std::vector<uint8_t> CommandFile() const {
    ByteWriter w;
    w.Raw(Header().data(), 8);
    w.U32(kDispatchSlots);
    w.U32(0);
    auto kinds = ArgKinds();
    for (int c = 0; c < kDispatchSlots; ++c) {
      w.CString(kCommandSlotNames[c] ? kCommandSlotNames[c] : "undefined");
      w.U8(40);
      for (int a = 0; a < 40; ++a) {
        w.CString("arg" + std::to_string(a));
        auto it = kinds.find({c, a});
        w.U8(it == kinds.end() ? uint8_t(kArgNumeric) : it->second);
        auto rc = range_codes.find({c, a});
        w.U8(rc == range_codes.end() ? 0 : rc->second);
      }
    }
    for (int i = 0; i < kErrnoTextCount; ++i) w.CString("errno" + std::to_string(i));
    w.Zeros(kKeyMapSize);
    return w.bytes();
  }

  // This file has no header: a zero word, the format version, the highest variable number and 77.
  std::vector<uint8_t> VarCountFile() const {
    ByteWriter w;
    w.U32(0);
    w.U32(kFormatVersion);
    w.U32(highest_var);
    w.U32(77);
    return w.bytes();
  }

  std::vector<uint8_t> ScriptListFile() const {
    ByteWriter w;
    w.Raw(Header().data(), 8);
    w.U32(uint32_t(names.size()));
    // Each entry is its index, the name length, the name bytes and 16 zero bytes.
    for (size_t s = 0; s < names.size(); ++s) {
      w.U32(uint32_t(s));
      w.U32(uint32_t(names[s].size()));
      w.Raw(names[s].data(), names[s].size());
      w.Zeros(16);
    }
    return w.bytes();
  }

  std::vector<uint8_t> VarInitFile() const {
    ByteWriter w;
    w.Raw(Header().data(), 8);
    // The count is kept in 16 bits, so more than 65,535 defaults would wrap.
    w.U16(uint16_t(inits.size()));
    for (const VarInit& v : inits) {
      w.U8(v.scope);
      w.U16(v.script);
      w.U16(v.var);
      w.U8(v.type);
      w.U8(uint8_t(v.dims.size()));
      for (int32_t d : v.dims) w.U32(uint32_t(d));
      if (v.type == kTypeInt) w.U64(uint64_t(v.i));
      else if (v.type == kTypeReal) w.F64(v.d);
      else if (v.type == kTypeText) {
        w.U16(uint16_t(v.text.size()));
        w.Raw(v.text.data(), v.text.size());
      }
    }
    return w.bytes();
  }

  std::vector<uint8_t> LabelFile() const {
    // Labels are sorted by CRC (stably, so equal CRCs keep their order), then a 256-entry index
    // gives for each top CRC byte the position of the first label with it, or the label count when
    // none has it. Top bytes 0x03, 0x03, 0x80 give index[0x03] = 0, index[0x80] = 2 and 3
    // everywhere else.
    std::vector<Label> sorted = labels;
    // A zero crc_override means the name's real CRC-32 is used.
    auto crc = [](const Label& l) { return l.crc_override ? l.crc_override : Crc32(l.name); };
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const Label& a, const Label& b) { return crc(a) < crc(b); });
    ByteWriter w;
    w.Raw(Header().data(), 8);
    w.U32(uint32_t(sorted.size()));
    for (uint32_t b = 0; b < 256; ++b) {
      uint32_t first = uint32_t(sorted.size());
      for (uint32_t k = 0; k < sorted.size(); ++k)
        if ((crc(sorted[k]) >> 24) == b) {
          first = k;
          break;
        }
      w.U32(first);
    }
    for (const Label& l : sorted) {
      // The name length is one byte, so names must stay within 255 bytes.
      w.U8(uint8_t(l.name.size()));
      w.Raw(l.name.data(), l.name.size());
      w.U32(crc(l));
      w.U32(l.instruction);
      w.U16(l.script);
      w.U8(l.block);
      w.U8(l.loop);
    }
    return w.bytes();
  }

  // A stream file of `count` instructions: the header with the section sizes, then each section
  // scrambled.
  static std::vector<uint8_t> StreamFileOf(uint32_t count, StreamSections s) {
    // The header holds the count, the four section sizes taken before scrambling and a zero word;
    // each section is then scrambled in place, on this copy only since s is taken by value.
    ScriptKey key = MakeScriptKey();
    ByteWriter w;
    w.Raw(Header().data(), 8);
    w.U32(count);
    for (std::vector<uint8_t>* p : {&s.instr, &s.args, &s.expr, &s.lines}) w.U32(uint32_t(p->size()));
    w.U32(0);
    for (std::vector<uint8_t>* p : {&s.instr, &s.args, &s.expr, &s.lines}) {
      ScrambleSection(p->data(), p->size(), key);
      w.Raw(p->data(), p->size());
    }
    return w.bytes();
  }

  // Each instruction takes four bytes (command, argument count, a zero 16-bit word) and each
  // argument twelve: id, zero, kind, extra, then either the target index and a zero, or the code
  // length and its offset in the expression section. Two I() arguments of 11 bytes each get
  // offsets 0 and 11.
  static std::vector<uint8_t> StreamFile(const std::vector<Ins>& code) {
    ByteWriter instr, args, expr, lines;
    for (const Ins& in : code) {
      instr.U8(in.cmd);
      instr.U8(uint8_t(in.args.size()));
      instr.U16(0);
      for (const Arg& a : in.args) {
        args.U8(a.id);
        args.U8(0);
        args.U8(a.kind);
        args.U8(a.extra);
        if (a.target) {
          args.U32(a.target_index);
          args.U32(0);
        } else {
          args.U32(uint32_t(a.code.size()));
          args.U32(uint32_t(expr.size()));
          expr.Raw(a.code.data(), a.code.size());
        }
      }
      lines.U32(in.line);
    }
    return StreamFileOf(uint32_t(code.size()), {instr.bytes(), args.bytes(), expr.bytes(), lines.bytes()});
  }

  // This file has its own 8-byte magic and two zero words, with no entries.
  static std::vector<uint8_t> ErrorFile() {
    ByteWriter w;
    w.Raw("VTERRMSG", 8);
    w.U32(0);
    w.U32(0);
    return w.bytes();
  }

  // The name is normalised before matching, and an existing entry gets its bytes replaced, so
  // installing again overwrites rather than adding a duplicate.
  static void Put(Engine& e, std::string name, std::vector<uint8_t> bytes) {
    NormaliseResourceName(name);
    for (auto& m : e.resources.compiler_memory)
      if (m.name == name) {
        m.bytes = std::move(bytes);
        return;
      }
    e.resources.compiler_memory.push_back({name, kFileOther, std::move(bytes)});
  }

  // Puts the game's files where the loader looks and gives the engine its command handlers.
  void Install(Engine& e) const {
    // The command handlers go in first; the script files are then named by kScriptFileFormat with
    // each script's index.
    FillDispatchTable(e);
    Put(e, kErrorMessageFileName, ErrorFile());
    Put(e, kCommandFileName, CommandFile());
    Put(e, kVariableCountFileName, VarCountFile());
    Put(e, kScriptListFileName, ScriptListFile());
    Put(e, kVariableInitFileName, VarInitFile());
    Put(e, kLabelFileName, LabelFile());
    for (size_t s = 0; s < scripts.size(); ++s) {
      char name[32];
      std::snprintf(name, sizeof name, kScriptFileFormat, int(s));
      Put(e, name, StreamFile(scripts[s]));
    }
  }
};

// Instruction shorthands.
inline Ins Let(Code target, Code value, uint8_t op = kAssignSet, uint8_t value_kind = kExprInteger) {
  // The target is argument 0, carrying the assignment op in extra; the value is argument 1.
  return Ins{kCmdLet, {A(0, std::move(target), kExprInteger, op), A(1, std::move(value), value_kind)}};
}
inline Ins Wait(int64_t frames, int64_t ms = 0) {
  Ins in{kCmdWait, {}};
  // A zero count or time is left out, so Wait(0) has no arguments at all.
  if (frames) in.args.push_back(A(0, I(frames)));
  if (ms) in.args.push_back(A(1, I(ms)));
  return in;
}
// The label name is given as a text argument holding a string literal.
inline Ins Jump(const std::string& label) { return Ins{kCmdJump, {Text(0, S(label))}}; }

}  // namespace vt::test
