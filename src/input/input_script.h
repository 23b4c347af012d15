// Input scripts: timed input events in a small line format, read from a file to drive a run
// without a person (--input-script), and written by a recorded run in the same format
// (--record-input) so that the recording replays frame for frame. docs/cli.md describes the
// format.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "input/input_state.h"

namespace vt {

struct Engine;

// Parses a whole script. On a malformed line: false, and `error` names the line ("line 3:
// ..."); `out` then holds the lines before it.
bool ParseInputScript(std::string_view text, std::vector<ScriptedInput>& out, std::string& error);
// The line (without frame number and newline) that stands for `ev`, whose MouseMove is in
// logical coordinates; "" for events a script cannot express.
std::string FormatInputEvent(const HostEvent& ev);
// The line (without frame number and newline) that answers an input dialog with `utf8`.
std::string FormatDialogAnswer(const std::string& utf8);

// Key names of the format: the virtual-key code of a name (case-insensitive), 0 when unknown;
// and the name of a code ("" when it has none).
int KeyCodeOfName(std::string_view name);
std::string_view KeyNameOfCode(int code);

// Reads and parses the script file into e.input.script. False with a message on failure.
bool LoadInputScript(Engine& e, const std::string& host_path, std::string& error);
// Starts recording the run's input into a new file. False with a message on failure.
bool StartInputRecording(Engine& e, const std::string& host_path, std::string& error);
// The next scripted event due by `frame` (its MouseMove turned into client coordinates of the
// main window as it is now); false when none is due.
// Dialog answers due by then are queued for the input dialogs instead.
bool NextScriptedEvent(Engine& e, int64_t frame, HostEvent& out);
// The oldest queued dialog answer (UTF-8), removed from the queue; false when none is queued.
bool TakeScriptedDialogAnswer(Engine& e, std::string& utf8);
// Writes a dialog's answer into the recording, stamped with the frame running now: the frame
// whose scripts open the dialog, so a replay queues the answer before they run.
void RecordDialogAnswer(Engine& e, const std::string& utf8);

}  // namespace vt
