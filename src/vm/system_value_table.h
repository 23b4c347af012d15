// The system values (variable numbers below 1000), listed once: number, the constant the
// engine's code uses, the $name scripts write, the type and the element count. The compiler
// declares each of them in "vtbin\vtv.vbn" with its type and size so the engine knows how to
// read them, vtdis prints their names, and the engine's providers (vm/system_values.cpp) switch
// on the constants. Also the named keys behind the key map of "vtbin\vtc.vbn".
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vm/bytecode.h"

namespace vt {

// X(constant, number, name, type, elements) for every system value with a name of its own;
// elements is the size of a one-dimensional array, 0 for a plain value.
#define VT_SYSTEM_VALUE_LIST(X) \
  X(kSysDate, 0, "date", kTypeInt, 16)                               \
  X(kSysTimer, 1, "timer", kTypeInt, 5)                              \
  X(kSysOsVersion, 2, "os_version", kTypeInt, 0)                     \
  X(kSysSoundOutput, 4, "sound_output", kTypeInt, 0)                 \
  X(kSysMemoryTotal, 5, "memory_total", kTypeInt, 0)                 \
  X(kSysMemoryLoad, 6, "memory_load", kTypeInt, 0)                   \
  X(kSysMemoryFree, 7, "memory_free", kTypeInt, 0)                   \
  X(kSysReadOnlyFolder, 9, "read_only_folder", kTypeInt, 0)          \
  X(kSysPi, 10, "pi", kTypeReal, 0)                                  \
  X(kSysDebugMode, 11, "debug_mode", kTypeInt, 0)                    \
  X(kSysCommandLine, 12, "command_line", kTypeText, 9)               \
  X(kSysArgumentCount, 13, "argument_count", kTypeInt, 0)            \
  X(kSysDroppedFile, 14, "dropped_file", kTypeText, 256)             \
  X(kSysDroppedCount, 15, "dropped_count", kTypeInt, 0)              \
  X(kSysLoopCount, 48, "loop_count", kTypeInt, 0)                    \
  X(kSysMarker999, 49, "marker_999", kTypeInt, 0)                    \
  X(kSysParamInt, 50, "param_int", kTypeInt, 11)                     \
  X(kSysParamReal, 51, "param_real", kTypeReal, 11)                  \
  X(kSysParamText, 52, "param_text", kTypeText, 11)                  \
  X(kSysParamGiven, 53, "param_given", kTypeInt, 11)                 \
  X(kSysResultInt, 54, "result_int", kTypeInt, 11)                   \
  X(kSysResultReal, 55, "result_real", kTypeReal, 11)                \
  X(kSysResultText, 56, "result_text", kTypeText, 11)                \
  X(kSysResultGiven, 57, "result_given", kTypeInt, 11)               \
  X(kSysThreadInt, 58, "thread_int", kTypeInt, 11)                   \
  X(kSysThreadReal, 59, "thread_real", kTypeReal, 11)                \
  X(kSysThreadText, 60, "thread_text", kTypeText, 11)                \
  X(kSysExeFolder, 81, "exe_folder", kTypeText, 0)                   \
  X(kSysProjectFolder, 82, "project_folder", kTypeText, 0)           \
  X(kSysSaveFolder, 83, "save_folder", kTypeText, 0)                 \
  X(kSysAppdataFolder, 84, "appdata_folder", kTypeText, 0)           \
  X(kSysDocumentsFolder, 85, "documents_folder", kTypeText, 0)       \
  X(kSysEngineVersion, 86, "engine_version", kTypeInt, 0)            \
  X(kSysFrameCount, 87, "frame_count", kTypeInt, 0)                  \
  X(kSysPassCount, 88, "pass_count", kTypeInt, 0)                    \
  X(kSysClock, 89, "clock", kTypeInt, 0)                             \
  X(kSysDesktopDepth, 92, "desktop_depth", kTypeInt, 0)              \
  X(kSysDesktopWidth, 93, "desktop_width", kTypeInt, 0)              \
  X(kSysDesktopHeight, 94, "desktop_height", kTypeInt, 0)            \
  X(kSysMaximizeRequest, 95, "maximize_request", kTypeInt, 0)        \
  X(kSysMinimizeRequest, 96, "minimize_request", kTypeInt, 0)        \
  X(kSysCloseRequest, 97, "close_request", kTypeInt, 0)              \
  X(kSysCaptionDoubleClick, 98, "caption_double_click", kTypeInt, 0) \
  X(kSysSettingsFlag, 99, "settings_flag", kTypeInt, 0)              \
  X(kSysMessageText, 100, "message_text", kTypeText, 0)              \
  X(kSysMessageCodes, 101, "message_codes", kTypeText, 0)            \
  X(kSysVariableCount, 102, "variable_count", kTypeInt, 0)           \
  X(kSysThreadName, 103, "thread_name", kTypeText, 0)                \
  X(kSysThreadCount, 104, "thread_count", kTypeInt, 0)               \
  X(kSysByteText, 105, "byte_text", kTypeText, 256)                  \
  X(kSysLayerDir, 106, "layer_dir", kTypeText, 0)                    \
  X(kSysSoundDir, 107, "sound_dir", kTypeText, 0)                    \
  X(kSysThreadDir, 108, "thread_dir", kTypeText, 0)                  \
  X(kSysMovieDir, 109, "movie_dir", kTypeText, 0)                    \
  X(kSysMenuCommand, 110, "menu_command", kTypeInt, 0)               \
  X(kSysMouseX, 111, "mouse_x", kTypeInt, 0)                         \
  X(kSysMouseX0, 112, "mouse_x0", kTypeInt, 0)                       \
  X(kSysMouseX1, 113, "mouse_x1", kTypeInt, 0)                       \
  X(kSysMouseX2, 114, "mouse_x2", kTypeInt, 0)                       \
  X(kSysMouseX3, 115, "mouse_x3", kTypeInt, 0)                       \
  X(kSysMouseY, 116, "mouse_y", kTypeInt, 0)                         \
  X(kSysMouseY0, 117, "mouse_y0", kTypeInt, 0)                       \
  X(kSysMouseY1, 118, "mouse_y1", kTypeInt, 0)                       \
  X(kSysMouseY2, 119, "mouse_y2", kTypeInt, 0)                       \
  X(kSysMouseY3, 120, "mouse_y3", kTypeInt, 0)                       \
  X(kSysKeyCounter, 122, "key_counter", kTypeInt, 1024)              \
  X(kSysWheel, 123, "wheel", kTypeInt, 0)                            \
  X(kSysMouseButtons, 124, "mouse_buttons", kTypeInt, 0)             \
  X(kSysJoyUp, 254, "joy_up", kTypeInt, 16)                          \
  X(kSysJoyDown, 255, "joy_down", kTypeInt, 16)                      \
  X(kSysJoyLeft, 256, "joy_left", kTypeInt, 16)                      \
  X(kSysJoyRight, 257, "joy_right", kTypeInt, 16)                    \
  X(kSysJoyButton, 258, "joy_button", kTypeInt, 512)                 \
  X(kSysJoyUpPresses, 388, "joy_up_presses", kTypeInt, 16)           \
  X(kSysJoyDownPresses, 389, "joy_down_presses", kTypeInt, 16)       \
  X(kSysJoyLeftPresses, 390, "joy_left_presses", kTypeInt, 16)       \
  X(kSysJoyRightPresses, 391, "joy_right_presses", kTypeInt, 16)     \
  X(kSysJoyButtonPresses, 392, "joy_button_presses", kTypeInt, 512)  \
  X(kSysJoyUpSlot, 521, "joy_up_slot", kTypeInt, 16)                 \
  X(kSysJoyDownSlot, 522, "joy_down_slot", kTypeInt, 16)             \
  X(kSysJoyLeftSlot, 523, "joy_left_slot", kTypeInt, 16)             \
  X(kSysJoyRightSlot, 524, "joy_right_slot", kTypeInt, 16)           \
  X(kSysJoyButtonSlot, 525, "joy_button_slot", kTypeInt, 512)        \

enum SystemValueNumber : uint16_t {
#define VT_SYSTEM_VALUE_ENUM(constant, number, name, type, elements) constant = number,
  VT_SYSTEM_VALUE_LIST(VT_SYSTEM_VALUE_ENUM)
#undef VT_SYSTEM_VALUE_ENUM
  // Three values per named key k (NamedKeys()): its counter, its press count, its key slot.
  kSysKeyFirst = 125,    // $key_<name>
  kSysPressFirst = 259,  // $press_<name>
  kSysSlotFirst = 393,   // $slot_<name>
};

struct SystemValue {
  std::string name;  // without the '$'
  uint16_t number;
  VariableType type;
  int32_t size;  // elements of a one-dimensional array; 0 for a plain value
};

// Named keys: key map entry k holds the key slot (virtual-key code) of NamedKeys()[k].
struct NamedKey {
  const char* name;
  uint8_t slot;
};

const std::vector<NamedKey>& NamedKeys();
// The 256-byte key map of "vtbin\vtc.vbn".
std::array<uint8_t, kKeyMapSize> MakeKeyMap();
// Every system value scripts can name: the list above, then the three values of each key.
const std::vector<SystemValue>& SystemValues();
const SystemValue* FindSystemValue(std::string_view name);
const SystemValue* FindSystemValue(uint16_t number);

}  // namespace vt
