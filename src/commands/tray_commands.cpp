// TRAY_ICON. A layer of another size than 16 x 16 shows the icon error box and the program's
// own icon is used; a layer that does not exist stops the script.
#include "commands/tray_commands.h"

#include <string>

#include "common/bytes.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "graphics/layer_tree.h"
#include "menu/tray.h"
#include "vm/command_args.h"
#include "vm/script_paths.h"
#include "platform/host.h"

namespace vt {
namespace {

enum : int { kShow = 0, kTooltip = 1, kLayer = 2, kMenu = 3 };

// The layer's pixels as 0xAARRGGBB words (opaque when the layer carries no alpha).
std::vector<uint32_t> IconPixels(const LayerRecord& r) {
  std::vector<uint32_t> out(size_t(kTrayIconSide) * kTrayIconSide);
  const uint8_t* p = r.pixels.bytes();
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = LoadU32(p + i * 4);
    if (!r.has_alpha) out[i] |= 0xFF000000u;
  }
  return out;
}

}  // namespace

int TrayIconCommand(Engine& e) {
  if (DecodeArguments(e, kCmdTrayIcon) != 0) return -1;
  TrayState& t = e.tray;
  if (ArgGiven(e, kLayer)) {
    std::string path;
    const int8_t kind = NormalizeLayerPath(e, path, ArgText(e, kLayer), e.graphics.current_layer_directory, false);
    if (kind < 0) return -1;
    LayerNode* node = FindNode(e.graphics.layers.root, path, kind == 1 ? kSelectGroup : kSelectLeaf);
    if (!node || !node->record) {
      ReportScriptError(e, kErrLayerNotFound, true, {CommandName(e, kCmdTrayIcon), path});
      return -1;
    }
    const LayerRecord& r = *node->record;
    const bool has_pixels = r.pixels && r.pixels.size >= size_t(4) * kTrayIconSide * kTrayIconSide;
    if (r.width != kTrayIconSide || r.height != kTrayIconSide || !has_pixels) {
      e.host->dialogs().ShowMessageBox("", "ICON ERR.\r\nレイヤサイズが 16x16 ではありません。", {{1, "OK", true, true, true}},
                             MessageBoxIcon::Warning);
      t.icon.clear();  // the program's own icon
    } else {
      t.icon = IconPixels(r);
    }
  }
  if (ArgGiven(e, kTooltip)) t.tooltip = std::string(ArgText(e, kTooltip));
  if (ArgGiven(e, kMenu)) t.menu_path = std::string(ArgText(e, kMenu));
  if (ArgGiven(e, kShow)) t.shown = ArgInt(e, kShow) == 1;
  ApplyTrayState(e);
  return 0;
}

}  // namespace vt
