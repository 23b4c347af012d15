// Single-file games and screen-saver builds at start-up (see bundle/embedded_data.h for the
// block and bundle/saver_switches.h for the switches).
#include "app/bundle_startup.h"

#include <cstdlib>

#include "bundle/saver_switches.h"
#include "core/engine.h"
#include "graphics/image_decode.h"
#include "platform/process.h"
#include "platform/host.h"

namespace vt {
namespace {

const std::vector<MessageBoxButton> kOk = {{1, "OK", true, true, true}};

}  // namespace

int DetectEmbeddedDataAt(Engine& e, const std::string& path, uint32_t image_size) {
  BundleState& b = e.bundle;
  b.executable = path;
  b.data = ReadEmbeddedData(path, image_size);
  if (!b.data.problem.empty()) {
    // Falling back to files beside a damaged single-file game would only end in a missing-file
    // error that hides the real cause.
    e.host->dialogs().ShowMessageBox("VEL-TAN", "The game data appended to this program is damaged: " +
                           b.data.problem + ".\nPlease obtain the game again.", kOk, MessageBoxIcon::Error);
    return -1;
  }
  if (b.data.embedded) {
    e.resources.pack_embedded = true;
    e.packs.embedded_host_path = path;
    e.packs.embedded_offset = b.data.pack_base();
    // Messages name the file the player knows, not the kernel's link to it.
    std::string shown = ExecutablePath();
    e.packs.embedded_name = shown.empty() ? path : shown;
  }
  return 0;
}

int DetectEmbeddedData(Engine& e) {
  // A plain build (value 0) runs from the files beside it. Our builds always carry the value,
  // so there is no lost-resource case to tell the user about.
  const uint32_t image_size = ExecutableImageSizeValue();
  if (image_size == 0) return 0;
  return DetectEmbeddedDataAt(e, ExecutableImagePath(), image_size);
}

int HandleScreenSaverSwitches(Engine& e) {
  const SaverRequest r = ParseSaverSwitches(e.options.args, std::getenv("XSCREENSAVER_WINDOW"));
  switch (r.action) {
    case SaverAction::VersionBox:
      e.host->dialogs().ShowMessageBox("情報", "スクリーンセーバー\n\nVersion 1.00", kOk, MessageBoxIcon::Information);
      return 1;
    case SaverAction::End:
      return 1;
    case SaverAction::Preview: {
      e.bundle.preview_parent = r.preview_parent;
      ResourceFile file;
      DecodedImage image;
      if (!ReadEmbeddedPreview(e.bundle.executable, e.bundle.data, file.data) || !DecodeBmp(image, file).ok()) {
        // The preview is a courtesy of the settings dialog: without a picture it stays empty.
        return 1;
      }
      e.host->saver().RunSaverPreview(r.preview_parent, reinterpret_cast<const uint32_t*>(image.pixels.bytes()),
                              image.width, image.height);
      return 1;
    }
    case SaverAction::Run:
      e.bundle.draw_window = r.draw_window;
      return 0;
  }
  return 0;
}

void ApplyScreenSaverMode(Engine& e) {
  const DesktopInfo desktop = e.host->windows().GetDesktopInfo();
  e.config.screen_width = desktop.width;
  e.config.screen_height = desktop.height;
  e.host->saver().PrepareScreenSaverWindow(e.bundle.draw_window);
}

}  // namespace vt
