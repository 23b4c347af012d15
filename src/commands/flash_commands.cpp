// The Flash commands. FLASH applies the area's operators (a new file resets the values it was
// not given), checks the file as a loose file, and on start places the movie window, reads the
// movie's header and timeline and starts it (with the user's player program, when one is
// named); FLASH_CLOSE ends it; FLASH_INFO answers from that state.
#include "commands/flash_commands.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "movie/flash_header.h"
#include "movie/flash_player.h"
#include "movie/flash_timeline.h"
#include "platform/files.h"
#include "present/present.h"
#include "resources/resource.h"
#include "vm/arithmetic.h"
#include "vm/command_args.h"
#include "vm/command_numbers.h"
#include "vm/variables.h"
#include "platform/host.h"

namespace vt {
namespace {

enum FlashArg : int { kFile = 0, kStart = 1, kX = 2, kY = 3, kWidth = 4, kHeight = 5, kUser = 6 };
constexpr int kInfoResult = 9;
constexpr char kMovieVariable[] = "veltan";
// The most of a movie file read for its header and timeline; a longer file is read this far.
constexpr uint64_t kMovieBytes = uint64_t(64) << 20;

int64_t Applied(const Engine& e, int id, int64_t cur) {
  const ArgSlot* a = FindArg(e, id);
  return a ? ApplyOperator(uint8_t(a->extra), cur, a->value) : cur;
}

// The header and timeline of the movie at `host_path`; a zero header when it cannot be read, as
// a control that fails to load a movie reports no frames.
void ReadMovieOf(const std::string& host_path, FlashState& f) {
  f.header = FlashHeader{};
  f.timeline = FlashTimeline{};
  ReadOnlyFile file;
  if (host_path.empty() || !file.Open(host_path)) return;
  std::vector<uint8_t> bytes(size_t(std::min<uint64_t>(file.size(), kMovieBytes)));
  std::string error;
  if (!file.ReadAt(0, bytes.data(), bytes.size()) || !ReadFlashHeader(bytes.data(), bytes.size(), f.header, error)) {
    f.header = FlashHeader{};
    return;
  }
  f.timeline = ReadFlashTimeline(bytes.data(), bytes.size());
}

// The player program named in the user's settings ("" when none): the first line of
// flash-player.txt in the engine's configuration folder.
std::string ExternalPlayer(Engine& e) {
  std::vector<uint8_t> bytes;
  const std::string path = e.host->desktop().GetUserFolders().config + "/veltan/flash-player.txt";
  if (ReadWholeFile(path, bytes, 4096) != FileReadResult::Ok) return "";
  std::string line(bytes.begin(), bytes.end());
  line = line.substr(0, line.find_first_of("\r\n"));
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.erase(line.begin());
  return line;
}

// Places the movie window: the area scaled like the screen image and moved by its offset.
void PlaceWindow(Engine& e) {
  FlashState& f = e.flash;
  const WindowState& w = e.windows.windows[0];
  const int32_t lw = std::max(1, w.logical_width), lh = std::max(1, w.logical_height);
  int32_t ow = 0, oh = 0;
  e.host->presenter().GetOutputSize(ow, oh);
  const QuadPlacement q = PlaceQuad(e.present, lw, lh, lw, lh, ow, oh);
  auto c32 = [](int64_t v) { return std::clamp<int64_t>(v, INT32_MIN, INT32_MAX); };
  const int64_t sw = int64_t(q.w), sh = int64_t(q.h);
  f.window_x = int32_t(c32(int64_t(q.x) + c32(f.x) * sw / lw));
  f.window_y = int32_t(c32(int64_t(q.y) + c32(f.y) * sh / lh));
  f.window_width = int32_t(c32(c32(f.width) * sw / lw));
  f.window_height = int32_t(c32(c32(f.height) * sh / lh));
}

int Store(Engine& e, const VarRef& out, int64_t v) {
  return SetNumberElement(e, out.variable, out.element, v) == 0 ? 0 : -1;
}

// "Cleared": an empty text for a text variable, 0 otherwise.
int Clear(Engine& e, const VarRef& out) {
  const VariableRecord* var = FindVariable(e, out.variable);
  if (var && var->type == kTypeText) return SetTextElement(e, out.variable, out.element, "") == 0 ? 0 : -1;
  if (var && var->type == kTypeReal) return SetRealElement(e, out.variable, out.element, 0.0) == 0 ? 0 : -1;
  return Store(e, out, 0);
}

// Frames shown since the start, counting on past the end (a rate of 0 never leaves the first).
int64_t FramesSinceStart(const FlashState& f, uint32_t now_ms) {
  const int64_t elapsed = int64_t(uint32_t(now_ms - f.start_ms));
  return elapsed * f.header.frame_rate_8_8 / (1000 * 256);
}

// The frame the timeline halts on, or -1 when it plays round and round.
int64_t HaltFrame(const FlashState& f) {
  switch (f.timeline.end) {
    case FlashTimelineEnd::Loops: return -1;
    case FlashTimelineEnd::AtStop: return std::min(f.timeline.stop_frame, f.total_frames - 1);
    case FlashTimelineEnd::AtLastFrame: break;
  }
  return f.total_frames - 1;
}

}  // namespace

int64_t FlashCurrentFrame(const Engine& e, uint32_t now_ms) {
  const FlashState& f = e.flash;
  if (!f.shown || f.total_frames < 1) return 0;
  const int64_t frame = FramesSinceStart(f, now_ms), halt = HaltFrame(f);
  return halt < 0 ? frame % f.total_frames : std::min(frame, halt);
}

bool FlashPlaying(const Engine& e, uint32_t now_ms) {
  const FlashState& f = e.flash;
  if (!f.shown || f.total_frames < 1) return false;
  const int64_t halt = HaltFrame(f);
  // A rate of 0 never leaves the first frame, so only a stop there ends it.
  return halt < 0 || FramesSinceStart(f, now_ms) < halt ||
         (f.header.frame_rate_8_8 == 0 && f.timeline.end != FlashTimelineEnd::AtStop);
}

int FlashCommand(Engine& e) {
  if (DecodeArguments(e, kCmdFlash) != 0) return -1;
  FlashState& f = e.flash;
  f.x = Applied(e, kX, f.x);
  f.y = Applied(e, kY, f.y);
  f.width = Applied(e, kWidth, f.width);
  f.height = Applied(e, kHeight, f.height);
  if (ArgGiven(e, kFile)) {
    std::string name(ArgText(e, kFile));
    NormaliseResourceName(name);
    const WindowState& w = e.windows.windows[0];
    if (!ArgGiven(e, kX)) f.x = 0;
    if (!ArgGiven(e, kY)) f.y = 0;
    if (!ArgGiven(e, kWidth)) f.width = w.logical_width;
    if (!ArgGiven(e, kHeight)) f.height = w.logical_height;
    const std::string host = name.empty() ? "" : FindLooseFile(e.resources.base_folder, name);
    if (host.empty() || GetFileKind(host) != FileKind::File) {
      ReportScriptError(e, kErrFileMissing, true, {ArgText(e, kFile)});
      return -1;
    }
    f.path = name;
    f.host_path = host;
    f.shown = false;
  }
  if (ArgInt(e, kStart) != 1) return 0;
  PlaceWindow(e);
  const std::string host = f.path.empty() ? "" : FindLooseFile(e.resources.base_folder, f.path);
  ReadMovieOf(host, f);
  f.total_frames = f.header.frame_count;
  f.user_value = ArgInt(e, kUser, 0);
  f.start_ms = e.host->clock().NowMs();
  f.shown = true;
  f.variable_reported = false;
  // A player program of the user's choice shows the movie itself, in place of the one it showed
  // before; it gets the file as its one argument and no shell ever sees the name.
  const std::string player = ExternalPlayer(e);
  if (!player.empty() && !host.empty()) StartFlashPlayer(f, player, host);
  else EndFlashPlayer(f);
  return 0;
}

int FlashCloseCommand(Engine& e) {
  if (DecodeArguments(e, kCmdFlashClose) != 0) return -1;
  FlashState& f = e.flash;
  EndFlashPlayer(f);
  f.path.clear();
  f.host_path.clear();
  f.shown = false;
  f.user_value = 0;
  f.total_frames = 0;
  f.header = FlashHeader{};
  f.timeline = FlashTimeline{};
  f.window_x = f.window_y = f.window_width = f.window_height = 0;
  return 0;
}

int FlashInfoCommand(Engine& e) {
  if (DecodeArguments(e, kCmdFlashInfo) != 0) return -1;
  FlashState& f = e.flash;
  VarRef out;
  if (!ArgVarRef(e, kInfoResult, out)) return 0;
  const uint32_t now = e.host->clock().NowMs();
  for (int id = 0; id <= 8; ++id) {
    if (!ArgGiven(e, id)) continue;
    switch (id) {
      case 0: return Store(e, out, FlashPlaying(e, now));
      case 1:
        // No player answers for the movie's variables here. A game may poll the variable every
        // frame, so this is said once per movie, and never in a box that stops the game.
        if (f.shown && !f.variable_reported) {
          f.variable_reported = true;
          std::fprintf(stderr, "veltan: the Flash movie's variable %s cannot be read (no Flash player here); "
                       "flash_info variable gives 0\n", kMovieVariable);
        }
        return Store(e, out, 0);
      case 2: return Store(e, out, f.x);
      case 3: return Store(e, out, f.y);
      case 4: return Store(e, out, f.width);
      case 5: return Store(e, out, f.height);
      case 6: return f.shown ? Store(e, out, FlashCurrentFrame(e, now)) : Clear(e, out);
      case 7: return f.shown ? Store(e, out, f.user_value) : Clear(e, out);
      default: return f.shown ? Store(e, out, f.total_frames) : Clear(e, out);
    }
  }
  return 0;
}

}  // namespace vt
