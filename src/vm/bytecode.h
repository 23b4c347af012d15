// Every constant of the compiled script files in one place: file names, header and record
// layouts of the five "vtbin" files and of the per-script instruction streams, expression kinds,
// evaluation modes, argument value kinds, range-check codes and the script key. The expression
// opcodes (vm/opcodes.h) and the command numbers (vm/command_numbers.h) have headers of their
// own, included here. The engine's loader and the compiler both include this header, so it is
// the single source of truth for the compiled formats; docs/formats.md ("Compiled script
// files") describes the same layouts for outside tool writers.
//
// All integers are little-endian. Names and texts are CP932 bytes. Bytes marked "not read" are
// written by the compiler (as zero unless noted) and ignored by the engine.
#pragma once
#include <cstddef>
#include <cstdint>

#include "vm/command_numbers.h"
#include "vm/opcodes.h"

namespace vt {

// ---------------------------------------------------------------------------------------------
// File names (resource names as the engine opens them)
// ---------------------------------------------------------------------------------------------
inline constexpr char kCommandFileName[] = "vtbin\\vtc.vbn";         // command definitions
inline constexpr char kVariableCountFileName[] = "vtbin\\vtt.vbn";   // variable count
inline constexpr char kScriptListFileName[] = "vtbin\\vtt_list.vbn"; // script list
inline constexpr char kVariableInitFileName[] = "vtbin\\vtv.vbn";    // variable defaults
inline constexpr char kLabelFileName[] = "vtbin\\vtl.vbn";           // labels
inline constexpr char kScriptFileFormat[] = "vtbin\\vtt%05d.vbn";    // one per script number
inline constexpr char kErrorMessageFileName[] = "vtbin\\vte.vbn";    // error messages

// The engine's compiled-format version ("vtbin\vtt.vbn" must carry it; system value 86).
inline constexpr uint32_t kFormatVersion = 473;

// ---------------------------------------------------------------------------------------------
// "vtbin\vtc.vbn" — command definitions
//   0   8  not read (the compiler writes kCompiledMagic then 4 zero bytes)
//   8   4  command count M (the entry's position is its command number)
//   12  4  not read
//   16  …  M command entries back to back:
//            name\0, u8 argument count A, then A argument entries:
//            name\0, u8 value kind (ArgValueKind), u8 range-check code (RangeCheckCode);
//            argument entries are numbered from 0: that number is the argument id
//   …   …  37 zero-terminated texts: messages for runtime-library errno values 0..36
//   …   256 key map: key-slot numbers behind the key system values
// ---------------------------------------------------------------------------------------------
inline constexpr char kCompiledMagic[4] = {'V', 'T', 'B', 'N'};  // informative only, never checked
inline constexpr size_t kCmdCountOffset = 8;
inline constexpr size_t kCmdEntriesOffset = 16;
inline constexpr int kErrnoTextCount = 37;
inline constexpr size_t kKeyMapSize = 256;
inline constexpr int kMaxArgumentIds = 100;  // argument ids 0..99

// Value kind of a command argument: how DecodeArguments evaluates it.
enum ArgValueKind : uint8_t {
  kArgNumeric = 0,  // evaluated to a 64-bit integer
  kArgText = 1,     // evaluated into a 4096-byte text buffer
  kArgRaw = 2,      // not evaluated: the handler gets a pointer to the expression code
};

// Range checks applied by DecodeArguments to a numeric argument's value. Codes 3..22, 25, 26
// compare the low 32 bits unsigned: (low32 - min) <= (max - min). Codes 1, 2 compare signed.
enum RangeCheckCode : uint8_t {
  kRangeAny = 0,
  kRangeNonNegative = 1,   // >= 0        kErrArgumentBelowMinimum
  kRangePositive = 2,      // >= 1        kErrArgumentBelowMinimum
  kRange0To1 = 3,          // kErrArgumentOutOfRange for every bounded code below
  kRange0To2 = 4,
  kRange0To3 = 5,
  kRange1To3 = 6,
  kRange0To4 = 7,
  kRange1To8 = 8,
  kRange0To15 = 9,
  kRange0To18 = 10,
  kRange0To256 = 11,
  kRange1To256 = 12,
  kRange0To512 = 13,
  kRange0To1024 = 14,
  kRange1To1024 = 15,
  kRange128To1024 = 16,
  kRange0To2048 = 17,
  kRange1To2048 = 18,
  kRange0To8192 = 19,
  kRange1To8192 = 20,
  kRange16To8192 = 21,
  kRange128To8192 = 22,
  kRangeColourOrMinus1 = 23,  // low32 + 1 <= 0x1000000   kErrArgumentNotColourOrMinus1
  kRangeColour = 24,          // low32 <= 0xFFFFFF         kErrArgumentNotColour
  kRangeScreenX = 25,         // 0 .. logical width - 1    kErrArgumentOutOfRange
  kRangeScreenY = 26,         // 0 .. logical height - 1   kErrArgumentOutOfRange
  kRange0To3Split = 27,       // <0: kErrArgumentNegative, >3: kErrArgumentAboveMaximum
  kRangeCodeCount = 28,
};

// ---------------------------------------------------------------------------------------------
// "vtbin\vtt.vbn" — variable count (16 bytes)
// ---------------------------------------------------------------------------------------------
inline constexpr size_t kVarCountVersionOffset = 4;   // u32, must be kFormatVersion
inline constexpr size_t kVarCountHighestOffset = 8;   // u32 V: records 0..V exist
inline constexpr size_t kVarCountSecondOffset = 12;   // u32, readable as system value 102
inline constexpr size_t kVarCountFileSize = 16;

// ---------------------------------------------------------------------------------------------
// "vtbin\vtt_list.vbn" — script list
//   0 8 not read; 8 4 script count N; 12 … N records:
//   u32 script number S (< N); u32 name length L; L bytes source name (no zero); 16 not read
// ---------------------------------------------------------------------------------------------
inline constexpr size_t kScriptListCountOffset = 8;
inline constexpr size_t kScriptListRecordsOffset = 12;
inline constexpr size_t kScriptRecordFixedSize = 24;  // record size is L + 24
inline constexpr size_t kScriptRecordTrailer = 16;

// ---------------------------------------------------------------------------------------------
// "vtbin\vtv.vbn" — variable defaults
//   0 8 not read; 8 2 record count R (u16); 10 … R records:
//   +0 u8 scope (kScopeGlobal / kScopeScript; other values never applied)
//   +1 u16 script number (scope 2)
//   +3 u16 variable number
//   +5 u8 type (VariableType)
//   +6 u8 dimension count D (0..8)
//   +7 D × i32 dimension sizes
//   +7+4D value: type 1 i64; type 2 f64; type 3 u16 length E then E bytes of expression
//        code evaluated in text mode; any other type: no value bytes
// ---------------------------------------------------------------------------------------------
inline constexpr size_t kVarInitCountOffset = 8;
inline constexpr size_t kVarInitRecordsOffset = 10;
inline constexpr size_t kVarInitFixedSize = 7;
enum VariableScope : uint8_t { kScopeGlobal = 1, kScopeScript = 2 };
enum VariableType : uint8_t { kTypeNone = 0, kTypeInt = 1, kTypeReal = 2, kTypeText = 3 };
inline constexpr int kMaxDimensions = 8;

// ---------------------------------------------------------------------------------------------
// "vtbin\vtl.vbn" — labels
//   0 8 not read; 8 4 label count K; 12 1024 first-index table: 256 × u32, entry b is the index
//   of the first label whose CRC-32 has top byte b (K when there is none); 1036 … K records
//   sorted by CRC-32 (ties in any order):
//   u8 name length L; L bytes name; u32 CRC-32 of the name; u32 instruction index;
//   u16 script number; u8 block depth; u8 loop depth        (record size L + 13)
// ---------------------------------------------------------------------------------------------
inline constexpr size_t kLabelCountOffset = 8;
inline constexpr size_t kLabelFirstIndexOffset = 12;
inline constexpr size_t kLabelRecordsOffset = 1036;
inline constexpr size_t kLabelRecordFixedSize = 13;
inline constexpr char kSystemStartLabel[] = "SYSTEM_START";
inline constexpr char kSystemThreadName[] = "SYSTEM";

// ---------------------------------------------------------------------------------------------
// "vtbin\vtt%05d.vbn" — instruction stream of one script
//   0  8 not read          8 4 instruction count I       12 4 instruction section size (I·4)
//   16 4 argument section size (12 × all arguments)      20 4 expression section size
//   24 4 line-number section size (I·4)                  28 4 not read
//   32 … the four sections in this order, each scrambled on its own with the script key
// ---------------------------------------------------------------------------------------------
inline constexpr size_t kStreamCountOffset = 8;
inline constexpr size_t kStreamInstrSizeOffset = 12;
inline constexpr size_t kStreamArgSizeOffset = 16;
inline constexpr size_t kStreamExprSizeOffset = 20;
inline constexpr size_t kStreamLineSizeOffset = 24;
inline constexpr size_t kStreamHeaderSize = 32;

// InstructionRecord (4 bytes): command number, argument count, 2 bytes not read.
inline constexpr size_t kInstrSize = 4;
inline constexpr size_t kInstrCommand = 0;
inline constexpr size_t kInstrArgCount = 1;

// ArgumentRecord (12 bytes), all records of one instruction consecutive, in instruction order.
inline constexpr size_t kArgRecordSize = 12;
inline constexpr size_t kArgId = 0;       // u8 argument id
inline constexpr size_t kArgKind = 2;     // u8 ExpressionKind
inline constexpr size_t kArgExtra = 3;    // u8 assignment/value/priority operator
inline constexpr size_t kArgLength = 4;   // u32 code length (or an instruction index, below)
inline constexpr size_t kArgOffset = 8;   // u32 code offset in the expression section
// JUMP: the loader marks a label resolved at load time by storing this bit plus the label index
// in record 0's length field. CALL: the loader stores the label index in bytes 2..3 of the id-0
// record (0 = resolve by name). The compiler writes the plain expression in both cases.
inline constexpr uint32_t kResolvedLabelBit = 0x10000000;
inline constexpr uint32_t kResolvedLabelMask = 0x0FFFFFFF;
inline constexpr size_t kCallLabelSlot = 2;  // u16 at bytes 2..3

// Control-flow targets kept in the length field of argument records (instruction indices):
//   IF:   record 0 condition; record 1 length = else target (0 none); record 2 length = end
//   ELSE: no records, or record 0 condition and record 1 length = next ELSE (0 none)
//   LOOP: record 0 repeat count; record 1 length = end target (the LOOP_END)
// Such target records carry no expression code: offset 0, kind 0. DecodeArguments never
// evaluates them (declaring them raw in "vtbin\vtc.vbn" is recommended all the same).
inline constexpr bool IsTargetRecord(uint8_t command, uint32_t record) {
  return (command == kCmdIf && (record == 1 || record == 2)) ||
         ((command == kCmdElse || command == kCmdLoop) && record == 1);
}

enum ExpressionKind : uint8_t {
  kExprInteger = 1,
  kExprReal = 2,
  kExprTextInteger = 3,  // text; numbers inside computed as integers
  kExprTextReal = 4,     // text; numbers inside computed as reals
};

enum EvalMode : uint8_t {
  kModeInteger = 1,
  kModeReal = 2,
  kModeTextInteger = 3,
  kModeTextReal = 4,
};

// Evaluator limits.
inline constexpr int kValueStackSlots = 1024;
inline constexpr int kStringSlots = 1023;
inline constexpr int kTextBufferSize = 4096;  // texts hold at most 4095 bytes
inline constexpr int kMaxArrayDepth = 127;
inline constexpr int kFirstUserVariable = 1000;

// ---------------------------------------------------------------------------------------------
// Operators carried in byte 3 of an argument record
// ---------------------------------------------------------------------------------------------
enum AssignOp : uint8_t {  // LET record 0
  kAssignSet = 0, kAssignAdd = 1, kAssignSub = 2, kAssignMul = 3, kAssignDiv = 4,
  kAssignMod = 5, kAssignAnd = 6, kAssignOr = 7, kAssignXor = 8, kAssignOpCount = 9,
};
enum ValueOp : uint8_t {  // VAR_EDIT resize, THREAD priority
  kValueSet = 0, kValueAdd = 1, kValueSub = 2, kValueMul = 3, kValueDiv = 4,
};

// ---------------------------------------------------------------------------------------------
// Argument ids of the script machine's own commands (the compiler's command definitions must
// give these ids; value kinds in brackets: N numeric, T text, R raw)
// ---------------------------------------------------------------------------------------------
// CALL [29]: 0 label T; 1..10 integer params N; 11..20 real params R; 21..30 text params T.
inline constexpr int kCallLabelArg = 0, kCallIntArg = 1, kCallRealArg = 11, kCallTextArg = 21;
// RETURN [62]: 0..9 integer results N; 10..19 real results R; 20..29 text results T.
inline constexpr int kReturnIntArg = 0, kReturnRealArg = 10, kReturnTextArg = 20;
// BREAK, CONTINUE, LOOP_BREAK, LOOP_CONTINUE: 0 level count N (default 1).
// WAIT [86]: 0 frames N; 1 milliseconds N.
// LABEL_EXISTS [38]: 0 label T; 1 output variable N (reference); 2 run flag N.
// SET_OPTIONS [13]: ids 2..101 set option bytes 1..100 (only 2..99 can be given).
// DIM_INT/DIM_REAL [36/20]: position 1 variable reference R; position 2 initial value R.
// DIM_STR [75]: position 1 variable reference R; position 2 initial text R.
// LET [39]: record 0 target reference (byte 3 AssignOp), record 1 value; both raw R.
// VAR_EDIT [84]: 0 source var N; 1 destination var N; 2 delete chars; 3 take chars; 4 first
//   character; 5 count; 6 convert; 7 ASCII upper; 8 upper; 9 resource-name form; 10 lower;
//   11 full width; 12 half width; 13 new array size (byte 3 ValueOp); 14 insert position;
//   15 delete position — all N.
// VAR_INFO [85]: 0 source var N; 1 destination var N; 2 type; 3 first-char class; 4 dim count;
//   5..12 dims 1..8; 13 text length; 14 search; 15 integer to find N; 16 real to find N;
//   17 text to find T; 18 first index N.
// THREAD [77]: 0 path T; 1 run_enable_a N; 2 run_enable_b N; 3 priority N (byte 3 ValueOp);
//   4..13 integer start args N; 14..23 real start args N; 34 start label T; 35 state text T;
//   37 extra pass N.
// THREAD_DELETE [78]: 0 path T.
// THREAD_INFO [79]: 0 path T; 1 output var N; 2..19 property selectors N.
// TIMER_CONTROL [76]: 0 window option N; 1 keep running when inactive N; 2..5 clocks 1..4 N.

// ---------------------------------------------------------------------------------------------
// Script key: CRC-32 of kScriptKeyText (src/common/format_constants.h), key byte 0 = bits
// 31..24, byte 1 = bits 23..16, byte 2 = bits 15..8, byte 3 = bits 7..0. Byte i of a section
// (counted from the section's start) is XORed with key byte i mod 4. Scrambling and
// descrambling are the same operation.
// ---------------------------------------------------------------------------------------------
struct ScriptKey {
  uint8_t bytes[4];
};
ScriptKey MakeScriptKey();
void DescrambleSection(uint8_t* data, size_t size, const ScriptKey& key);
inline void ScrambleSection(uint8_t* data, size_t size, const ScriptKey& key) {
  DescrambleSection(data, size, key);
}

}  // namespace vt
