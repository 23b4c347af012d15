// Loading the compiled script files: command definitions, variable count, script list,
// variable defaults and labels at start-up, and each script's instruction stream on first use.
// Every length and count read from a file is checked against the bytes that are really there.
#include <cstdio>
#include <cstring>
#include <new>

#include "common/bytes.h"
#include "common/checksum.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "vm/evaluator.h"
#include "vm/script_files.h"
#include "vm/script_system.h"

namespace vt {
namespace {

// A file that is there but malformed is kErrFileUnreadable: "could not be read".

// Reads a compiled file whole. A failure is always reported with the file's name: the opener
// reports what it can tell (not found, no memory, ...), and a failure it passes over silently
// (a short read, a pack entry or memory file that went missing) is reported here as unreadable.
int OpenWhole(Engine& e, const char* name, std::vector<uint8_t>& out) {
  ResourceFile f;
  // The error history's length before the open: if a failed open leaves it unchanged, the opener
  // said nothing, and the unreadable error is reported here, so no failure leaves this function
  // unreported.
  const size_t reports = e.errors.history.size();
  if (OpenResource(e, f, name, true) != 0) {
    if (e.errors.history.size() == reports) ReportError(e, kErrFileUnreadable, true, {name});
    return -1;
  }
  out = std::move(f.data);
  return 0;
}

// Reports the named file as unreadable and returns -1, so a caller can fail with a single `return
// Malformed(...)`.
int Malformed(Engine& e, const char* name) {
  ReportError(e, kErrFileUnreadable, true, {name});
  return -1;
}

}  // namespace

// ---- "vtbin\vtc.vbn" ------------------------------------------------------------------------

int ParseCommandTable(std::vector<uint8_t> bytes, CommandTable& out) {
  // The bytes move into `out.file` before parsing, and moving a vector keeps its buffer, so every
  // name pointer taken below points into storage the table owns; names are never copied.
  out.file = std::move(bytes);
  out.commands.clear();
  ByteReader r(out.file.data(), out.file.size());
  r.Seek(kCmdCountOffset);
  uint32_t m = r.U32();
  r.Seek(kCmdEntriesOffset);
  // Every entry takes at least two bytes: a count beyond that cannot be real.
  if (!r.ok() || m > r.remaining() / 2) return kErrFileUnreadable;
  // Resized only after the count check, so a forged count cannot force a huge allocation: 100
  // bytes left after the count allow at most 50 entries.
  out.commands.resize(m);
  // Lets the reader check for a complete C string, throwing away its copy, and keeps only a
  // pointer to where that string began in the file; false when the reader rejects it.
  auto cstr = [&](const char*& dst) {
    const uint8_t* start = r.here();
    std::string ignored;
    if (!r.CString(ignored)) return false;
    dst = reinterpret_cast<const char*>(start);
    return true;
  };
  for (CommandDef& c : out.commands) {
    if (!cstr(c.name)) return kErrFileUnreadable;
    // A one-byte count, so an entry holds at most 255 arguments; a failed read anywhere in the
    // entry is caught by the check after the argument loop.
    uint8_t a = r.U8();
    c.args.resize(a);
    for (ArgumentDef& d : c.args) {
      if (!cstr(d.name)) return kErrFileUnreadable;
      d.value_kind = r.U8();
      d.range_check = r.U8();
    }
    if (!r.ok()) return kErrFileUnreadable;
  }
  for (auto& t : out.errno_texts)
    if (!cstr(t)) return kErrFileUnreadable;
  // Null when fewer than kKeyMapSize bytes remain.
  const uint8_t* keys = r.Bytes(kKeyMapSize);
  if (!keys) return kErrFileUnreadable;
  std::memcpy(out.key_map, keys, kKeyMapSize);
  return 0;
}

// Any parse error code is dropped here: a malformed file is always reported as unreadable under
// its own name.
int LoadCommandTable(Engine& e) {
  std::vector<uint8_t> bytes;
  if (OpenWhole(e, kCommandFileName, bytes) != 0) return -1;
  if (ParseCommandTable(std::move(bytes), e.vm.files.commands) != 0)
    return Malformed(e, kCommandFileName);
  return 0;
}

// ---- "vtbin\vtt.vbn" ------------------------------------------------------------------------

int LoadVariableCount(Engine& e) {
  std::vector<uint8_t> b;
  if (OpenWhole(e, kVariableCountFileName, b) != 0) return -1;
  // The size check comes before the fixed-offset loads, which do no bounds checks of their own.
  if (b.size() < kVarCountFileSize) return Malformed(e, kVariableCountFileName);
  // A version mismatch has its own error, which does not name the file.
  if (LoadU32(&b[kVarCountVersionOffset]) != kFormatVersion) {
    ReportError(e, kErrScriptTableVersion, true);
    return -1;
  }
  uint32_t v = LoadU32(&b[kVarCountHighestOffset]);
  // Expression tokens and default records name variables with 16 bits.
  if (v > 0xFFFF) return Malformed(e, kVariableCountFileName);
  e.vm.variables.records.clear();
  // One record per variable number from 0 to the highest: a highest of 10 gives 11 records; the
  // clear first makes every record start out default.
  e.vm.variables.records.resize(size_t(v) + 1);
  e.vm.variables.second_count = LoadU32(&b[kVarCountSecondOffset]);
  return 0;
}

// ---- "vtbin\vtt_list.vbn" ---------------------------------------------------------------------

int LoadScriptList(Engine& e) {
  std::vector<uint8_t> b;
  if (OpenWhole(e, kScriptListFileName, b) != 0) return -1;
  ByteReader r(b.data(), b.size());
  r.Seek(kScriptListCountOffset);
  uint32_t n = r.U32();
  // Bounds the count by the fixed record size, so the two vectors below stay in proportion to the
  // file's real size.
  if (!r.ok() || n > r.remaining() / kScriptRecordFixedSize)
    return Malformed(e, kScriptListFileName);
  ScriptFiles& f = e.vm.files;
  // Names are placed by the script number each record gives, not by record order; a number no
  // record gives keeps an empty name, and a later duplicate overwrites an earlier one.
  f.script_names.assign(n, std::string());
  f.images.clear();
  // Every earlier loaded image is dropped, and each slot stays null until LoadScript fills it.
  f.images.resize(n);
  for (uint32_t k = 0; k < n; ++k) {
    uint32_t s = r.U32();
    uint32_t len = r.U32();
    // Null when the bytes run out; nothing uses it until the ok() check below passes.
    const uint8_t* name = r.Bytes(len);
    r.Skip(kScriptRecordTrailer);
    if (!r.ok()) return Malformed(e, kScriptListFileName);
    if (s >= n) {
      ReportError(e, kErrScriptNumberOutOfRange, true);
      return -1;
    }
    f.script_names[s].assign(reinterpret_cast<const char*>(name), len);
  }
  return 0;
}

// ---- "vtbin\vtv.vbn" ------------------------------------------------------------------------

int LoadVariableInit(Engine& e) {
  // Read straight into the engine's copy, because InitVariables walks these bytes again each time
  // a script is loaded.
  std::vector<uint8_t>& b = e.vm.files.variable_init;
  if (OpenWhole(e, kVariableInitFileName, b) != 0) return -1;
  // Only the header is checked here; the records are checked on every walk through them.
  if (b.size() < kVarInitRecordsOffset) return Malformed(e, kVariableInitFileName);
  return 0;
}

int InitVariables(Engine& e, int32_t key) {
  const std::vector<uint8_t>& b = e.vm.files.variable_init;
  // No defaults file loaded: nothing to apply, and no error.
  if (b.size() < kVarInitRecordsOffset) return 0;
  VmState& vm = e.vm;
  // Allocated once and kept in the VM for every later call; the nothrow allocation turns a failure
  // into a reported error.
  if (!vm.init_buffer) {
    vm.init_buffer.reset(new (std::nothrow) char[kTextBufferSize]);
    if (!vm.init_buffer) return ReportError(e, kErrOutOfMemory, true), -1;
  }
  ByteReader r(b.data(), b.size());
  r.Seek(kVarInitCountOffset);
  uint32_t count = r.U16();
  // Every record is read, including those that do not apply, because records vary in length and
  // the reader must pass each one to reach the next.
  for (uint32_t k = 0; k < count; ++k) {
    uint8_t scope = r.U8();
    uint16_t script = r.U16();
    uint16_t var = r.U16();
    uint8_t type = r.U8();
    uint8_t dims = r.U8();
    // The dimension count is checked before the sizes are read, so `sizes` is never overrun.
    if (!r.ok() || dims > kMaxDimensions) return Malformed(e, kVariableInitFileName);
    int32_t sizes[kMaxDimensions] = {};
    for (int d = 0; d < dims; ++d) sizes[d] = r.I32();
    InitialValue init;
    const uint8_t* code = nullptr;
    uint32_t code_len = 0;
    if (type == kTypeInt) {
      init.integer = r.I64();
    } else if (type == kTypeReal) {
      init.real = r.F64();
    } else if (type == kTypeText) {
      code_len = r.U16();
      code = r.Bytes(code_len);
    }
    if (!r.ok()) return Malformed(e, kVariableInitFileName);
    // Key -1 selects the global records; key 3 selects only the script-scope records whose script
    // field is 3.
    bool applies = (key == -1 && scope == kScopeGlobal) ||
                   (key >= 0 && key == script && scope == kScopeScript);
    if (!applies) continue;
    VariableRecord* rec = FindVariable(e, var);
    if (!rec) {
      ReportError(e, kErrDefaultForMissingVariable, true);
      return -1;
    }
    rec->dim_count = dims;
    std::memcpy(rec->dims, sizes, sizeof sizes);
    if (type == kTypeText) {
      // Every text default is evaluated into the one shared buffer, so `init.text` is only good
      // until the next text record.
      vm.init_buffer[0] = 0;
      EvaluateText(e, vm.init_buffer.get(), code, code_len);
      init.text = vm.init_buffer.get();
    }
    if (DefineVariable(e, var, type, init) != 0) return -1;
  }
  return 0;
}

// ---- "vtbin\vtl.vbn" ------------------------------------------------------------------------

int ParseLabels(const uint8_t* data, size_t size, std::vector<LabelEntry>& labels,
                uint32_t first_index[256]) {
  ByteReader r(data, size);
  r.Seek(kLabelCountOffset);
  uint32_t k = r.U32();
  // One starting index for each top byte of a CRC-32, 256 in all.
  for (int b = 0; b < 256; ++b) first_index[b] = r.U32();
  // Both the count and the index table are read before the one ok() check covers them together.
  if (!r.ok() || k > r.remaining() / kLabelRecordFixedSize) return kErrFileUnreadable;
  labels.assign(k, LabelEntry());
  for (LabelEntry& l : labels) {
    uint8_t len = r.U8();
    const uint8_t* name = r.Bytes(len);
    l.crc = r.U32();
    l.instruction = r.U32();
    l.script = r.U16();
    l.block_depth = r.U8();
    l.loop_depth = r.U8();
    if (!r.ok()) return kErrFileUnreadable;
    l.name.assign(reinterpret_cast<const char*>(name), len);
  }
  // Records are sorted by CRC, so the run for top byte 0 starts at record 0 whatever the file
  // says.
  first_index[0] = 0;
  return 0;
}

int LoadLabels(Engine& e) {
  std::vector<uint8_t> b;
  if (OpenWhole(e, kLabelFileName, b) != 0) return -1;
  ScriptFiles& f = e.vm.files;
  if (ParseLabels(b.data(), b.size(), f.labels, f.label_first_index) != 0)
    return Malformed(e, kLabelFileName);
  return 0;
}

int32_t LookupLabel(const Engine& e, std::string_view name) {
  const ScriptFiles& f = e.vm.files;
  uint32_t crc = Crc32(name.data(), name.size());
  uint32_t k = uint32_t(f.labels.size());
  // The top byte picks where the scan starts, for example record first_index[0x3A] for a CRC of
  // 0x3A000000 or above; an index at or past the end means no scan at all.
  uint32_t i = f.label_first_index[crc >> 24];
  // The records are sorted by CRC-32: a larger one ends the run of candidates.
  for (; i < k && f.labels[i].crc <= crc; ++i)
    if (f.labels[i].crc == crc && f.labels[i].name == name) return int32_t(i);
  return -1;
}

// ---- "vtbin\vtt%05d.vbn" --------------------------------------------------------------------

bool ParseScriptImage(std::vector<uint8_t> bytes, const ScriptKey& key, ScriptImage& im) {
  im = ScriptImage();
  im.file = std::move(bytes);
  std::vector<uint8_t>& b = im.file;
  if (b.size() < kStreamHeaderSize) return false;
  // Widened to 64 bits so the section sums and the count products below cannot wrap.
  uint64_t count = LoadU32(&b[kStreamCountOffset]);
  uint64_t sizes[4] = {LoadU32(&b[kStreamInstrSizeOffset]), LoadU32(&b[kStreamArgSizeOffset]),
                       LoadU32(&b[kStreamExprSizeOffset]), LoadU32(&b[kStreamLineSizeOffset])};
  // The four sections lie back to back after the header: instructions, argument records,
  // expressions, line numbers.
  uint64_t total = kStreamHeaderSize;
  uint64_t start[4];
  for (int s = 0; s < 4; ++s) {
    start[s] = total;
    total += sizes[s];
  }
  // All sections must fit in the file, with room for count instructions and 4 line-number bytes
  // per instruction; extra bytes in a section are allowed.
  if (total > b.size() || sizes[0] < count * kInstrSize || sizes[3] < count * 4) return false;
  for (int s = 0; s < 4; ++s) DescrambleSection(b.data() + start[s], size_t(sizes[s]), key);
  const uint8_t* instr = b.data() + start[0];
  const uint8_t* args = b.data() + start[1];
  im.instruction_count = uint32_t(count);
  im.expressions = b.data() + start[2];
  im.expression_size = uint32_t(sizes[2]);
  im.line_numbers = b.data() + start[3];
  im.arg_counts.resize(count);
  im.arg_records.resize(count);
  // Running offset into the argument section: each instruction's records follow straight after the
  // previous instruction's.
  uint64_t at = 0;
  for (uint64_t i = 0; i < count; ++i) {
    uint8_t cmd = instr[i * kInstrSize + kInstrCommand];
    uint8_t n = instr[i * kInstrSize + kInstrArgCount];
    if (at + uint64_t(n) * kArgRecordSize > sizes[1]) return false;
    im.arg_counts[i] = n;
    im.arg_records[i] = args + at;
    for (uint32_t p = 0; p < n; ++p, at += kArgRecordSize) {
      // Target records carry no expression range, so only the other arguments are checked against
      // the expression section.
      if (IsTargetRecord(cmd, p)) continue;
      uint64_t len = LoadU32(args + at + kArgLength), off = LoadU32(args + at + kArgOffset);
      if (off + len > sizes[2]) return false;
    }
  }
  return true;
}

int LoadScript(Engine& e, int32_t n) {
  ScriptFiles& f = e.vm.files;
  // An out-of-range number gives 0, the same answer as an unreadable file.
  if (n < 0 || size_t(n) >= f.images.size()) return 0;
  // Already loaded: nothing is reloaded, and the expression cache is kept.
  if (f.images[n]) return 1;
  char name[32];
  std::snprintf(name, sizeof name, kScriptFileFormat, n);
  // Not reported here: SwitchScript names the file when a thread needs a script it cannot load.
  ResourceFile file;
  if (OpenResource(e, file, name, false) != 0) return 0;
  auto im = std::make_unique<ScriptImage>();
  // A malformed stream is reported here; a file that cannot be opened is not.
  if (!ParseScriptImage(std::move(file.data), f.key, *im)) {
    Malformed(e, name);
    return 0;
  }
  uint32_t count = im->instruction_count;
  // Table 1 holds each instruction's own handler; table 0 holds the same, except that a paused
  // step set at load time fills all of table 0; an out-of-range or empty dispatch slot becomes
  // UndefinedCommand.
  im->handlers.resize(size_t(count) * 2);
  im->tables[0] = im->handlers.data();
  im->tables[1] = im->handlers.data() + count;
  const uint8_t* instr = im->file.data() + kStreamHeaderSize;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t cmd = instr[i * kInstrSize + kInstrCommand];
    CommandHandler own = cmd < kDispatchSlots && e.vm.dispatch[cmd] ? e.vm.dispatch[cmd] : UndefinedCommand;
    im->tables[1][i] = own;
    im->tables[0][i] = e.vm.paused_step ? e.vm.paused_step : own;
  }
  // Pre-resolve labels written as constant texts; a variable in the name leaves it to run time.
  SetNoVariableMode(e, true);
  char text[kTextBufferSize];
  // Evaluates the argument's expression to text; -1 when a variable was read during evaluation,
  // otherwise the label index or -1.
  auto constant_label = [&](const uint8_t* rec) -> int32_t {
    e.vm.eval.variable_seen = 0;
    text[0] = 0;
    EvaluateText(e, text, im->expressions + LoadU32(rec + kArgOffset), LoadU32(rec + kArgLength));
    return e.vm.eval.variable_seen ? -1 : LookupLabel(e, text);
  };
  // On quit the loop stops, and the remaining instructions keep their labels as texts to resolve
  // at run time.
  for (uint32_t i = 0; i < count && !e.life.quit_flag; ++i) {
    uint8_t cmd = instr[i * kInstrSize + kInstrCommand];
    // The records point into `im->file`, which the image owns and holds writable; resolved labels
    // are written into the stream in place.
    uint8_t* rec = const_cast<uint8_t*>(im->arg_records[i]);
    if (cmd == kCmdJump && im->arg_counts[i] > 0) {
      int32_t label = constant_label(rec);
      // The label index goes into the length field with kResolvedLabelBit added, so label 5 is
      // stored as kResolvedLabelBit + 5.
      if (label >= 0 && uint32_t(label) <= kResolvedLabelMask)
        StoreU32(rec + kArgLength, kResolvedLabelBit + uint32_t(label));
    } else if (cmd == kCmdCall) {
      for (uint32_t p = 0; p < im->arg_counts[i]; ++p, rec += kArgRecordSize) {
        if (rec[kArgId] != kCallLabelArg) continue;
        // Zero marks the slot as unresolved, so a label at index 0 is never stored and is looked
        // up at run time.
        StoreU16(rec + kCallLabelSlot, 0);
        int32_t label = constant_label(rec);
        if (label > 0 && label <= 0xFFFF) StoreU16(rec + kCallLabelSlot, uint16_t(label));
      }
    }
  }
  SetNoVariableMode(e, false);
  // The image is stored only after resolution; a failure while applying its script-scope defaults
  // still leaves it counted as loaded.
  f.images[n] = std::move(im);
  if (InitVariables(e, n) != 0) return 1;
  return 1;
}

