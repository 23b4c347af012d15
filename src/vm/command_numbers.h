// The command slots of the 100-entry dispatch table, listed once. Each defined slot has its
// number, the constant the code uses (kCmdLayerSet, ...) and its name in upper case. The
// compiler writes these names into "vtbin\vtc.vbn" (scripts write them in lower case), vtdis
// and the engine's diagnostics print them, and the dispatch table checks at compile time that
// it has a handler line for exactly these slots.
#pragma once
#include <array>
#include <cstdint>
#include <iterator>

namespace vt {

// Size of the dispatch table, so slot numbers run 0..99. The names array, IsDefinedCommand and the
// order check below all take their bound from it.
inline constexpr int kDispatchSlots = 100;

// X(constant, number, name) for every defined slot, in number order.
#define VT_COMMAND_LIST(X) \
  X(kCmdCheckOnly0, 0, "CHECK_ONLY_0")           \
  X(kCmdLayerSet, 1, "LAYER_SET")                \
  X(kCmdLayerDraw, 2, "LAYER_DRAW")              \
  X(kCmdLayerDelete, 3, "LAYER_DELETE")          \
  X(kCmdLayerInfo, 4, "LAYER_INFO")              \
  X(kCmdClipboardCopy, 5, "CLIPBOARD_COPY")      \
  X(kCmdClipboardPaste, 6, "CLIPBOARD_PASTE")    \
  X(kCmdCsvRead, 7, "CSV_READ")                  \
  X(kCmdCsvCount, 8, "CSV_COUNT")                \
  X(kCmdNoOp9, 9, "NO_OP_9")                     \
  X(kCmdDialog, 10, "DIALOG")                    \
  X(kCmdElse, 11, "ELSE")                        \
  X(kCmdEndEngine, 12, "END_ENGINE")             \
  X(kCmdSetOptions, 13, "SET_OPTIONS")           \
  X(kCmdCheckOnly14, 14, "CHECK_ONLY_14")        \
  X(kCmdFile, 15, "FILE")                        \
  X(kCmdFileInfo, 16, "FILE_INFO")               \
  X(kCmdFlash, 17, "FLASH")                      \
  X(kCmdFlashClose, 18, "FLASH_CLOSE")           \
  X(kCmdFlashInfo, 19, "FLASH_INFO")             \
  X(kCmdDimReal, 20, "DIM_REAL")                 \
  X(kCmdFontSettings, 21, "FONT_SETTINGS")       \
  X(kCmdFontQuery, 22, "FONT_QUERY")             \
  X(kCmdFrameRate, 23, "FRAME_RATE")             \
  /* 24..27 undefined */                         \
  X(kCmdJump, 28, "JUMP")                        \
  X(kCmdCall, 29, "CALL")                        \
  X(kCmdIf, 30, "IF")                            \
  X(kCmdElseJump, 31, "ELSE_JUMP")               \
  X(kCmdBreak, 32, "BREAK")                      \
  X(kCmdContinue, 33, "CONTINUE")                \
  X(kCmdEnd, 34, "END")                          \
  X(kCmdInputOptions, 35, "INPUT_OPTIONS")       \
  X(kCmdDimInt, 36, "DIM_INT")                   \
  X(kCmdNoOp37, 37, "NO_OP_37")                  \
  X(kCmdLabelExists, 38, "LABEL_EXISTS")         \
  X(kCmdLet, 39, "LET")                          \
  X(kCmdLoadData, 40, "LOAD_DATA")               \
  X(kCmdLoop, 41, "LOOP")                        \
  X(kCmdLoopBreak, 42, "LOOP_BREAK")             \
  X(kCmdLoopContinue, 43, "LOOP_CONTINUE")       \
  X(kCmdLoopEnd, 44, "LOOP_END")                 \
  /* 45 undefined */                             \
  X(kCmdMath, 46, "MATH")                        \
  X(kCmdDepthProjection, 47, "DEPTH_PROJECTION") \
  X(kCmdMenuItem, 48, "MENU_ITEM")               \
  X(kCmdMenuPopup, 49, "MENU_POPUP")             \
  X(kCmdMenuDelete, 50, "MENU_DELETE")           \
  X(kCmdMenuInfo, 51, "MENU_INFO")               \
  X(kCmdCheckOnly52, 52, "CHECK_ONLY_52")        \
  X(kCmdCheckOnly53, 53, "CHECK_ONLY_53")        \
  X(kCmdCheckOnly54, 54, "CHECK_ONLY_54")        \
  X(kCmdMouseCursor, 55, "MOUSE_CURSOR")         \
  X(kCmdMoviePlay, 56, "MOVIE_PLAY")             \
  X(kCmdMovieStop, 57, "MOVIE_STOP")             \
  X(kCmdMovieInfo, 58, "MOVIE_INFO")             \
  X(kCmdCheckOnly59, 59, "CHECK_ONLY_59")        \
  X(kCmdNoOp60, 60, "NO_OP_60")                  \
  X(kCmdRegistryRead, 61, "REGISTRY_READ")       \
  X(kCmdReturn, 62, "RETURN")                    \
  X(kCmdNoOp63, 63, "NO_OP_63")                  \
  X(kCmdMessageEnd, 64, "MESSAGE_END")           \
  X(kCmdNoOp65, 65, "NO_OP_65")                  \
  X(kCmdNoOp66, 66, "NO_OP_66")                  \
  X(kCmdNoOp67, 67, "NO_OP_67")                  \
  /* 68 undefined */                             \
  X(kCmdSaveData, 69, "SAVE_DATA")               \
  X(kCmdFileReleaseAll, 70, "FILE_RELEASE_ALL")  \
  X(kCmdCheckOnly71, 71, "CHECK_ONLY_71")        \
  X(kCmdSound, 72, "SOUND")                      \
  X(kCmdSoundDelete, 73, "SOUND_DELETE")         \
  X(kCmdSoundInfo, 74, "SOUND_INFO")             \
  X(kCmdDimStr, 75, "DIM_STR")                   \
  X(kCmdTimerControl, 76, "TIMER_CONTROL")       \
  X(kCmdThread, 77, "THREAD")                    \
  X(kCmdThreadDelete, 78, "THREAD_DELETE")       \
  X(kCmdThreadInfo, 79, "THREAD_INFO")           \
  X(kCmdMessageWindow, 80, "MESSAGE_WINDOW")     \
  X(kCmdMessageQuery, 81, "MESSAGE_QUERY")       \
  X(kCmdTrayIcon, 82, "TRAY_ICON")               \
  X(kCmdCheckOnly83, 83, "CHECK_ONLY_83")        \
  X(kCmdVarEdit, 84, "VAR_EDIT")                 \
  X(kCmdVarInfo, 85, "VAR_INFO")                 \
  X(kCmdWait, 86, "WAIT")                        \
  X(kCmdWindow, 87, "WINDOW")                    \
  X(kCmdWindowHide, 88, "WINDOW_HIDE")           \
  X(kCmdWindowInfo, 89, "WINDOW_INFO")           \
  X(kCmdMessageText, 90, "MESSAGE_TEXT")         \
  X(kCmdSequenceFrame, 91, "SEQUENCE_FRAME")     \
  X(kCmdSequenceRelease, 92, "SEQUENCE_RELEASE") \
  X(kCmdSequenceInfo, 93, "SEQUENCE_INFO")       \
  X(kCmdMessageValue, 94, "MESSAGE_VALUE")       \
  /* 95..99 undefined */                         \

// Only listed slots get an enumerator, so the gaps 24..27, 45, 68 and 95..99 have no constant. A
// uint8_t holds every number because the check below keeps each one under kDispatchSlots.
enum CommandNumber : uint8_t {
// Each list entry expands to "constant = number,", so an enumerator's value is its slot number,
// not its position in the list. For example, kCmdJump is the 25th entry but has the value 28,
// after the 24 entries 0..23 and the gap 24..27.
#define VT_COMMAND_ENUM(constant, number, name) constant = number,
  // Expands every X entry of the list in place, in number order.
  VT_COMMAND_LIST(VT_COMMAND_ENUM)
#undef VT_COMMAND_ENUM
};

// The name of each slot, nullptr for an undefined one.
inline constexpr std::array<const char*, kDispatchSlots> kCommandSlotNames = [] {
  // The {} initializer sets every slot to nullptr first. Slots the list never names stay null, and
  // IsDefinedCommand reads that null as "undefined".
  std::array<const char*, kDispatchSlots> names{};
// Writes each name at its slot number. If a number appeared twice, the later name would overwrite
// the earlier one; the strictly increasing check below stops the build in that case.
#define VT_COMMAND_NAME(constant, number, name) names[number] = name;
  // Runs while the constexpr lambda is evaluated, so the table is complete at compile time and
  // costs nothing at startup.
  VT_COMMAND_LIST(VT_COMMAND_NAME)
#undef VT_COMMAND_NAME
  return names;
}();

// The defined slots in number order.
inline constexpr CommandNumber kDefinedCommands[] = {
#define VT_COMMAND_NUMBER(constant, number, name) constant,
    VT_COMMAND_LIST(VT_COMMAND_NUMBER)
#undef VT_COMMAND_NUMBER
};
// Number of defined slots, taken from the array's length. The four runs 0..23, 28..44, 46..67 and
// 69..94 give 24 + 17 + 22 + 26 = 89.
inline constexpr int kDefinedCommandCount = int(std::size(kDefinedCommands));

// Takes a plain int so a raw number can be tested before it is treated as a CommandNumber.
inline constexpr bool IsDefinedCommand(int number) {
  // The range test comes before the index, so -1 or 100 returns false without reading the array. A
  // number inside the range but in a gap, such as 45, returns false because its name is null.
  return number >= 0 && number < kDispatchSlots && kCommandSlotNames[size_t(number)] != nullptr;
}

// The list is in strictly increasing number order inside the table.
static_assert([] {
  // Entry 0 is only checked against the table size. Every later entry must also be larger than the
  // one before it. Since kDefinedCommands follows list order, this also catches a repeated number
  // or a list line out of place.
  for (int k = 0; k < kDefinedCommandCount; ++k)
    if (kDefinedCommands[k] >= kDispatchSlots || (k > 0 && kDefinedCommands[k] <= kDefinedCommands[k - 1]))
      return false;
  // Reached only if every entry passed. A false result fails the static_assert and stops the
  // build.
  return true;
}());

}  // namespace vt
