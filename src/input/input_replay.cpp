// Scripted input into the run and the run's input into a recording: loading a script file,
// handing out its events frame by frame, and writing each handled event as a script line
// stamped with the frame that sees it first.
#include <algorithm>
#include <cstdio>

#include "core/engine.h"
#include "input/input.h"
#include "input/input_internal.h"
#include "input/input_script.h"
#include "platform/files.h"

namespace vt {
namespace {

constexpr uint64_t kMaxScriptBytes = 64u << 20;

}  // namespace

bool LoadInputScript(Engine& e, const std::string& host_path, std::string& error) {
  std::vector<uint8_t> bytes;
  FileReadResult r = ReadWholeFile(host_path, bytes, kMaxScriptBytes);
  if (r != FileReadResult::Ok) {
    error = "input script " + host_path + ": " +
            (r == FileReadResult::TooLarge ? "larger than 64 MB" : "cannot be read");
    return false;
  }
  std::vector<ScriptedInput> script;
  std::string why;
  if (!ParseInputScript(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), script,
                        why)) {
    error = "input script " + host_path + ", " + why;
    return false;
  }
  e.input.script = std::move(script);
  e.input.script_next = 0;
  return true;
}

bool StartInputRecording(Engine& e, const std::string& host_path, std::string& error) {
  auto file = std::make_unique<AppendFile>();
  if (!file->Open(host_path) || !file->Write("# input recorded by veltan: frame, event\n")) {
    error = "cannot write the input recording " + host_path;
    return false;
  }
  e.input.record = std::move(file);
  return true;
}

bool NextScriptedEvent(Engine& e, int64_t frame, HostEvent& out) {
  InputState& in = e.input;
  while (in.script_next < in.script.size() && in.script[in.script_next].frame <= frame &&
         in.script[in.script_next].dialog_answer)
    in.dialog_answers.push_back(in.script[in.script_next++].event.text);
  if (in.script_next >= in.script.size() || in.script[in.script_next].frame > frame) return false;
  out = in.script[in.script_next++].event;
  if (out.type == HostEvent::Type::MouseMove) {
    const WindowState& w = e.windows.windows[0];
    int32_t cx = 0, cy = 0;
    LogicalToClient(MainPictureArea(e), w.logical_width, w.logical_height, out.x, out.y, cx, cy);
    out.x = cx;
    out.y = cy;
  }
  return true;
}

bool TakeScriptedDialogAnswer(Engine& e, std::string& utf8) {
  InputState& in = e.input;
  if (in.dialog_answers.empty()) return false;
  utf8 = std::move(in.dialog_answers.front());
  in.dialog_answers.pop_front();
  return true;
}

namespace {

void WriteRecordLine(Engine& e, uint64_t frame, const std::string& line) {
  InputState& in = e.input;
  // The file's frames never go back (the script reader refuses that).
  frame = std::max(frame, in.record_last_frame);
  in.record_last_frame = frame;
  if (!in.record->Write(std::to_string(frame) + " " + line + "\n")) {
    // A full disk ends the recording, not the run; say so once.
    in.record_failed = true;
    std::fprintf(stderr, "veltan: writing the input recording failed; the rest of this run is not recorded\n");
  }
}

}  // namespace

void RecordDialogAnswer(Engine& e, const std::string& utf8) {
  InputState& in = e.input;
  if (!in.record || in.record_failed) return;
  WriteRecordLine(e, std::max<uint64_t>(1, e.windows.tick_count), FormatDialogAnswer(utf8));
}

void RecordTakenEvent(Engine& e, const HostEvent& ev) { RecordInputEvent(e, ev); }

void RecordInputEvent(Engine& e, const HostEvent& ev) {
  InputState& in = e.input;
  if (!in.record || in.record_failed) return;
  HostEvent logical = ev;
  if (ev.type == HostEvent::Type::MouseMove) {
    const WindowState& w = e.windows.windows[0];
    int32_t x = 0, y = 0;
    ClientToLogical(MainPictureArea(e), w.logical_width, w.logical_height, ev.x, ev.y, x, y);
    logical.x = x;
    logical.y = y;
  }
  const std::string line = FormatInputEvent(logical);
  if (line.empty()) return;
  // Events handled now are first seen by the next frame's poll.
  WriteRecordLine(e, e.windows.tick_count + 1, line);
}

}  // namespace vt
