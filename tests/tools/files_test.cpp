// The compiled files other than instruction streams: command definitions, variable count,
// script list, variable defaults, labels, configuration and messages, read back the way the
// engine reads them.
#include <algorithm>
#include <map>

#include "command_table.h"
#include "common/checksum.h"
#include "core/error_report.h"
#include "resources/config.h"
#include "toolchain_fixture.h"
#include "vm/script_files.h"

namespace vt::vtcom::test {
namespace {

// Even a one-label program writes the full command definition file, and the engine's parser must
// accept it with one entry per dispatch slot.
TEST(Files, CommandDefinitionsHoldEverySlotTextsAndKeyMap) {
  Compiled c = Compile("label SYSTEM_START\n");
  ASSERT_TRUE(c.ok) << c.diag.Format();
  const auto& d = c.File("vtbin\\vtc.vbn");
  // Read back by the engine's own parser: every entry, the 37 texts and the key map.
  vt::CommandTable table;
  // 0 is the parser's success result; anything else stops the test before the table is read.
  ASSERT_EQ(ParseCommandTable(d, table), 0);
  ASSERT_EQ(table.commands.size(), size_t(kDispatchSlots));
  std::map<std::string, std::vector<ArgumentDef>> cmds;
  for (int i = 0; i < kDispatchSlots; ++i) {
    const CommandDef& def = table.commands[size_t(i)];
    for (const ArgumentDef& a : def.args) {
      EXPECT_LE(a.value_kind, kArgRaw);
      EXPECT_LT(a.range_check, kRangeCodeCount);
    }
    // Commands are collected by name for the per-command checks below; a name repeated in a later
    // slot replaces the earlier entry.
    cmds[def.name] = def.args;
    // Slots without a fixed name in kCommandSlotNames are not checked by name.
    if (kCommandSlotNames[i]) {
      EXPECT_STREQ(def.name, kCommandSlotNames[i]) << "slot " << i;
    }
  }
  // The script machine's argument ids and kinds.
  EXPECT_EQ(cmds["CALL"][kCallRealArg].value_kind, kArgRaw);
  // CALL takes 31 arguments, and kCallTextArg + 9 is still a text argument, so text parameters run
  // at least ten ids past kCallTextArg.
  EXPECT_EQ(cmds["CALL"][kCallTextArg + 9].value_kind, kArgText);
  EXPECT_EQ(cmds["CALL"].size(), 31u);
  EXPECT_EQ(cmds["RETURN"][kReturnRealArg].value_kind, kArgRaw);
  EXPECT_EQ(cmds["LET"][0].value_kind, kArgRaw);
  EXPECT_EQ(cmds["DIM_STR"][1].value_kind, kArgRaw);
  EXPECT_EQ(cmds["THREAD"][34].value_kind, kArgText);
  EXPECT_EQ(cmds["THREAD"][35].value_kind, kArgText);
  // SET_OPTIONS uses every argument id up to kMaxArgumentIds.
  EXPECT_EQ(cmds["SET_OPTIONS"].size(), size_t(kMaxArgumentIds));
  EXPECT_EQ(cmds["VAR_INFO"][17].value_kind, kArgText);
  // Every error-number text is present and non-empty.
  for (const char* t : table.errno_texts) EXPECT_STRNE(t, "");
  // The 256-byte key map ends the file.
  ASSERT_GE(d.size(), kKeyMapSize);
  // The key map is both parsed into the table and stored as the file's last kKeyMapSize bytes, so
  // nothing may be written after it.
  EXPECT_TRUE(std::equal(d.end() - long(kKeyMapSize), d.end(), table.key_map));
  EXPECT_EQ(table.key_map[10], 0x1B);  // $key_escape is entry 10: the Escape key
}

TEST(Files, VariablesAndDefaults) {
  // There are five script variables across two files: g, r, t and l in a.vts, then l2 in b.vts.
  // They are numbered 1000 to 1004 in that order.
  Compiled c = CompileMany({{"a.vts", "global int g[2][3] = 7\nglobal real r = -2.5\nglobal text t = 'x' + \"y\"\n"
                                      "local int l = 3 * 4\nlabel SYSTEM_START\n"},
                            {"b.vts", "local text l2\n"}});
  ASSERT_TRUE(c.ok) << c.diag.Format();
  const auto& count = c.File("vtbin\\vtt.vbn");
  ASSERT_EQ(count.size(), kVarCountFileSize);
  EXPECT_EQ(LoadU32(&count[kVarCountVersionOffset]), kFormatVersion);
  // 1004 is the highest variable number written, the local l2 of the second script.
  EXPECT_EQ(LoadU32(&count[kVarCountHighestOffset]), 1004u);
  EXPECT_EQ(LoadU32(&count[kVarCountSecondOffset]), 5u);
  const auto& d = c.File("vtbin\\vtv.vbn");
  ByteReader r(d.data(), d.size());
  r.Seek(kVarInitCountOffset);
  uint16_t n = r.U16();
  // Each record holds a scope byte, a script number, a variable number and a type byte. Then come
  // a dimension count byte with one 32-bit size per dimension, and finally the default: a 64-bit
  // integer, a 64-bit real, or, for text, a 16-bit length and that many bytes of expression code.
  struct Rec { uint8_t scope; uint16_t script, number; uint8_t type; std::vector<int32_t> dims; int64_t i; double f; std::vector<uint8_t> code; };
  std::map<uint16_t, Rec> recs;
  for (int k = 0; k < n; ++k) {
    Rec x{};
    x.scope = r.U8();
    x.script = r.U16();
    x.number = r.U16();
    x.type = r.U8();
    int dims = r.U8();
    for (int j = 0; j < dims; ++j) x.dims.push_back(r.I32());
    if (x.type == kTypeInt) x.i = r.I64();
    else if (x.type == kTypeReal) x.f = r.F64();
    else { uint16_t e = r.U16(); const uint8_t* p = r.Bytes(e); if (p) x.code.assign(p, p + e); }
    ASSERT_TRUE(r.ok());
    // Records are keyed by variable number, so a later record with the same number replaces an
    // earlier one.
    recs[x.number] = x;
  }
  // No bytes may remain after the declared number of records.
  EXPECT_EQ(r.remaining(), 0u);
  EXPECT_EQ(recs[1000].dims, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(recs[1000].i, 7);
  EXPECT_EQ(recs[1001].f, -2.5);
  // Integer and real defaults are folded to values, as 3 * 4 becoming 12 below shows. A text
  // default is kept as expression code instead: two literal tokens and the + token.
  EXPECT_EQ(recs[1002].code, Cat({Tok('M', {'\'', 'x', '\''}), Tok('M', {'"', 'y', '"'}), Tok('+')}));
  EXPECT_EQ(recs[1003].scope, kScopeScript);
  EXPECT_EQ(recs[1003].script, 0);
  EXPECT_EQ(recs[1003].i, 12);
  EXPECT_EQ(recs[1004].script, 1);
  // A text declared without a value gets an empty double-quoted literal as its code.
  EXPECT_EQ(recs[1004].code, Tok('M', {'"', '"'}));
  // System values are declared with their types and sizes.
  EXPECT_EQ(recs[10].type, kTypeReal);
  EXPECT_EQ(recs[50].dims, (std::vector<int32_t>{11}));
  EXPECT_EQ(recs[106].type, kTypeText);
  EXPECT_EQ(recs[106].scope, kScopeGlobal);
}

TEST(Files, ScriptListNamesEveryScriptInOrder) {
  Compiled c = CompileMany({{"main.vts", "label SYSTEM_START\n"}, {"sub/two.vts", ""}});
  ASSERT_TRUE(c.ok) << c.diag.Format();
  // The list is a count, then for each script its index, the byte length of its name, the name as
  // listed including its folder, and a fixed-size trailer.
  const auto& d = c.File("vtbin\\vtt_list.vbn");
  ByteReader r(d.data(), d.size());
  r.Seek(kScriptListCountOffset);
  ASSERT_EQ(r.U32(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(r.U32(), i);
    uint32_t len = r.U32();
    const uint8_t* p = r.Bytes(len);
    ASSERT_TRUE(p);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), len), i == 0 ? "main.vts" : "sub/two.vts");
    r.Skip(kScriptRecordTrailer);
  }
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.remaining(), 0u);
}

