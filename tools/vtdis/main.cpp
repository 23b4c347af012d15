// vtdis: prints a compiled game in readable form. `vtdis GAME_DIR` reads the compiled files the
// way the engine finds them (pack archives of GAME_DIR and its "pac" folder, else the loose
// files of GAME_DIR/vtbin; GAME_DIR may also be the vtbin folder itself) and prints the configuration, the user
// variables with their defaults, and every script: its labels, and each instruction with its
// source line, command name, argument names, operators and decoded expressions. `--kinds`
// adds each argument's expression kind. Command and argument names come from the game's own
// command definitions, so the output shows what the engine will see.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/version.h"
#include "resources/resource_reader.h"
#include "common/sjis.h"
#include "vm/system_value_table.h"
#include "vm/bytecode.h"
#include "vm/script_files.h"
#include "platform/text_encoding.h"

namespace fs = std::filesystem;
using namespace vt;

namespace {

// Texts in the compiled files are CP932 bytes; they are converted to UTF-8 for printing with the
// lossy converter.
std::string Show(const std::string& cp932) { return SjisToUtf8Lossy(cp932); }

// Numbers below kFirstUserVariable are system values: printed by their table name with `$`, or as
// "$sysN" when the table has no entry for that number. Every other number prints as "varN", for
// example "var300" for variable 300.
std::string VarName(uint16_t number) {
  if (number < kFirstUserVariable) {
    if (const auto* s = FindSystemValue(number)) return "$" + s->name;
    return "$sys" + std::to_string(number);
  }
  return "var" + std::to_string(number);
}

// Postfix tokens back to an infix text with full parentheses.
std::string DecodeExpression(const uint8_t* code, size_t size) {
  // Each entry holds the infix text of one operand; operators pop texts and push the combined
  // text, just as the engine would with values.
  std::vector<std::string> st;
  // Each open array reference records where its name sits; its subscripts are the entries pushed
  // above it until the matching close token.
  std::vector<size_t> opens;  // stack positions of open array references
  size_t o = 0;
  while (o < size) {
    // A token is an opcode byte, a 16-bit payload length at byte 1, then the payload. Both checks
    // subtract from size - o, so o + n can never wrap past the buffer.
    if (size - o < kTokenHeaderSize) return "<truncated token>";
    uint8_t op = code[o];
    size_t n = LoadU16(code + o + 1);
    if (size - o - kTokenHeaderSize < n) return "<truncated token>";
    const uint8_t* p = code + o + kTokenHeaderSize;
    // o moves past the payload before the switch, so every case that continues is already at the
    // next token.
    o += kTokenHeaderSize + n;
    char buf[64];
    switch (op) {
      // Integer pushes are sign-extended: a payload byte 0xFF prints as -1.
      case kOpPush8: if (n < 1) return "<bad B>"; st.push_back(std::to_string(int8_t(p[0]))); continue;
      case kOpPush16: if (n < 2) return "<bad W>"; st.push_back(std::to_string(int16_t(LoadU16(p)))); continue;
      case kOpPush32: if (n < 4) return "<bad I>"; st.push_back(std::to_string(LoadI32(p))); continue;
      case kOpPush64: if (n < 8) return "<bad L>"; st.push_back(std::to_string(LoadI64(p))); continue;
      case kOpPushReal: {
        if (n < 8) return "<bad F>";
        // %.17g keeps enough digits to round-trip a double. A whole value such as "2" becomes
        // "2.0" so it reads as a real, while "1e+20", "nan" and "inf" already hold one of ".en"
        // and are left alone.
        std::snprintf(buf, sizeof buf, "%.17g", LoadF64(p));
        std::string s = buf;
        if (s.find_first_of(".en") == std::string::npos) s += ".0";
        st.push_back(s);
        continue;
      }
      case kOpString: {
        std::string s(reinterpret_cast<const char*>(p), n);
        st.push_back(Show(s));
        continue;
      }
      case kOpVariable:
      case kOpOutputVar:
      case kOpArrayOpen: {
        if (n < kVarRefPayload) return "<bad variable>";
        // The variable number is read from payload offset 1; the first payload byte is not used
        // here.
        std::string name = VarName(LoadU16(p + 1));
        if (op == kOpArrayOpen) {
          opens.push_back(st.size());
          st.push_back(name);
        } else {
          st.push_back(op == kOpOutputVar ? "&" + name : name);
        }
        continue;
      }
      case kOpArrayClose: {
        if (opens.empty()) return "<unbalanced )>";
        size_t at = opens.back();
        opens.pop_back();
        std::string s = st[at];
        // Example: with opens ending at 0 and the stack "var5", "1", "(2 + 3)", the close leaves
        // "var5[1][(2 + 3)]". Nested arrays work because opens is a stack: an inner close folds
        // only the entries above the inner name.
        for (size_t k = at + 1; k < st.size(); ++k) s += "[" + st[k] + "]";
        st.resize(at);
        st.push_back(s);
        continue;
      }
      // Separators carry no value: subscripts are told apart by their stack positions alone.
      case kOpSeparator: continue;
      case kOpNegate:
      case kOpToText:
      case kOpToNumber:
        if (st.empty()) return "<stack underflow>";
        // Unary operators rewrite the top entry in place, so the stack depth stays the same.
        st.back() = op == kOpNegate ? "-(" + st.back() + ")" : op == kOpToText ? "str(" + st.back() + ")" : "num(" + st.back() + ")";
        continue;
      default: break;
    }
    const char* symbol = nullptr;
    // Any other opcode must be a binary operator from the shared spelling table; the loop does not
    // break, so if an opcode appeared twice its last spelling would win.
    for (const OperatorSpelling& spelling : kBinaryOperators)
      if (spelling.op == op) symbol = spelling.text;
    if (!symbol) {
      std::snprintf(buf, sizeof buf, "<opcode 0x%02X>", op);
      return buf;
    }
    // The top entry is the right operand, pushed last: tokens "a b op" give "(a op b)".
    if (st.size() < 2) return "<stack underflow>";
    std::string b = st.back();
    st.pop_back();
    st.back() = "(" + st.back() + " " + symbol + " " + b + ")";
  }
  // A well-formed expression leaves exactly one entry. Otherwise the count is printed, such as "<2
  // values>", which is also what an array open with no close leaves behind.
  if (st.size() != 1) return st.empty() ? "<empty>" : "<" + std::to_string(st.size()) + " values>";
  std::string s = st.back();
  if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
    // Drop the outermost parentheses when they enclose the whole text.
    int depth = 0;
    bool whole = true;
    for (size_t k = 0; k < s.size(); ++k) {
      if (s[k] == '(') ++depth;
      if (s[k] == ')' && --depth == 0 && k + 1 < s.size()) { whole = false; break; }
    }
    if (whole) s = s.substr(1, s.size() - 2);
  }
  return s;
}