void BindScript(Engine& e, ScriptThread& t, int32_t n) {
  ScriptFiles& f = e.vm.files;
  t.script = uint16_t(n);
  // A script that is missing or out of range leaves the thread with null tables and an instruction
  // count of 0, but still with its script number set to n.
  ScriptImage* im = (n >= 0 && size_t(n) < f.images.size()) ? f.images[n].get() : nullptr;
  if (!im) {
    t.handler_tables = nullptr;
    t.arg_counts = nullptr;
    t.arg_records = nullptr;
    t.expression_base = nullptr;
    t.expression_size = 0;
    t.expression_cache = nullptr;
    t.line_numbers = nullptr;
    t.instruction_count = 0;
    return;
  }
  // The thread points into the image, so these pointers stay good only while `images[n]` holds it;
  // LoadScriptList clears every image.
  t.handler_tables = im->tables;
  t.arg_counts = im->arg_counts.data();
  t.arg_records = im->arg_records.data();
  t.expression_base = im->expressions;
  t.expression_size = im->expression_size;
  t.expression_cache = &im->expression_cache;
  t.line_numbers = im->line_numbers;
  t.instruction_count = im->instruction_count;
}

bool SwitchScript(Engine& e, ScriptThread& t, int32_t n) {
  if (!LoadScript(e, n)) {
    // Nothing is reported once quitting, but the thread is still bound, which clears its tables.
    if (!e.life.quit_flag) {
      char name[32];
      std::snprintf(name, sizeof name, kScriptFileFormat, n);
      ReportScriptError(e, kErrFileUnreadable, true, {name});
    }
    BindScript(e, t, n);
    return false;
  }
  BindScript(e, t, n);
  return true;
}

}  // namespace vt