// The engine's label lookup, written from the format: bisect by the first-index table, then scan.
int LookupLabel(const std::vector<uint8_t>& d, const std::string& name, uint32_t* index, uint8_t* block, uint8_t* loop) {
  // A record holds a length byte, the name, its CRC-32, a 32-bit instruction index, a 16-bit
  // script number, a block depth byte and a loop depth byte. The first-index table has one 32-bit
  // entry per top byte of the CRC.
  uint32_t count = LoadU32(&d[kLabelCountOffset]);
  uint32_t crc = Crc32(name);
  uint32_t i = LoadU32(&d[kLabelFirstIndexOffset + 4 * (crc >> 24)]);
  size_t at = kLabelRecordsOffset;
  for (uint32_t k = 0; k < count; ++k) {
    uint8_t len = d[at];
    std::string n(reinterpret_cast<const char*>(&d[at + 1]), len);
    uint32_t c = LoadU32(&d[at + 1 + len]);
    // Records vary in length, so the walk always starts at the first record. The first-index entry
    // only rules out records before it, and both the CRC and the name must match.
    if (k >= i && c == crc && n == name) {
      *index = LoadU32(&d[at + 5 + len]);
      *block = d[at + 11 + len];
      *loop = d[at + 12 + len];
      // Returns the label's script number, or -1 when no record matches.
      return int(LoadU16(&d[at + 9 + len]));
    }
    at += len + kLabelRecordFixedSize;
  }
  return -1;
}

