// The movie commands. MOVIE_PLAY applies the rectangle's operators, takes a new file name (its
// omitted rectangle values fall back to the whole logical screen) for the next start, sets the
// volume, and stops (action 0) or starts (action 1) playback; MOVIE_INFO reads the state back. Starting failures
// are reported without ending the run.
#include "commands/movie_commands.h"

#include <algorithm>
#include <string>

#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "movie/movie.h"
#include "platform/files.h"
#include "resources/resource.h"
#include "vm/arithmetic.h"
#include "vm/command_args.h"
#include "vm/command_numbers.h"
#include "vm/variables.h"

namespace vt {
namespace {

enum MoviePlayArg : int { kFile = 0, kAction = 1, kX = 2, kY = 3, kWidth = 4, kHeight = 5, kVolume = 6 };
constexpr int kInfoResult = 6;

int64_t Applied(const Engine& e, int id, int64_t cur) {
  const ArgSlot* a = FindArg(e, id);
  return a ? ApplyOperator(uint8_t(a->extra), cur, a->value) : cur;
}

}  // namespace

int MoviePlayCommand(Engine& e) {
  if (DecodeArguments(e, kCmdMoviePlay) != 0) return -1;
  MovieState& m = e.movie;
  m.x = Applied(e, kX, m.x);
  m.y = Applied(e, kY, m.y);
  m.width = Applied(e, kWidth, m.width);
  m.height = Applied(e, kHeight, m.height);
  std::string host_path;
  if (ArgGiven(e, kFile)) {
    std::string name(ArgText(e, kFile));
    NormaliseResourceName(name);
    const WindowState& w = e.windows.windows[0];
    if (!ArgGiven(e, kX)) m.x = 0;
    if (!ArgGiven(e, kY)) m.y = 0;
    if (!ArgGiven(e, kWidth)) m.width = w.logical_width;
    if (!ArgGiven(e, kHeight)) m.height = w.logical_height;
    // Movies are read by the player from the disk: a pack entry cannot be played.
    if (!name.empty()) {
      host_path = FindLooseFile(e.resources.base_folder, name);
      if (host_path.empty() || GetFileKind(host_path) != FileKind::File) {
        ReportScriptError(e, kErrFileMissing, true, {ArgText(e, kFile)});
        return -1;
      }
    }
    // The name waits for the next start; a movie playing now goes on until then.
    m.name = name;
    m.playing = 0;
  }
  if (ArgGiven(e, kVolume)) {
    m.volume = int32_t(std::clamp<int64_t>(ArgInt(e, kVolume), INT32_MIN, INT32_MAX));
    ApplyMovieVolume(e);
  }
  if (!ArgGiven(e, kAction)) return 0;
  const int64_t action = ArgInt(e, kAction);
  if (action == 0) {
    StopMovie(e);
    m.playing = 0;
    return 0;
  }
  if (action != 1) return 0;
  if (m.name.empty()) {
    ReportScriptError(e, kErrMovieNameEmpty, false, {CommandName(e, kCmdMoviePlay)});
    return 0;
  }
  if (host_path.empty()) host_path = FindLooseFile(e.resources.base_folder, m.name);
  const std::string why = host_path.empty() ? "the file is gone" : StartMovie(e, host_path);
  if (!why.empty()) {
    // Playing stays 0: a script waiting for the end of a movie that never started goes on.
    ReportScriptError(e, kErrMovieCannotPlay, false, {CommandName(e, kCmdMoviePlay), m.name});
    m.playing = 0;
    return 0;
  }
  m.playing = 1;
  return 0;
}

int MovieStopCommand(Engine& e) {
  if (DecodeArguments(e, kCmdMovieStop) != 0) return -1;
  StopMovie(e);
  MovieState& m = e.movie;
  m.name.clear();
  m.playing = 0;
  m.volume = 256;
  return 0;
}

int MovieInfoCommand(Engine& e) {
  if (DecodeArguments(e, kCmdMovieInfo) != 0) return -1;
  const MovieState& m = e.movie;
  VarRef out;
  if (!ArgVarRef(e, kInfoResult, out)) return 0;
  const int64_t values[] = {m.playing, m.x, m.y, m.width, m.height, m.volume};
  for (int id = 0; id < 6; ++id)
    if (ArgGiven(e, id)) return SetNumberElement(e, out.variable, out.element, values[id]) == 0 ? 0 : -1;
  return 0;
}

}  // namespace vt
