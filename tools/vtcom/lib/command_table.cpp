// The compiler's command definitions: how scripts reach each command (statement or language
// syntax) and its argument list, written compactly, one string per command. The numbers and
// names come from the one command list, vm/command_numbers.h.
// Entry syntax: "id name[:K][/R]" with K the kind letter (N numeric, the default; T text;
// O output variable; V variable reference; R real raw; A any raw; X control-flow target; W raw
// variable reference for the definition commands) and R the range-check code.
#include "command_table.h"

#include <cctype>
#include <iterator>
#include <map>
#include <sstream>

namespace vt::vtcom {
namespace {

// One compact definition: the slot number, how scripts reach the command, and the argument text
// that ParseArgs expands.
struct Def {
  CommandNumber number;
  CommandUse use;
  const char* args;
};

// One-letter aliases keep each kDefs entry short.
constexpr CommandUse S = CommandUse::kStatement;
constexpr CommandUse Y = CommandUse::kSyntax;

// Argument lists of every defined command, in number order. Argument names are the words
// scripts write after the command name.
constexpr Def kDefs[] = {
    {kCmdCheckOnly0, S, "0 value1; 1 value2; 2 value3; 3 value4"},
    {kCmdLayerSet, S,
     "0 path:T; 1 visible; 2 opacity; 3 x; 4 y; 5 priority; 6 width; 7 height; 12 unused13;"
     "13 unused14; 14 display1; 15 display2; 16 display3; 17 display4; 18 display_real1;"
     "19 display_real2; 20 display_real3; 21 display5; 22 display6; 23 display_level;"
     "24 display_colour; 25 display_flag; 26 display_text:T; 27 display_param; 28 keep_buffer;"
     "29 image:T; 30 share:T; 31 alpha_from:T; 33 mask_opacity; 34 mask_path:T; 35 mask_param;"
     "36 blend; 38 tag"},
    {kCmdLayerDraw, S,
     "0 source:T; 1 dest:T; 2 third:T; 4 p; 5 q; 6 text:T; 7 left; 8 top; 9 right; 10 bottom;"
     "11 width; 12 height; 13 src_left; 14 src_top; 15 src_right; 16 src_bottom; 17 width100;"
     "18 height100; 19 scale; 20 scale20; 21 scale30; 22 scale40; 23 scale50; 24 rotate;"
     "25 op26; 26 saturation; 27 colour_balance; 28 sepia; 29 over; 30 over_both; 31 crossfade;"
     "32 difference; 33 common; 34 trim; 35 pad; 36 brightness; 37 threshold; 38 mirror_v;"
     "39 mirror_h; 40 mosaic; 41 scatter; 42 blur; 43 wave_h; 44 wave_v; 45 wave; 46 negative;"
     "47 fill; 48 set_alpha; 49 fill_raw; 50 swirl; 51 font; 52 draw_text; 53 copy_props;"
     "54 copy; 55 swap; 56 swap_all; 57 changed"},
    {kCmdLayerDelete, S, "0 path:T"},
    {kCmdLayerInfo, S,
     "0 path:T; 1 exists; 2 visible; 3 opacity; 4 x; 5 y; 6 priority; 7 tag; 8 mask_opacity;"
     "9 mask_path; 10 mask_param; 11 blend; 12 width; 13 height; 14 colour_at; 15 alpha_at;"
     "16 pixel_at; 17 colour_xy; 18 bounds; 19 references; 20 result:O; 21 px; 22 py"},
    {kCmdClipboardCopy, S, "0 go; 1 text:T"},
    {kCmdClipboardPaste, S, "0 go; 1 result:O"},
    {kCmdCsvRead, S, "0 file:T; 1 result:O"},
    {kCmdCsvCount, S, "0 file:T; 1 go; 2 result:O"},
    {kCmdNoOp9, S, ""},
    {kCmdDialog, S,
     "0 caption:T; 1 text:T; 9 default:T; 10 answer:O; 11 result:O; 13 ok_cancel; 14 yes_no;"
     "15 yes_no_cancel; 16 input; 17 max_length; 18 default_button; 19 icon"},
    {kCmdElse, Y, "0 condition; 1 next:X"},
    {kCmdEndEngine, S, "0 restart"},
    {kCmdSetOptions, S, "2 missing_layer_error"},
    {kCmdCheckOnly14, S, "0 value1; 1 value2; 2 value3; 3 value4"},
    {kCmdFile, S,
     "0 path:T; 1 dest:T; 2 folder:T; 3 create_folder; 4 copy; 5 delete; 6 open; 7 open_wait;"
     "8 params:T; 9 quality; 10 layer:T; 11 bmp; 12 png; 13 jpeg; 14 image_cache; 15 sound_cache"},
    {kCmdFileInfo, S,
     "0 folder:T; 1 file:T; 2 image:T; 3 sound:T; 4 exists; 5 size; 6 program; 7 result:O"},
    {kCmdFlash, S, "0 file:T; 1 start; 2 x; 3 y; 4 width; 5 height; 6 user"},
    {kCmdFlashClose, S, ""},
    {kCmdFlashInfo, S,
     "0 playing; 1 variable; 2 x; 3 y; 4 width; 5 height; 6 frame; 7 user; 8 total; 9 result:O"},
    {kCmdDimReal, Y, "0 variable:W; 1 value:A"},
    {kCmdFontSettings, S,
     "0 slot; 1 font; 2 font_name:T; 3 antialias; 4 colour1; 5 colour2; 6 blend; 7 size;"
     "8 height; 9 bold"},
    {kCmdFontQuery, S,
     "0 font; 1 name; 2 antialias; 3 colour1; 4 colour2; 5 blend; 6 size; 7 height; 8 bold;"
     "9 count; 10 zero; 11 proportional; 12 advance; 13 char_height; 15 char:T; 16 result:O"},
    {kCmdFrameRate, S, "0 fps/2; 1 skip"},
    {kCmdJump, Y, "0 label:T"},
    {kCmdCall, Y,
     "0 label:T; 1 int1; 2 int2; 3 int3; 4 int4; 5 int5; 6 int6; 7 int7; 8 int8; 9 int9;"
     "10 int10; 11 real1:R; 12 real2:R; 13 real3:R; 14 real4:R; 15 real5:R; 16 real6:R;"
     "17 real7:R; 18 real8:R; 19 real9:R; 20 real10:R; 21 text1:T; 22 text2:T; 23 text3:T;"
     "24 text4:T; 25 text5:T; 26 text6:T; 27 text7:T; 28 text8:T; 29 text9:T; 30 text10:T"},
    {kCmdIf, Y, "0 condition; 1 else:X; 2 end:X"},
    {kCmdElseJump, Y, ""},
    {kCmdBreak, Y, "0 count"},
    {kCmdContinue, Y, "0 count"},
    {kCmdEnd, Y, ""},
    {kCmdInputOptions, S, "0 keyboard/3; 1 joystick/3; 2 mouse/3"},
    {kCmdDimInt, Y, "0 variable:W; 1 value:A"},
    {kCmdNoOp37, S, ""},
    {kCmdLabelExists, S, "0 label:T; 1 result:O; 2 go"},
    {kCmdLet, Y, "0 target:W; 1 value:A"},
    {kCmdLoadData, S, "0 file:T; 1 slot/15; 2 variable:V; 3 layer:T"},
    {kCmdLoop, Y, "0 count; 1 end:X"},
    {kCmdLoopBreak, Y, "0 count"},
    {kCmdLoopContinue, Y, "0 count"},
    {kCmdLoopEnd, Y, ""},
    {kCmdMath, S,
     "0 result:O; 1 a:A; 2 b:A; 3 text:T; 4 sin; 5 acos; 6 sinh; 7 cos; 8 asin; 9 cosh; 10 tan;"
     "11 atan; 12 atan2; 13 tanh; 14 convert; 15 abs; 16 exp; 17 log; 18 log10; 19 pow;"
     "20 random; 21 crc32"},
    {kCmdDepthProjection, S, "0 ints:V; 1 reals:V"},
    {kCmdMenuItem, S,
     "0 path:T; 1 caption:T; 2 order; 3 item; 4 enabled; 5 checked; 6 command"},
    {kCmdMenuPopup, S, "0 path:T; 1 open"},
    {kCmdMenuDelete, S, "0 path:T"},
    {kCmdMenuInfo, S,
     "0 result:O; 1 path:T; 2 caption; 3 exists; 4 order; 5 item; 6 enabled; 7 checked; 8 command"},
    {kCmdCheckOnly52, S, "0 value1; 1 value2; 2 value3; 3 value4"},
    {kCmdCheckOnly53, S, "0 value1; 1 value2; 2 value3; 3 value4"},
    {kCmdCheckOnly54, S, "0 value1; 1 value2; 2 value3; 3 value4"},
    {kCmdMouseCursor, S,
     "0 mode/4; 1 hide_delay; 2 show_on_move; 3 show_on_button; 4 show_on_wheel; 5 x; 6 y;"
     "7 shape; 8 hot_x; 9 hot_y; 10 layer:T"},
    {kCmdMoviePlay, S, "0 file:T; 1 action; 2 x; 3 y; 4 width; 5 height; 6 volume"},
    {kCmdMovieStop, S, ""},
    {kCmdMovieInfo, S,
     "0 playing; 1 x; 2 y; 3 width; 4 height; 5 volume; 6 result:O"},
    {kCmdCheckOnly59, S, "0 value1; 1 value2; 2 value3; 3 value4"},
    {kCmdNoOp60, S, ""},
    {kCmdRegistryRead, S, "0 key:T; 1 value_name:T; 2 result:O"},
    {kCmdReturn, Y,
     "0 int1; 1 int2; 2 int3; 3 int4; 4 int5; 5 int6; 6 int7; 7 int8; 8 int9; 9 int10;"
     "10 real1:R; 11 real2:R; 12 real3:R; 13 real4:R; 14 real5:R; 15 real6:R; 16 real7:R;"
     "17 real8:R; 18 real9:R; 19 real10:R; 20 text1:T; 21 text2:T; 22 text3:T; 23 text4:T;"
     "24 text5:T; 25 text6:T; 26 text7:T; 27 text8:T; 28 text9:T; 29 text10:T"},
    {kCmdNoOp63, S, ""},
    {kCmdMessageEnd, Y, "0 serial"},
    {kCmdNoOp65, S, ""},
    {kCmdNoOp66, S, ""},
    {kCmdNoOp67, S, ""},
    {kCmdSaveData, S, "0 file:T; 1 slot/15; 2 variable:V; 3 layer:T"},
    {kCmdFileReleaseAll, S, ""},
    {kCmdCheckOnly71, S, "0 value1; 1 value2; 2 value3; 3 value4"},
    {kCmdSound, S,
     "0 path:T; 1 audible; 2 file:T; 3 play; 4 pause; 5 fade; 6 start; 7 loop_start; 8 end;"
     "9 plays; 10 volume/11; 11 pan/13; 12 frequency/13"},
    {kCmdSoundDelete, S, "0 path:T"},
    {kCmdSoundInfo, S,
     "0 path:T; 1 loaded; 2 audible; 3 playing; 4 paused; 5 volume; 6 pan; 7 frequency; 8 file;"
     "9 kind; 10 start; 11 loop_start; 12 end; 13 plays; 14 plays_done; 15 position;"
     "16 duration; 17 channels; 18 bits; 19 rate; 20 level_left; 21 level_right; 22 result:O"},
    {kCmdDimStr, Y, "0 variable:W; 1 value:A"},
    {kCmdTimerControl, S,
     "0 window_option; 1 keep_running/3; 2 clock1/3; 3 clock2/3; 4 clock3/3; 5 clock4/3"},
    {kCmdThread, S,
     "0 path:T; 1 enable_a; 2 enable_b; 3 priority; 4 int1; 5 int2; 6 int3; 7 int4; 8 int5;"
     "9 int6; 10 int7; 11 int8; 12 int9; 13 int10; 14 real1; 15 real2; 16 real3; 17 real4;"
     "18 real5; 19 real6; 20 real7; 21 real8; 22 real9; 23 real10; 34 label:T; 35 state:T;"
     "37 rerun"},
    {kCmdThreadDelete, S, "0 path:T"},
    {kCmdThreadInfo, S,
     "0 path:T; 1 result:O; 2 exists; 3 enable_a; 4 enable_b; 5 priority; 6 script_name;"
     "7 script; 8 line; 9 outer_script_name; 10 outer_script; 11 outer_line; 12 mark1;"
     "13 mark2; 16 block_depth; 17 call_depth; 18 loop_depth; 19 state"},
    {kCmdMessageWindow, S,
     "0 layer:T; 1 window_on; 2 advance1; 3 advance2; 4 advance3; 5 advance4; 6 skip1; 7 skip2;"
     "8 skip3; 9 skip4; 10 char_delay; 11 line_break; 12 page_clear; 13 soft_line_break;"
     "14 soft_page_clear; 15 click_wait; 16 finish; 17 end_line_break; 18 end_page_clear;"
     "19 end_click_wait; 20 word_wrap; 21 line_gap"},
    {kCmdMessageQuery, S,
     "1 window_on; 2 x; 3 y; 4 click_wait; 5 end_line_break; 6 end_page_clear;"
     "7 end_click_wait; 8 result:O"},
    {kCmdTrayIcon, S, "0 show; 1 tooltip:T; 2 layer:T; 3 menu:T"},
    {kCmdCheckOnly83, S, "0 value1; 1 value2; 2 value3; 3 value4"},
    {kCmdVarEdit, S,
     "0 source:V; 1 dest:V; 2 delete_chars; 3 take_chars; 4 first; 5 count; 6 convert;"
     "7 upper_ascii; 8 upper; 9 resource_name; 10 lower; 11 full_width; 12 half_width; 13 size;"
     "14 insert; 15 remove"},
    {kCmdVarInfo, S,
     "0 source:V; 1 result:O; 2 type; 3 char_class; 4 dims; 5 dim1; 6 dim2; 7 dim3; 8 dim4;"
     "9 dim5; 10 dim6; 11 dim7; 12 dim8; 13 length; 14 search; 15 find_int; 16 find_real;"
     "17 find_text:T; 18 from"},
    {kCmdWait, S, "0 frames/1; 1 ms/1"},
    {kCmdWindow, S,
     "0 index/5; 1 title:T; 2 opacity; 3 visible; 4 x; 5 y; 6 z_order; 7 width; 8 height;"
     "9 client_width; 10 client_height; 11 foreground; 12 maximize_box; 13 fullscreen;"
     "14 minimize; 15 toggle_maximize; 16 maximize_allowed; 17 minimize_allowed; 18 close_mode;"
     "19 flash_count; 20 flash_interval; 21 root:T; 22 menu:T; 23 shape:T; 24 drag:T;"
     "25 resizable"},
    {kCmdWindowHide, S, "0 index/5"},
    {kCmdWindowInfo, S,
     "0 index/5; 1 result:O; 2 exists; 3 opacity; 4 visible; 5 active; 6 title; 7 x; 8 y;"
     "10 width; 11 height; 12 client_width; 13 client_height; 14 monitor; 15 fullscreen;"
     "16 maximized; 17 minimized"},
    {kCmdMessageText, S, "0 text:T"},
    {kCmdSequenceFrame, S, "0 layer:T; 1 file:T; 2 frame"},
    {kCmdSequenceRelease, S, ""},
    {kCmdSequenceInfo, S, "0 result:O; 1 frames; 2 header1; 3 header2; 4 header3"},
    {kCmdMessageValue, S, "0 value:A"},
};

// One definition for each command of vm/command_numbers.h, in the same order.
static_assert([] {
  // Evaluated at compile time: kDefs must have exactly one entry per defined command, in
  // kDefinedCommands order. Adding or removing a command in the list therefore fails the build
  // until kDefs matches.
  if (std::size(kDefs) != size_t(kDefinedCommandCount)) return false;
  for (size_t k = 0; k < std::size(kDefs); ++k)
    if (kDefs[k].number != kDefinedCommands[k]) return false;
  return true;
}(), "the compiler's command definitions and the command list disagree");

// The name scripts write: the slot's name in lower case.
std::string ScriptName(CommandNumber number) {
  // The cast to uint8_t keeps std::tolower from receiving a negative char.
  std::string name = kCommandSlotNames[number];
  for (char& c : name) c = char(std::tolower(uint8_t(c)));
  return name;
}

// Expands an argument text such as "0 path:T; 2 x/3" into a dense ArgSpec vector indexed by
// argument id.
std::vector<ArgSpec> ParseArgs(const char* text) {
  std::map<int, ArgSpec> by_id;
  std::stringstream ss(text);
  std::string entry;
  while (std::getline(ss, entry, ';')) {
    std::stringstream es(entry);
    int id;
    std::string rest;
    // Entries that do not start with a number followed by a word are ignored.
    if (!(es >> id >> rest)) continue;
    // Defaults are a numeric kind, kRangeAny and the plain value role; the suffixes below override
    // them.
    ArgSpec a{uint8_t(id), rest, kArgNumeric, kRangeAny, ArgRole::kValue};
    if (auto slash = a.name.find('/'); slash != std::string::npos) {
      // The range suffix is read before the kind, so "10 volume/11" gives range 11 and leaves the
      // name "volume". With "x:T/3" the '/3' is removed first and ':T' is then handled below.
      a.range = uint8_t(std::stoi(a.name.substr(slash + 1)));
      a.name.erase(slash);
    }
    if (auto colon = a.name.find(':'); colon != std::string::npos) {
      // Only the letter after ':' counts. 'N' and unknown letters leave the defaults, and O and V
      // change the role while keeping the numeric kind.
      char k = a.name[colon + 1];
      a.name.erase(colon);
      switch (k) {
        case 'T': a.kind = kArgText; break;
        case 'O': a.role = ArgRole::kOutput; break;
        case 'V': a.role = ArgRole::kVariable; break;
        case 'R': a.kind = kArgRaw; a.role = ArgRole::kReal; break;
        case 'A': a.kind = kArgRaw; a.role = ArgRole::kAnyValue; break;
        case 'W': a.kind = kArgRaw; a.role = ArgRole::kVariable; break;
        case 'X': a.kind = kArgRaw; a.role = ArgRole::kTarget; break;  // LOOP decodes its arguments: a target must not be evaluated
      }
    }
    // If an id is repeated, its last entry wins.
    by_id[id] = a;
  }
  std::vector<ArgSpec> out;
  // Ids run from 0 to the highest id listed. For kCmdLayerDraw, which skips 3, id 3 becomes the
  // placeholder "unused3"; for kCmdSetOptions, ids 0 and 1 become "unused0" and "unused1".
  int count = by_id.empty() ? 0 : by_id.rbegin()->first + 1;
  for (int id = 0; id < count; ++id) {
    auto it = by_id.find(id);
    if (it != by_id.end()) {
      out.push_back(it->second);
    } else {
      // Placeholders are ordinary numeric arguments, so FindArg matches them by name like any
      // other.
      out.push_back({uint8_t(id), "unused" + std::to_string(id), kArgNumeric, kRangeAny, ArgRole::kValue});
    }
  }
  return out;
}

std::vector<CommandSpec> BuildTable() {
  // Every slot is first filled as "undefined_N" with kUndefined, so the vector index always equals
  // the command number; FindCommand never returns these slots.
  std::vector<CommandSpec> table(kDispatchSlots);
  for (int n = 0; n < kDispatchSlots; ++n) {
    table[n] = {uint8_t(n), "undefined_" + std::to_string(n), CommandUse::kUndefined, {}};
  }
  for (const Def& d : kDefs) table[d.number] = {uint8_t(d.number), ScriptName(d.number), d.use, ParseArgs(d.args)};
  // SET_OPTIONS: ids 3..99 set option bytes 2..98 (only byte 1 has a meaning today).
  auto& opts = table[kCmdSetOptions].args;
  // ParseArgs stops at id 2 (missing_layer_error), so appending from id 3 keeps the ids dense; id
  // 3 is named "option2".
  for (int id = 3; id < kMaxArgumentIds; ++id) {
    opts.push_back({uint8_t(id), "option" + std::to_string(id - 1), kArgNumeric, kRangeAny, ArgRole::kValue});
  }
  return table;
}

}  // namespace

const std::vector<CommandSpec>& CommandTable() {
  // Built once, on first use; the vector then never changes, so pointers from FindCommand and
  // FindArg stay valid for the rest of the run.
  static const std::vector<CommandSpec> table = BuildTable();
  return table;
}

const CommandSpec* FindCommand(const std::string& name) {
  // A linear search with exact comparison, so only the lower-case name produced by ScriptName
  // matches.
  for (const auto& c : CommandTable()) {
    if (c.name == name && c.use != CommandUse::kUndefined) return &c;
  }
  return nullptr;
}

const ArgSpec* FindArg(const CommandSpec& cmd, const std::string& name) {
  // A linear search that returns the first match; the "unusedN" placeholders are searched too.
  for (const auto& a : cmd.args) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

}  // namespace vt::vtcom