TEST(Files, LabelsAreSortedIndexedAndCarryDepths) {
  std::string src = "global int x\nlabel SYSTEM_START\n";
  // Forty labels, each followed by an assignment, plus SYSTEM_START, deep and the label in b.vts
  // make 43 records.
  for (int i = 0; i < 40; ++i) src += "label L" + std::to_string(i) + "\nx = " + std::to_string(i) + "\n";
  src += "if x {\n repeat 2 {\n  while x {\n   label deep\n   x = 0\n  }\n }\n}\n";
  Compiled c = CompileMany({{"a.vts", src}, {"b.vts", "label 日本語ラベル\n"}});
  ASSERT_TRUE(c.ok) << c.diag.Format();
  const auto& d = c.File("vtbin\\vtl.vbn");
  uint32_t count = LoadU32(&d[kLabelCountOffset]);
  ASSERT_EQ(count, 43u);
  uint32_t prev = 0;
  size_t at = kLabelRecordsOffset;
  for (uint32_t k = 0; k < count; ++k) {
    uint8_t len = d[at];
    uint32_t crc = LoadU32(&d[at + 1 + len]);
    EXPECT_EQ(crc, Crc32(std::string(reinterpret_cast<const char*>(&d[at + 1]), len)));
    // Records are ordered by ascending CRC, which the first-index table relies on.
    EXPECT_GE(crc, prev);
    prev = crc;
    at += len + kLabelRecordFixedSize;
  }
  // The records must end the file exactly.
  EXPECT_EQ(at, d.size());
  uint32_t index;
  uint8_t block, loop;
  EXPECT_EQ(LookupLabel(d, "SYSTEM_START", &index, &block, &loop), 0);
  EXPECT_EQ(index, 0u);
  // L7 comes after the seven assignments x = 0 to x = 6, so its index of 7 counts instructions,
  // not labels.
  EXPECT_EQ(LookupLabel(d, "L7", &index, &block, &loop), 0);
  EXPECT_EQ(index, 7u);
  EXPECT_EQ(LookupLabel(d, "deep", &index, &block, &loop), 0);
  EXPECT_EQ(block, 2);  // the if and the while
  EXPECT_EQ(loop, 1);   // the repeat
  // The label of b.vts, in the engine's byte encoding, is found in script 1.
  EXPECT_EQ(LookupLabel(d, "\x93\xfa\x96\x7b\x8c\xea\x83\x89\x83\x78\x83\x8b", &index, &block, &loop), 1);
  EXPECT_EQ(LookupLabel(d, "missing", &index, &block, &loop), -1);
}

