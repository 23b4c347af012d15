// What each system value means, for the reference `vtcom --reference` prints (the last column of
// its system-value table). Kept beside the reference, not in the engine's table: only the
// documentation reads it.
#include <string_view>

#include "tool_parts.h"

namespace {

// One row of the lookup: a system value's name as the engine table spells it (the reference adds
// the `$` when printing) and the Markdown text of its Meaning cell.
struct Meaning {
  // Compared by value against the engine table's name; it views a string literal, so it stays
  // valid for the whole run.
  std::string_view name;
  // Printed as it stands into a Markdown table cell, backticks included, so a `|` or a line break
  // in it would split the row.
  const char* text;
};

// A key counter reads n > 0 while held and keeps counting down while up, from the very first
// frame: a key never pressed reads negative, which is true in a condition.
const Meaning kMeanings[] = {
    {"date", "local date and time: 0 year, 1 month, 2 day, 3 day of week, 4 hour, 5 minute, 6 second, 7 ms; 8-15 the same at start-up"},
    {"timer", "0 the millisecond timer; 1-4 ms elapsed on the four script timers (`timer_control`)"},
    {"os_version", "the operating system's version code"},
    {"sound_output", "1 when sound is on (`sound = yes` and a device)"},
    {"memory_total", "physical memory in bytes"},
    {"memory_load", "memory in use, percent"},
    {"memory_free", "available physical memory in bytes"},
    {"read_only_folder", "1 when the game folder cannot be written"},
    {"pi", "3.14159..."},
    {"debug_mode", "1 with `debug = yes` in the project"},
    {"command_line", "the engine's command line: 0 the program, 1-8 its arguments"},
    {"argument_count", "how many arguments `$command_line` holds (at most 8)"},
    {"dropped_file", "the files dropped on the window"},
    {"dropped_count", "how many files were dropped"},
    {"loop_count", "the pass of the innermost `repeat` (1, 2, ...)"},
    {"marker_999", "always 999"},
    {"param_int", "the integer arguments `call` passed, by position (1-10)"},
    {"param_real", "the real arguments `call` passed"},
    {"param_text", "the text arguments `call` passed"},
    {"param_given", "1 where `call` passed an argument"},
    {"result_int", "the integer results of the last `return`"},
    {"result_real", "the real results of the last `return`"},
    {"result_text", "the text results of the last `return`"},
    {"result_given", "1 where the last `return` gave a result"},
    {"thread_int", "the thread's `int1`..`int10` (`thread`)"},
    {"thread_real", "the thread's `real1`..`real10`"},
    {"thread_text", "the thread's texts"},
    {"exe_folder", "the game folder (the executable's), lower-case, with `\\` between folders and at the end"},
    {"project_folder", "the project folder when the compiler link started the game, else empty"},
    {"save_folder", "`save\\`, the folder of the save files, relative to the game folder"},
    {"appdata_folder", "the user's application data folder"},
    {"documents_folder", "the user's documents folder"},
    {"engine_version", "473"},
    {"frame_count", "frames since start"},
    {"pass_count", "scheduler passes since start"},
    {"clock", "ms on script timer 1 (`$timer[1]`)"},
    {"desktop_depth", "the desktop's colour depth in bits"},
    {"desktop_width", "the desktop's width in pixels"},
    {"desktop_height", "the desktop's height in pixels"},
    {"maximize_request", "window index + 1 when the player asked to maximise a window, else 0; write 0 once handled"},
    {"minimize_request", "window index + 1 when the player asked to minimise a window, else 0; write 0 once handled"},
    {"close_request", "1 when the player asked to close the game, else 0; write 0 once handled"},
    {"caption_double_click", "window index + 1 after a double click on a caption, else 0; write 0 once handled"},
    {"settings_flag", "the settings program's option 10"},
    {"message_text", "the text window's queued characters (writable)"},
    {"message_codes", "the text window's queued codes (writable)"},
    {"variable_count", "the compiled variable table's second count (`vtbin\\vtt.vbn`)"},
    {"thread_name", "the running thread's name"},
    {"thread_count", "top-level threads, plus 1"},
    {"byte_text", "element n is the one-byte text of byte n"},
    {"layer_dir", "the folder layer paths are relative to (writable; `\"W0\"` at start)"},
    {"sound_dir", "the folder sound paths are relative to (`\"S0\"`)"},
    {"thread_dir", "the folder thread paths are relative to (empty)"},
    {"movie_dir", "the folder of movie paths (writable; `\"M0\"` at start)"},
    {"menu_command", "the command number of the menu item chosen last"},
    {"mouse_x", "the cursor's x in the main window, in screen pixels of the game (also outside the picture)"},
    {"mouse_x0", "the same as `$mouse_x`"},
    {"mouse_x1", "the cursor's x in sub-window 1"},
    {"mouse_x2", "the cursor's x in sub-window 2"},
    {"mouse_x3", "the cursor's x in sub-window 3"},
    {"mouse_y", "the cursor's y in the main window"},
    {"mouse_y0", "the same as `$mouse_y`"},
    {"mouse_y1", "the cursor's y in sub-window 1"},
    {"mouse_y2", "the cursor's y in sub-window 2"},
    {"mouse_y3", "the cursor's y in sub-window 3"},
    {"wheel", "the wheel's turn during the last frame: above 0 forward, below 0 backward, 0 none"},
    {"mouse_buttons", "buttons pressed since a script last wrote 0: 1 left, 2 right, 4 middle, added together. "
                      "It stays set until the script writes `$mouse_buttons = 0`; for a click this frame read "
                      "`$key_mouse_left == 1` instead"},
    {"joy_up", "element j: joystick j's up, as a key counter (see `$key_NAME`)"},
    {"joy_down", "element j: joystick j's down, as a key counter"},
    {"joy_left", "element j: joystick j's left, as a key counter"},
    {"joy_right", "element j: joystick j's right, as a key counter"},
    {"joy_button", "element 32·j + b: joystick j's button b (0-31), as a key counter"},
    {"joy_up_presses", "element j: how often joystick j's up was pressed"},
    {"joy_down_presses", "element j: how often joystick j's down was pressed"},
    {"joy_left_presses", "element j: how often joystick j's left was pressed"},
    {"joy_right_presses", "element j: how often joystick j's right was pressed"},
    {"joy_button_presses", "element 32·j + b: how often joystick j's button b was pressed"},
    {"joy_up_slot", "element j: the key slot of joystick j's up"},
    {"joy_down_slot", "element j: the key slot of joystick j's down"},
    {"joy_left_slot", "element j: the key slot of joystick j's left"},
    {"joy_right_slot", "element j: the key slot of joystick j's right"},
    {"joy_button_slot", "element 32·j + b: the key slot of joystick j's button b"},
};

}  // namespace

