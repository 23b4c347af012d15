// SAVE_DATA and LOAD_DATA: variables (one element, or the whole array when the argument is
// written without indices) and layer images, staged into slots and written to "VTSD" files.
#include "commands/save_commands.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/sjis.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "graphics/layer_tree.h"
#include "resources/resource.h"
#include "saves/layer_block.h"
#include "saves/save_file.h"
#include "vm/command_args.h"
#include "vm/script_paths.h"
#include "vm/variables.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

namespace vt {
namespace {

// Argument ids shared by SAVE_DATA and LOAD_DATA.
constexpr int kArgFile = 0;
constexpr int kArgSlot = 1;
constexpr int kArgVariable = 2;
constexpr int kArgLayer = 3;

// The canonical path of a layer argument; false after reporting a malformed path.
bool LayerPath(Engine& e, std::string_view written, std::string& path, bool& group) {
  // NormalizeLayerPath returns a negative value after reporting, and 1 for a group path.
  int8_t r = NormalizeLayerPath(e, path, written, e.graphics.current_layer_directory, false);
  if (r < 0) return false;
  group = r == 1;
  return true;
}

// Searches from the root of the layer tree with a path that is already canonical.
LayerNode* FindLayer(Engine& e, const std::string& path) {
  return FindNode(e, e.graphics.layers.root, path, kSelectAny);
}

// Replaces the layer at `path` by a new node carrying the saved properties and pixels.
int RestoreLayer(Engine& e, const std::string& path, bool group, const SavedLayer& saved) {
  // A layer already at the path gives its priority and its kind (overriding the group flag from
  // the path) to the new node, and its subtree is destroyed first; with none there, priority 0 and
  // the path's kind are used.
  int64_t priority = 0;
  if (LayerNode* old = FindLayer(e, path)) {
    priority = old->priority;
    NodeKind kind = old->kind;
    group = kind == NodeKind::Group;
    DestroyLayerSubtree(e, old);
  }
  LayerNode* node = CreateNode(e, e.graphics.layers.root, path, group ? NodeKind::Group : NodeKind::Leaf, priority);
  if (!node) return -1;
  LayerRecord* r = AttachNewRecord(node);
  // Decoding the block sets width and height, and the pixels are allocated from them.
  DecodeLayerBlock(saved.block.data(), *r);
  if (!AllocatePixels(r->pixels, r->width, r->height)) {
    ReportLayerTooLarge(e, CommandName(e, kCmdLoadData), r->width, r->height);
    return -1;
  }
  // Zeroed first, so any allocated bytes past the saved pixels stay 0.
  std::memset(r->pixels.bytes(), 0, r->pixels.size);
  // A layer with no pixels (0 wide or 0 high) has an empty vector whose data may be null.
  if (!saved.pixels.empty()) std::memcpy(r->pixels.bytes(), saved.pixels.data(), saved.pixels.size());
  r->full_refresh = 1;
  MarkChanged(node);
  return 0;
}

// A variable argument names the whole array when its code is one bare variable reference: a
// plain or output reference token, without array brackets.
bool NamesWholeVariable(const Engine& e, const ArgSlot& arg) {
  const ScriptThread* t = e.vm.current;
  // The code must be exactly one token header plus one variable-reference payload long; longer
  // code holds brackets or an expression.
  if (!t || !t->expression_base || arg.length != kTokenHeaderSize + kVarRefPayload) return false;
  // The offset is compared first, then the length against what remains, so offset + length is
  // never computed.
  if (arg.offset > t->expression_size || arg.length > t->expression_size - arg.offset) return false;
  uint8_t op = t->expression_base[arg.offset];
  return op == kOpVariable || op == kOpOutputVar;
}

// The host path of a save file name already completed by CompleteSaveFileName.
std::string SavePath(const Engine& e, const std::string& name, std::string* folder = nullptr) {
  // Backslashes in the save folder become slashes, and folder and name are converted with
  // SjisToUtf8Lossy before being joined under the game directory: folder "save\" and name "a.dat"
  // give game_dir + "save/a.dat".
  std::string dir = e.config.save_folder;
  for (char& c : dir)
    if (c == '\\') c = '/';
  std::string host_dir = e.options.game_dir + SjisToUtf8Lossy(dir);
  if (folder) *folder = host_dir;
  return host_dir + SjisToUtf8Lossy(name);
}

// Copies either the one element at element (no sizes) or every element from 0 together with the
// dimension sizes, read by the variable's type; a null text element is saved as empty.
SavedVariable CaptureVariable(Engine& e, const VariableRecord& v, int32_t n, int32_t element, bool whole) {
  SavedVariable out;
  out.type = v.type;
  int64_t first = whole ? 0 : element;
  int64_t count = whole ? v.element_count : 1;
  if (whole)
    for (int d = 0; d < v.dim_count; ++d) out.sizes.push_back(uint32_t(v.dims[d]));
  for (int64_t i = first; i < first + count; ++i) {
    if (v.type == kTypeInt) out.integers.push_back(GetIntElement(e, n, int32_t(i)));
    else if (v.type == kTypeReal) out.reals.push_back(GetRealElement(e, n, int32_t(i)));
    else {
      const char* t = GetTextElement(e, n, int32_t(i));
      out.texts.emplace_back(t ? t : "");
    }
  }
  return out;
}

// The slot argument as an index into the staged slots, or -1 after reporting. The range code
// the command definitions give the slot is game data (and compares only the low 32 bits), and a
// slot declared as text has no number at all: what is indexed is checked here, with the error
// the decoder gives a slot out of range.
int SlotIndex(Engine& e, int command, int64_t fallback) {
  // An omitted slot takes the caller's fallback (LOAD_DATA passes 1) and a non-numeric slot counts
  // as 0; slots 1..kSaveSlotCount become 0-based indices, anything else is reported.
  const ArgSlot* a = FindArg(e, kArgSlot);
  const int64_t slot = !a ? fallback : a->value_kind == kArgNumeric ? a->value : 0;
  if (slot >= 1 && slot <= kSaveSlotCount) return int(slot - 1);
  ReportScriptError(e, kErrArgumentOutOfRange, true,
                    {CommandName(e, command), ArgumentName(e, command, kArgSlot), slot, 1,
                     kSaveSlotCount});
  return -1;
}

int ReportFileError(Engine& e, const char* command, const std::string& name, int error) {
  // An error number outside the table, or one with no text, is reported with an empty text.
  const char* text = error >= 0 && error < kErrnoTextCount && e.vm.files.commands.errno_texts[error]
                         ? e.vm.files.commands.errno_texts[error]
                         : "";
  ReportScriptError(e, kErrSaveWriteFailed, true, {command, name, error, text});
  return -1;
}

// Writes every staged slot into the named file, keeping what it already holds.
int WriteStaged(Engine& e, const char* command, const std::string& name) {
  // The existing file is read so ComposeSaveFile can keep its other slots; every path past this
  // point releases the staged slots, whether the read, the compose or the write fails.
  std::string folder;
  std::string path = SavePath(e, name, &folder);
  std::vector<uint8_t> existing;
  bool exists = std::filesystem::is_regular_file(path);
  if (exists && !ReadHostFile(path, existing)) {
    ReleaseStagedSaves(e);
    // A zero errno is reported as EIO.
    return ReportFileError(e, command, name, errno ? errno : EIO);
  }
  std::vector<uint8_t> bytes;
  int code = ComposeSaveFile(exists ? &existing : nullptr, e.saves, bytes);
  ReleaseStagedSaves(e);
  if (code != 0) {
    ReportScriptErrorPlain(e, code, true);
    return -1;
  }
  std::error_code ec;
  // The folder's error code is not checked; only WriteFileAtomically's result decides the outcome.
  std::filesystem::create_directories(folder, ec);
  int error = WriteFileAtomically(path, bytes);
  if (error != 0) return ReportFileError(e, command, name, error);
  return 0;
}

}  // namespace

void ReleaseStagedSaves(Engine& e) {
  // Swapping with an empty vector gives up each slot's capacity, not only its contents.
  for (auto& r : e.saves.records) std::vector<uint8_t>().swap(r);
}

// The layer and the file name are checked before any slot is touched; then the layer or variable
// is staged into the slot, and a given file gets every staged slot written, including those staged
// by earlier calls.
int SaveDataCommand(Engine& e) {
  if (DecodeArguments(e, kCmdSaveData) != 0) return -1;
  const char* command = CommandName(e, kCmdSaveData);
  LayerNode* layer = nullptr;
  if (ArgGiven(e, kArgLayer)) {
    std::string path;
    bool group = false;
    if (!LayerPath(e, ArgText(e, kArgLayer), path, group)) return -1;
    layer = FindLayer(e, path);
    if (!layer || !layer->record) {
      ReportScriptError(e, kErrLayerNotFound, true, {command, std::string(ArgText(e, kArgLayer))});
      return -1;
    }
  }
  std::string name;
  bool has_file = ArgGiven(e, kArgFile);
  if (has_file) {
    int code = CompleteSaveFileName(std::string(ArgText(e, kArgFile)), name);
    if (code != 0) {
      ReportScriptErrorPlain(e, code, true);
      return -1;
    }
  }
  if (ArgGiven(e, kArgSlot)) {
    const int index = SlotIndex(e, kCmdSaveData, 0);
    if (index < 0) return -1;
    auto& staged = e.saves.records[size_t(index)];
    // A slot already staged is an error, so each slot is staged at most once until a write
    // releases them.
    if (!staged.empty()) {
      ReportScriptError(e, kErrSaveSlotStaged, true,
                        {command, ArgumentName(e, kCmdSaveData, kArgSlot), index + 1});
      return -1;
    }
    std::vector<uint8_t> payload;
    const ArgSlot* var = FindArg(e, kArgVariable);
    // A layer wins over a variable when both are given.
    if (layer) {
      const LayerRecord& r = *layer->record;
      std::vector<uint8_t> block = EncodeLayerBlock(r);
      payload = EncodeLayerPayload(block.data(), r.pixels.bytes(), uint32_t(r.width), uint32_t(r.height));
      // A compression failure only shows a message box; the command goes on and may still write
      // the file.
      if (!MakeRecord(kRecordLayer, payload, staged))
        e.host->dialogs().ShowMessageBox("", "Compress Error.", {{1, "OK", true, true, true}});
      payload.clear();
    } else if (var) {
      VariableRecord* v = FindVariable(e, var->variable);
      // Only types in the range kTypeInt..kTypeText can be saved.
      if (!v || v->type < kTypeInt || v->type > kTypeText) {
        ReportScriptErrorPlain(e, kErrVariableMissing, true);
        return -1;
      }
      bool whole = NamesWholeVariable(e, *var);
      payload = EncodeVariablePayload(CaptureVariable(e, *v, var->variable, var->element, whole));
    }
    // With neither a layer nor a variable, the empty payload is still staged as a variable record.
    if (!layer && !MakeRecord(kRecordVariable, payload, staged))
      e.host->dialogs().ShowMessageBox("", "Compress Error.", {{1, "OK", true, true, true}});
  }
  if (has_file) return WriteStaged(e, command, name);
  return 0;
}

// Completes the file name, picks the slot (1 when omitted) and reads its record, then restores it
// into the layer argument if given, otherwise into the variable argument; a record of the other
// kind is an error.
int LoadDataCommand(Engine& e) {
  if (DecodeArguments(e, kCmdLoadData) != 0) return -1;
  const char* command = CommandName(e, kCmdLoadData);
  std::string name;
  int code = CompleteSaveFileName(std::string(ArgText(e, kArgFile)), name);
  if (code != 0) {
    ReportScriptErrorPlain(e, code, true);
    return -1;
  }
  const int index = SlotIndex(e, kCmdLoadData, 1);
  if (index < 0) return -1;
  std::vector<uint8_t> file;
  std::string path = SavePath(e, name);
  if (!std::filesystem::is_regular_file(path) || !ReadHostFile(path, file)) {
    ReportScriptError(e, kErrSaveFileMissing, true,
                      {command, ArgumentName(e, kCmdLoadData, kArgFile), name});
    return -1;
  }
  uint8_t kind = 0;
  std::vector<uint8_t> payload;
  SlotReadError r = ReadSlot(file, index + 1, kind, payload);
  // Out-of-memory and inflate failures show a message box and return -1 without a script error;
  // the other failures are reported through SlotReadErrorCode.
  if (r == SlotReadError::OutOfMemory) {
    e.host->dialogs().ShowMessageBox("", "[Load]メモリ不足エラーです。", {{1, "OK", true, true, true}});
    return -1;
  }
  if (r == SlotReadError::Inflate) {
    e.host->dialogs().ShowMessageBox("", "Load Error.", {{1, "OK", true, true, true}});
    return -1;
  }
  if (r == SlotReadError::NoSlot) {
    // An empty slot is the commonest load mistake; the error's own text names neither the
    // file nor the slot, so standard error says which before it is reported.
    WarnOnce(e, "load_data:" + name + ":" + std::to_string(index + 1),
             std::string(command) + ": slot " + std::to_string(index + 1) + " of the save file " + path +
                 " is empty (nothing was saved there)");
  }
  if (r != SlotReadError::None) {
    ReportScriptErrorPlain(e, SlotReadErrorCode(r), true);
    return -1;
  }
  if (ArgGiven(e, kArgLayer)) {
    if (kind != kRecordLayer) {
      ReportScriptErrorPlain(e, kErrSaveSlotNotLayer, true);
      return -1;
    }
    SavedLayer saved;
    code = DecodeLayerPayload(payload.data(), payload.size(), saved);
    if (code != 0) {
      ReportScriptErrorPlain(e, code, true);
      return -1;
    }
    std::string path;
    bool group = false;
    // The layer path is checked only after the payload decoded, so a bad record is reported before
    // a bad path.
    if (!LayerPath(e, ArgText(e, kArgLayer), path, group)) return -1;
    return RestoreLayer(e, path, group, saved);
  }
  const ArgSlot* var = FindArg(e, kArgVariable);
  if (!var) return 0;
  if (kind != kRecordVariable) {
    ReportScriptErrorPlain(e, kErrSaveSlotNotVariable, true);
    return -1;
  }
  SavedVariable saved;
  code = DecodeVariablePayload(payload.data(), payload.size(), saved);
  if (code != 0) {
    ReportScriptErrorPlain(e, code, true);
    return -1;
  }
  VariableRecord* v = FindVariable(e, var->variable);
  // The variable must exist and have the saved record's type.
  if (!v || v->type != saved.type) {
    ReportScriptError(e, kErrSaveTypeMismatch, true,
                      {command, ArgumentName(e, kCmdLoadData, kArgVariable)});
    return -1;
  }
  bool whole = NamesWholeVariable(e, *var);
  // A whole-array load needs the same number and sizes of dimensions; an element load needs a
  // record without sizes, as a single-element save writes.
  if (whole) {
    if (saved.sizes.size() != v->dim_count) {
      ReportScriptErrorPlain(e, kErrSaveDimensionCount, true);
      return -1;
    }
    for (size_t d = 0; d < saved.sizes.size(); ++d) {
      if (saved.sizes[d] != uint32_t(v->dims[d])) {
        ReportScriptErrorPlain(e, kErrSaveDimensionSizes, true);
        return -1;
      }
    }
  } else if (!saved.sizes.empty()) {
    ReportScriptErrorPlain(e, kErrSaveDimensionCount, true);
    return -1;
  }
  // The saved values go to consecutive elements from first onward, stored by the saved type.
  int32_t first = whole ? 0 : var->element;
  size_t count = saved.count();
  for (size_t i = 0; i < count; ++i) {
    int32_t el = first + int32_t(i);
    if (saved.type == kSavedInteger) SetNumberElement(e, var->variable, el, saved.integers[i]);
    else if (saved.type == kSavedReal) SetRealElement(e, var->variable, el, saved.reals[i]);
    else StoreTextElement(e, var->variable, el, saved.texts[i].data(), saved.texts[i].size());
  }
  return 0;
}

}  // namespace vt