TEST(Files, ConfigurationIsReadByTheEngine) {
  Compiled c = Compile("label SYSTEM_START\n",
                       "title = \"デモ\"\nscreen = 1024 x 768\nshow_window = by_script\nimage_order = jpg, png\n"
                       "sound_order = wav\nscript_thread = own\ndebug = yes\nsound = no\nresizable = yes\ncaption = no\n");
  ASSERT_TRUE(c.ok) << c.diag.Format();
  const auto& d = c.File("vtbin\\vtcfg.vbn");
  EngineConfig cfg;
  // 0 is the parser's success result.
  ASSERT_EQ(ParseProjectConfig(d.data(), d.size(), 1920, 1080, cfg), 0);
  EXPECT_EQ(cfg.screen_width, 1024);
  EXPECT_EQ(cfg.screen_height, 768);
  EXPECT_EQ(cfg.window_title, "\x83\x66\x83\x82");
  // show_window = by_script turns off showing the window after the first frame.
  EXPECT_EQ(cfg.show_after_first_frame, 0);
  EXPECT_EQ(cfg.image_extension_order[0], 3);
  EXPECT_EQ(cfg.image_extension_order[1], 1);
  EXPECT_EQ(cfg.image_extension_order[2], 0);
  EXPECT_EQ(cfg.sound_extension_order[0], 2);
  // own and yes are read as 1, and no as 0.
  EXPECT_EQ(cfg.script_thread, 1);
  EXPECT_EQ(cfg.debug_mode, 1);
  EXPECT_EQ(cfg.resizable_frame, 1);
  EXPECT_EQ(cfg.window_caption, 0);
}

TEST(Files, MessageFileGivesEveryEngineCodeATextNamingIt) {
  Compiled c = Compile("label SYSTEM_START\n");
  ASSERT_TRUE(c.ok);
  const auto& d = c.File("vtbin\\vte.vbn");
  ErrorState state;
  ASSERT_TRUE(ParseErrorMessages(d.data(), d.size(), state));
  // Every message names its own code in its text and formats below 1024 bytes even with all
  // placeholders filled.
  EXPECT_GT(state.file_messages.size(), 90u);
  for (const auto& [code, text] : state.file_messages) {
    EXPECT_NE(text.find(std::to_string(code)), std::string::npos) << code;
    EXPECT_LT(FormatMessage(text, {"COMMAND", "ARGUMENT", 123, 4, 5}).size(), 1024u);
  }
  // Codes the script machine and the configuration report.
  for (int code : {101000, 101010, 101020, 101030, 101210, 101220, 101300, 101600, 105000, 107010, 108180, 160010,
                   900030, 900050, 901000, 901020}) {
    // Each of these codes must resolve to a text that contains the code.
    EXPECT_NE(LookupErrorText(state, code).find(std::to_string(code)), std::string::npos) << code;
  }
  // The five format values fill the command, the argument, the value and the two range bounds, in
  // that order.
  EXPECT_EQ(FormatMessage(LookupErrorText(state, 101000), {"LAYER_SET", "opacity", 300, 0, 256}),
            "Error 101000: LAYER_SET: the argument opacity has the value 300, outside 0 to 256.");
}

}  // namespace
}  // namespace vt::vtcom::test
