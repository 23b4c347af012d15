// The image sequence commands. The file comes through the resource lookup (a loose file or a pack
// entry); a file whose tables do not fit it is refused as unreadable when it is loaded, so a
// frame copy only ever reads inside the file.
#include "commands/sequence_commands.h"

#include <string>

#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "graphics/image_decode.h"
#include "graphics/image_sequence.h"
#include "graphics/layer_tree.h"
#include "resources/resource.h"
#include "vm/command_args.h"
#include "vm/command_numbers.h"
#include "vm/script_paths.h"
#include "vm/variables.h"

namespace vt {
namespace {

// The sequence already held is released before the name is resolved, so a failed load leaves no
// earlier file in place. The name is normalised first, so both the error report and `seq.name`
// carry the normalised form.
int Load(Engine& e, std::string name) {
  ImageSequence& seq = e.graphics.sequence;
  ReleaseImageSequence(seq);
  NormaliseResourceName(name);
  ResourceFile file;
  if (OpenResource(e, file, name, false) != 0 || !ParseImageSequence(seq, std::move(file.data))) {
    ReportScriptError(e, kErrFileUnreadable, true, {name});
    return -1;
  }
  // The name is set only after a successful parse, so it names a file that really loaded.
  seq.name = name;
  return 0;
}

// The frame is decoded into a local image first, so on failure the layer's record is left
// untouched. A detail code, when present, is reported before the main error.
int CopyFrame(Engine& e, LayerNode* node, int64_t index) {
  const ImageSequence& seq = e.graphics.sequence;
  DecodedImage image;
  const SequenceDecodeResult r = DecodeSequenceFrame(seq, index, image);
  if (!r.ok()) {
    if (r.detail) ReportScriptError(e, r.detail, true, {seq.name});
    ReportScriptError(e, r.error, true, {seq.name});
    return -1;
  }
  LayerRecord& rec = *node->record;
  // The node is marked dirty both before and after its pixels and size change, so it is marked in
  // both the old state and the new one.
  MarkDirty(node);
  rec.pixels = std::move(image.pixels);
  rec.width = image.width;
  rec.height = image.height;
  rec.has_alpha = image.has_alpha;
  MarkChanged(node);
  MarkDirty(node);
  return 0;
}

}  // namespace

// Steps run in a fixed order: find the layer (argument 0), load a file (argument 1), then copy a
// frame (argument 2). A load runs even with no layer given, and the frame is then skipped.
int SequenceFrameCommand(Engine& e) {
  if (DecodeArguments(e, kCmdSequenceFrame) != 0) return -1;
  const char* cmd = CommandName(e, kCmdSequenceFrame);
  LayerNode* node = nullptr;
  if (ArgGiven(e, 0)) {
    std::string path;
    const int8_t kind = NormalizeLayerPath(e, path, ArgText(e, 0), e.graphics.current_layer_directory, false);
    if (kind < 0) return -1;
    // A path that normalises to kind 1 selects a Group, any other kind a Leaf.
    node = FindNode(e.graphics.layers.root, path, kind == 1 ? kSelectGroup : kSelectLeaf);
    if (!node || !node->record) {
      ReportScriptError(e, kErrLayerNotFound, true, {cmd, path});
      return -1;
    }
  }
  if (ArgGiven(e, 1) && Load(e, std::string(ArgText(e, 1))) != 0) return -1;
  // The frame copy is quietly skipped when no layer was named or no sequence holds any frames, and
  // the command still returns 0.
  if (ArgGiven(e, 2) && node && e.graphics.sequence.count > 0) return CopyFrame(e, node, ArgInt(e, 2));
  return 0;
}

int SequenceReleaseCommand(Engine& e) {
  if (DecodeArguments(e, kCmdSequenceRelease) != 0) return -1;
  ReleaseImageSequence(e.graphics.sequence);
  return 0;
}

// The first given argument among 1 to 4 picks the value. With none given, or when argument 0 is
// not a variable element in range, nothing is written and 0 is returned.
int SequenceInfoCommand(Engine& e) {
  if (DecodeArguments(e, kCmdSequenceInfo) != 0) return -1;
  const ImageSequence& seq = e.graphics.sequence;
  int64_t value = 0;
  if (ArgGiven(e, 1)) value = seq.count;
  else if (ArgGiven(e, 2)) value = seq.header[0];
  else if (ArgGiven(e, 3)) value = seq.header[1];
  else if (ArgGiven(e, 4)) value = seq.header[2];
  else return 0;
  VarRef out;
  if (!ArgVarRef(e, 0, out) || !ElementInRange(e, out.variable, out.element)) return 0;
  const uint8_t type = FindVariable(e, out.variable)->type;
  // The comma expression returns 0 whatever the store returns.
  if (type == kTypeInt) return SetNumberElement(e, out.variable, out.element, value), 0;
  if (type == kTypeReal) return SetRealElement(e, out.variable, out.element, double(value)), 0;
  ReportScriptError(e, kErrWrongVariableType, true);
  return -1;
}

}  // namespace vt