void PrintScript(const std::vector<uint8_t>& raw, int number, const std::string& name,
                 const std::vector<CommandDef>& cmds, const std::multimap<uint32_t, std::string>& labels, bool kinds) {
  // A copy, because the sections are descrambled in place and the caller's bytes must stay as they
  // are.
  std::vector<uint8_t> d = raw;
  std::printf("script %d \"%s\"\n", number, Show(name).c_str());
  ByteReader r(d.data(), d.size());
  r.Seek(kStreamCountOffset);
  uint32_t count = r.U32();
  // The header holds the instruction count and then four section sizes. They are used as
  // instructions, argument records, expression code and source lines (4 bytes per instruction).
  uint32_t sizes[4] = {r.U32(), r.U32(), r.U32(), r.U32()};
  if (!r.ok()) { std::printf("  <truncated header>\n"); return; }
  size_t start[4];
  size_t at = kStreamHeaderSize;
  // The sections are descrambled in file order, 0 to 3, all with this one key object.
  ScriptKey key = MakeScriptKey();
  for (int s = 0; s < 4; ++s) {
    start[s] = at;
    // Written as at > size - sizes[s] so that at + sizes[s] cannot wrap; a section beyond the file
    // stops this script before any instruction prints.
    if (sizes[s] > d.size() || at > d.size() - sizes[s]) { std::printf("  <section %d beyond the file>\n", s); return; }
    DescrambleSection(d.data() + at, sizes[s], key);
    at += sizes[s];
  }
  // The products are taken in 64 bits, so a huge count cannot wrap to a small value and pass the
  // check.
  if (uint64_t(count) * kInstrSize > sizes[0] || uint64_t(count) * 4 > sizes[3]) {
    std::printf("  <instruction count beyond its sections>\n");
    return;
  }
  const uint8_t* expr = d.data() + start[2];
  // The argument records of all instructions lie back to back, and arg_at is the running offset.
  // Instruction i's records therefore start where i-1's ended, which holds only because every
  // record is stepped over, target records included.
  size_t arg_at = 0;
  for (uint32_t i = 0; i < count; ++i) {
    auto range = labels.equal_range(i);
    // Labels at index i print just before instruction i; several labels may share one index.
    for (auto it = range.first; it != range.second; ++it) std::printf("%s\n", it->second.c_str());
    const uint8_t* in = d.data() + start[0] + i * kInstrSize;
    uint8_t cmd = in[kInstrCommand];
    uint8_t argc = in[kInstrArgCount];
    uint32_t line = LoadU32(d.data() + start[3] + i * 4);
    const CommandDef* def = cmd < cmds.size() ? &cmds[cmd] : nullptr;
    // The name comes from the game's own definition first, then the engine's built-in slot name,
    // then "COMMANDn".
    std::string text = def                     ? def->name
                       : IsDefinedCommand(cmd) ? kCommandSlotNames[cmd]
                                               : "COMMAND" + std::to_string(cmd);
    for (int k = 0; k < argc; ++k) {
      if (uint64_t(arg_at) + kArgRecordSize > sizes[1]) { text += " <arguments beyond the section>"; break; }
      const uint8_t* a = d.data() + start[1] + arg_at;
      arg_at += kArgRecordSize;
      uint8_t id = a[kArgId];
      uint8_t kind = a[kArgKind];
      uint8_t extra = a[kArgExtra];
      uint32_t len = LoadU32(a + kArgLength);
      uint32_t off = LoadU32(a + kArgOffset);
      // An id outside the definition's arguments, or a command with no definition, prints as
      // "argN".
      std::string an = def && id < def->args.size() ? std::string(def->args[id].name) : "arg" + std::to_string(id);
      text += k == 0 ? " " : ", ";
      // A target record prints its length field after "->" and has no expression to decode.
      if (IsTargetRecord(cmd, uint32_t(k))) {
        text += an + "->" + std::to_string(len);
        continue;
      }
      static const char* const kOps[] = {":", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^="};
      // extra picks the assignment operator: 0 prints ":", 1 "+=", up to 8 "^="; any value from 9
      // up prints as "?N=", for example "?12=".
      std::string op = extra < 9 ? kOps[extra] : "?" + std::to_string(extra) + "=";
      if (kinds) an += "/" + std::to_string(kind);
      // off is tested first so that sizes[2] - off cannot underflow, which keeps the range check
      // free of wrap-around.
      std::string value = off > sizes[2] || len > sizes[2] - off ? "<code beyond the section>" : DecodeExpression(expr + off, len);
      text += an + op + " " + value;
    }
    // One line per instruction, for example "  0003  L12   name arg: 5".
    std::printf("  %04u  L%-4u %s\n", i, line, text.c_str());
  }
  // Labels whose index equals the count sit after the last instruction and are printed after it.
  auto tail = labels.equal_range(count);
  for (auto it = tail.first; it != tail.second; ++it) std::printf("%s\n", it->second.c_str());
}

}  // namespace