// A linear search in array order: the first row whose name matches wins, so a name listed twice
// only ever returns its first text. The reference calls it once for each system value it prints,
// so the cost is one string comparison per row per value. A name with no row (and the key_, press_
// and slot_ values, which the reference does not look up) falls through to the empty result.
const char* SystemValueMeaning(std::string_view name) {
  for (const Meaning& m : kMeanings)
    if (m.name == name) return m.text;
  // An empty string, never null, because the caller passes the result straight to printf's %s and
  // prints an empty Meaning cell.
  return "";
}

// Fixed Markdown rows that sum up the many per-key system values: one row for the counter array
// and one for each name family, with a number range in place of a single number. The columns
// follow the header PrintReference prints (name, number, type, elements, meaning), and each row
// ends in a newline because the caller writes the text with fputs straight into the table.
const char* KeyValueRows() {
  // The numbers, ranges and the 1024-element size are written out by hand rather than read from
  // the engine's system-value table, so they must be changed along with it. The counter rule
  // traced: a key pressed on frame 10 and held reads 1 on frame 10 and 2 on frame 11; let go on
  // frame 12 it reads -1, then -2 on frame 13.
  return "| `$key_counter` | 122 | int | 1024 | element k: the counter of key slot k (the same numbers as `$key_NAME`) |\n"
         "| `$key_NAME` | 125-253 | int | - | the named key's counter, updated once a frame: n > 0 while it is "
         "held (1 on the frame it went down, 2 on the next, ...); -n while it is up (-1 on the frame it was let go, "
         "and it keeps falling). A key never pressed reads below 0 from the first frame on, so test "
         "`$key_escape > 0` (held) or `$key_escape == 1` (pressed this frame), never `if $key_escape`. "
         "Writable: counting goes on from the value written |\n"
         "| `$press_NAME` | 259-386 | int | - | how often the named key went down since start (writable) |\n"
         "| `$slot_NAME` | 393-520 | int | - | the key slot the name stands for (the mouse buttons are 1, 2, 4; "
         "keyboard keys their virtual-key codes) |\n";
}
