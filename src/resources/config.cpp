// Reading the project configuration and the player's settings file, and the folder probes.
#include "resources/config.h"

#include "common/bytes.h"
#include "common/sjis.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "platform/files.h"
#include "resources/resource.h"
#include "platform/host.h"

namespace vt {
namespace {

// Rounds a side up to the next of 256, 512, 1024, 2048 or 4096, and caps it at 4096: 640 gives
// 1024, 5000 gives 4096.
int32_t TextureSide(int32_t side) {
  for (int32_t t : {256, 512, 1024, 2048, 4096})
    if (t >= side) return t;
  return 4096;
}

}  // namespace

int ParseProjectConfig(const uint8_t* data, size_t size, int desktop_width, int desktop_height,
                       EngineConfig& c) {
  ByteReader r(data, size);
  // The first 16 bytes are skipped unread; the fields below follow in this fixed order.
  r.Skip(16);
  int32_t width = r.I32();
  int32_t height = r.I32();
  // The flags are stored as 32-bit words, and only their low byte is kept.
  uint8_t show = uint8_t(r.U32());
  uint8_t image_order[4];
  for (auto& b : image_order) b = r.U8();
  r.Skip(4);
  uint8_t sound_order[2] = {r.U8(), r.U8()};
  r.Skip(2);
  int32_t script_thread = r.I32();
  uint8_t debug = uint8_t(r.U32());
  uint8_t sound = uint8_t(r.U32());
  uint8_t resizable = uint8_t(r.U32());
  uint8_t caption = uint8_t(r.U32());
  r.Skip(4);
  uint16_t title_length = r.U16();
  const uint8_t* title = r.Bytes(title_length);
  // A file cut short is as wrong as a bad value: the same configuration error.
  if (!r.ok()) return kErrBadConfiguration;
  // Only both sizes at zero mean the desktop size, which skips the range check. A single zero
  // fails that check, because width 0 is under 128 and height 0 is under 16.
  if (width == 0 && height == 0) {
    width = desktop_width;
    height = desktop_height;
  } else if (width < 128 || width > 8192 || height < 16 || height > 8192) {
    return kErrBadConfiguration;
  }
  // The title is read in full before its length is judged, so titles of 129 to 65535 bytes fail
  // here.
  if (title_length > 128) return kErrTitleTooLong;
  if (script_thread != 0 && script_thread != 1) return kErrBadConfiguration;
  c.screen_width = width;
  c.screen_height = height;
  c.show_after_first_frame = show;
  for (int i = 0; i < 4; ++i) c.image_extension_order[i] = image_order[i];
  for (int i = 0; i < 2; ++i) c.sound_extension_order[i] = sound_order[i];
  c.script_thread = script_thread;
  c.debug_mode = debug;
  c.sound_output = sound;
  c.resizable_frame = resizable;
  c.window_caption = caption;
  c.window_title.assign(reinterpret_cast<const char*>(title), title_length);
  if (c.window_title.empty()) c.window_title = " ";
  // Texture sizes set before parsing are kept. Otherwise 800x600 gives 1024x1024.
  if (c.texture_width == 0) c.texture_width = TextureSide(width);
  if (c.texture_height == 0) c.texture_height = TextureSide(height);
  return 0;
}

int LoadProjectConfig(Engine& e) {
  ResourceFile file;
  if (OpenResource(e, file, "vtbin\\vtcfg.vbn", true) != 0) return -1;
  DesktopInfo d = e.host->windows().GetDesktopInfo();
  // A nonzero code is reported with halt set, and the caller then sees 1.
  int code = ParseProjectConfig(file.data.data(), file.data.size(), d.width, d.height, e.config);
  if (code != 0) {
    ReportErrorPlain(e, code, true);
    return 1;
  }
  return 0;
}

void ApplyUserSettings(const uint8_t* data, size_t size, EngineConfig& c) {
  int32_t w[32] = {};
  // Words past the end of a short file stay zero, and zero is then applied as a valid choice. An
  // 8-byte file still gives core_use 1, scaling 1 and render mode 0.
  for (size_t i = 0; i < 32 && (i + 1) * 4 <= size; ++i) w[i] = LoadI32(data + i * 4);
  if (w[0] == 0 || w[0] == 1) c.movie_player = w[0];
  if (w[2] == 0 || w[2] == 1) c.allow_sse = uint8_t(w[2]);
  if (w[3] == 0 || w[3] == 1) c.allow_sse2 = uint8_t(w[3]);
  // Zero is the only value that changes core_use; any other word keeps the current value.
  if (w[4] == 0) c.core_use = 1;
  c.option_5 = w[5];
  if (w[6] == 0 || w[6] == 1) c.keep_desktop_mode = uint8_t(w[6]);
  static const int32_t kScaling[4] = {1, 2, 3, 0};
  // File values 0 to 3 map to the internal values 1, 2, 3 and 0.
  if (w[7] >= 0 && w[7] <= 3) c.fullscreen_scaling = kScaling[w[7]];
  static const struct { uint8_t gpu; int32_t quality; uint8_t smooth; } kRender[4] = {
      {1, 3, 1}, {1, 2, 1}, {0, 1, 1}, {0, 0, 0}};
  // One word sets four fields together: 2 gives GPU off, quality 1 and smoothing on.
  if (w[8] >= 0 && w[8] <= 3) {
    c.render_mode = w[8];
    c.gpu_rendering = kRender[w[8]].gpu;
    c.gpu_quality = kRender[w[8]].quality;
    c.smooth_scaling = kRender[w[8]].smooth;
  }
  if (w[9] == 0 || w[9] == 1) c.option_9 = uint8_t(w[9]);
  if (w[10] == 0 || w[10] == 1) c.option_10 = uint8_t(w[10]);
  // Reading the file resets these regardless of its content.
  c.reset_value_a = 32;
  c.reset_value_b = 21;
  c.texture_filter_min = 1;
  c.texture_filter_mag = 1;
  for (auto& f : c.reset_flags) f = 0;
  c.user_settings_loaded = true;
}

int LoadUserSettings(Engine& e) {
  std::vector<uint8_t> bytes;
  std::string path = FindLooseFile(e.resources.base_folder, "vtcfg.dat");
  if (path.empty() || !ReadHostFile(path, bytes)) return 0;
  // Only the first 128 bytes, the 32 words ApplyUserSettings reads, are passed on.
  if (bytes.size() > 128) bytes.resize(128);
  ApplyUserSettings(bytes.data(), bytes.size(), e.config);
  return 0;
}

void ProbeWritableFolder(Engine& e) {
  std::string probe = e.resources.base_folder + "vtcfg.ini";
  // Create the probe only if it is not there: a file of that name that belongs to someone
  // else must never be deleted by the probe.
  switch (CreateNewFile(probe)) {
    case NewFileResult::Created:
      RemoveFile(probe);
      e.config.folder_read_only = 0;
      return;
    case NewFileResult::AlreadyExists:
      // An existing file is only tested for writing, never opened for change or removed.
      e.config.folder_read_only = IsWritable(probe) ? 0 : 1;
      return;
    case NewFileResult::Failed:
      e.config.folder_read_only = 1;
      return;
  }
}

void SetSaveFolder(Engine& e) { e.config.save_folder = "save\\"; }

}  // namespace vt