const char kUsage[] =
    "usage: vtdis GAME_DIR [--kinds]\n"
    "  prints a compiled game: configuration, variables, labels and instructions\n"
    "  --kinds      show each argument's expression kind\n"
    "  -h, --help   this text;  --version  the version\n";

int main(int argc, char** argv) {
  std::string dir;
  bool kinds = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--kinds") == 0) {
      kinds = true;
    } else if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("vtdis %s\n", vt::kVersion);
      return 0;
    } else if (argv[i][0] == '-' && argv[i][1] != 0) {
      // An option we do not know is never taken for a game folder.
      std::fprintf(stderr, "vtdis: unknown option '%s'\n%s", argv[i], kUsage);
      return 2;
    } else if (dir.empty()) {
      dir = argv[i];
    } else {
      std::fprintf(stderr, "vtdis: unexpected argument '%s'\n%s", argv[i], kUsage);
      return 2;
    }
  }
  if (dir.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  fs::path game = dir;
  // When the path given is the vtbin folder itself (it holds vtc.vbn and has no vtbin inside), the
  // game folder is its parent.
  if (!fs::is_directory(game / "vtbin") && fs::exists(game / "vtc.vbn")) game = game.parent_path();
  // The game's files, read quietly: a failure shows in what cannot be printed.
  PackState packs;
  ResourceState resources;
  resources.base_folder = game.string() + "/";
  const ResourceReader reader(packs, resources);
  if (BuildPackDirectory(reader) != 0) {
    std::fprintf(stderr, "vtdis: the pack archives in %s cannot be read\n", game.string().c_str());
    return 1;
  }
  // Reads a compiled file by its resource name ("vtbin\\vtc.vbn").
  auto load = [&](const std::string& name) -> std::optional<std::vector<uint8_t>> {
    ResourceFile f;
    // A nonzero status reads as "not found". Each caller decides whether that is fatal: the
    // command definitions and the script list are required, while the configuration, variables and
    // labels are skipped when absent.
    if (OpenResource(reader, f, name) != 0) return std::nullopt;
    return std::move(f.data);
  };
  // The command definitions, read by the engine's own parser.
  auto vtc = load(kCommandFileName);
  CommandTable commands;
  if (!vtc || ParseCommandTable(std::move(*vtc), commands) != 0) {
    std::fprintf(stderr, "vtdis: cannot read the command definitions of %s\n", game.string().c_str());
    return 1;
  }
  // Configuration.
  if (auto cfg = load("vtbin\\vtcfg.vbn"); cfg && cfg->size() >= 66) {
    const uint8_t* c = cfg->data();
    size_t tl = std::min<size_t>(LoadU16(c + 64), cfg->size() - 66);
    std::printf("config screen %ux%u title \"%s\" thread %u debug %u sound %u resizable %u caption %u\n",
                LoadU32(c + 16), LoadU32(c + 20), Show(std::string(reinterpret_cast<const char*>(c + 66), tl)).c_str(),
                LoadU32(c + 40), c[44], c[48], c[52], c[56]);
  }
  // User variables and their defaults.
  if (auto vtv = load(kVariableInitFileName)) {
    ByteReader r(vtv->data(), vtv->size());
    r.Seek(kVarInitCountOffset);
    // Each record: scope byte, script u16, number u16, type byte, dimension count, one 32-bit
    // extent per dimension, then the default by type. That default is an int64, a double, or a
    // u16-length expression for text; any other type reads no default.
    uint16_t n = r.U16();
    static const char* const kTypes[] = {"none", "int", "real", "text"};
    for (int i = 0; i < n && r.ok(); ++i) {
      uint8_t scope = r.U8();
      uint16_t script = r.U16();
      uint16_t number = r.U16();
      uint8_t type = r.U8();
      uint8_t dims = r.U8();
      std::string shape;
      for (int k = 0; k < dims && r.ok(); ++k) shape += "[" + std::to_string(r.I32()) + "]";
      std::string value;
      if (type == kTypeInt) value = std::to_string(r.I64());
      else if (type == kTypeReal) { char b[40]; std::snprintf(b, sizeof b, "%.17g", r.F64()); value = b; }
      else if (type == kTypeText) {
        uint16_t len = r.U16();
        const uint8_t* code = r.Bytes(len);
        value = code ? DecodeExpression(code, len) : "<truncated>";
      }
      // Checked after the whole record, so a record cut short prints nothing and ends the listing.
      if (!r.ok()) { std::printf("variables: <truncated>\n"); break; }
      // System-value records are still read through, so the next record starts in the right place,
      // but they are not printed.
      if (number < kFirstUserVariable) continue;
      std::printf("var %s %s %s%s = %s\n", VarName(number).c_str(),
                  scope == kScopeGlobal ? "global" : ("script " + std::to_string(script)).c_str(),
                  type < 4 ? kTypes[type] : "?", shape.c_str(), value.c_str());
    }
  }
  // Labels by script and instruction.
  std::map<int, std::multimap<uint32_t, std::string>> labels;
  if (auto vtl = load(kLabelFileName)) {
    ByteReader r(vtl->data(), vtl->size());
    r.Seek(kLabelCountOffset);
    uint32_t n = r.U32();
    r.Seek(kLabelRecordsOffset);
    for (uint32_t i = 0; i < n && r.ok(); ++i) {
      // Label record: name length byte, name, a u32 not used here, instruction index, script
      // number, then block and loop counts. Grouped by script and then by index, in a multimap so
      // labels that share an index all print.
      uint8_t len = r.U8();
      const uint8_t* name = r.Bytes(len);
      r.U32();
      uint32_t index = r.U32();
      uint16_t script = r.U16();
      uint8_t block = r.U8(), loop = r.U8();
      if (!r.ok() || !name) break;
      labels[script].emplace(index, "label " + Show(std::string(reinterpret_cast<const char*>(name), len)) +
                                        " (blocks " + std::to_string(block) + ", loops " + std::to_string(loop) + ")");
    }
  }
  auto list = load(kScriptListFileName);
  if (!list) {
    std::fprintf(stderr, "vtdis: cannot read the script list\n");
    return 1;
  }
  ByteReader r(list->data(), list->size());
  r.Seek(kScriptListCountOffset);
  uint32_t n = r.U32();
  for (uint32_t i = 0; i < n && r.ok(); ++i) {
    uint32_t number = r.U32();
    uint32_t len = r.U32();
    const uint8_t* name = r.Bytes(len);
    // Each script entry is number, name length, name, then a fixed trailer that is skipped.
    r.Skip(kScriptRecordTrailer);
    if (!r.ok() || !name) break;
    char fname[32];
    // The number is formatted into the script's resource name; snprintf cuts anything past the
    // 32-byte buffer.
    std::snprintf(fname, sizeof fname, kScriptFileFormat, int(number));
    auto script = load(fname);
    if (!script) {
      // A missing script file is reported on stdout, and the remaining scripts still print.
      std::printf("script %u: cannot read %s\n", number, fname);
      continue;
    }
    // operator[] gives a script with no labels an empty set, so PrintScript always gets a valid
    // map.
    PrintScript(*script, int(number), std::string(reinterpret_cast<const char*>(name), len), commands.commands, labels[int(number)], kinds);
  }
  return 0;
}
