// The dispatch table: every slot by number with its handler. Subsystems that own a command put
// their handler on that slot's line; until then a slot decodes its arguments and returns 0
// (DecodeOnly), or reports an undefined command.
#include "commands/dispatch_table.h"

#include "commands/layer_commands.h"
#include "commands/save_commands.h"
#include "commands/script_commands.h"
#include "engine/engine.h"
#include "vm/command_args.h"
#include "vm/script_system.h"
#include "window/main_window.h"

namespace vt {
namespace {

// Placeholder for a command whose subsystem has not landed yet: checks its arguments only.
template <int N>
int DecodeOnly(Engine& e) {
  return DecodeArguments(e, N) != 0 ? -1 : 0;
}

struct Slot {
  int number;
  CommandHandler handler;
};

constexpr Slot kSlots[] = {
    {0, CheckOnlyCommand<0>},
    {1, LayerSetCommand},
    {2, DecodeOnly<2>},     // LAYER_DRAW
    {3, LayerDeleteCommand},
    {4, DecodeOnly<4>},     // LAYER_INFO
    {5, DecodeOnly<5>},     // CLIPBOARD_COPY
    {6, DecodeOnly<6>},     // CLIPBOARD_PASTE
    {7, DecodeOnly<7>},     // CSV_READ
    {8, DecodeOnly<8>},     // CSV_COUNT
    {9, NoOpCommand},       // NO_OP_9
    {10, DecodeOnly<10>},   // DIALOG
    {11, ElseCommand},
    {12, DecodeOnly<12>},   // END_ENGINE
    {13, SetOptionsCommand},
    {14, CheckOnlyCommand<14>},
    {15, DecodeOnly<15>},   // FILE
    {16, DecodeOnly<16>},   // FILE_INFO
    {17, DecodeOnly<17>},   // FLASH
    {18, DecodeOnly<18>},   // FLASH_CLOSE
    {19, DecodeOnly<19>},   // FLASH_INFO
    {20, DimRealCommand},
    {21, DecodeOnly<21>},   // FONT_SETTINGS
    {22, DecodeOnly<22>},   // FONT_QUERY
    {23, DecodeOnly<23>},   // FRAME_RATE
    // 24..27 undefined
    {28, JumpCommand},
    {29, CallCommand},
    {30, IfCommand},
    {31, ElseJumpCommand},
    {32, BreakCommand},
    {33, ContinueCommand},
    {34, EndCommand},
    {35, DecodeOnly<35>},   // INPUT_OPTIONS
    {36, DimIntCommand},
    {37, NoOpCommand},      // NO_OP_37
    {38, LabelExistsCommand},
    {39, LetCommand},
    {40, LoadDataCommand},
    {41, LoopCommand},
    {42, LoopBreakCommand},
    {43, LoopContinueCommand},
    {44, LoopEndCommand},
    // 45 undefined
    {46, DecodeOnly<46>},   // MATH
    {47, DecodeOnly<47>},   // DEPTH_PROJECTION
    {48, DecodeOnly<48>},   // MENU_ITEM
    {49, DecodeOnly<49>},   // MENU_POPUP
    {50, DecodeOnly<50>},   // MENU_DELETE
    {51, DecodeOnly<51>},   // MENU_INFO
    {52, CheckOnlyCommand<52>},
    {53, CheckOnlyCommand<53>},
    {54, CheckOnlyCommand<54>},
    {55, DecodeOnly<55>},   // MOUSE_CURSOR
    {56, DecodeOnly<56>},   // MOVIE_PLAY
    {57, DecodeOnly<57>},   // MOVIE_STOP
    {58, DecodeOnly<58>},   // MOVIE_INFO
    {59, CheckOnlyCommand<59>},
    {60, NoOpCommand},      // NO_OP_60
    {61, DecodeOnly<61>},   // REGISTRY_READ
    {62, ReturnCommand},
    {63, NoOpCommand},      // NO_OP_63
    {64, DecodeOnly<64>},   // MESSAGE_END
    {65, NoOpCommand},      // NO_OP_65
    {66, NoOpCommand},      // NO_OP_66
    {67, NoOpCommand},      // NO_OP_67
    // 68 undefined
    {69, SaveDataCommand},
    {70, FileReleaseAllCommand},
    {71, CheckOnlyCommand<71>},
    {72, DecodeOnly<72>},   // SOUND
    {73, DecodeOnly<73>},   // SOUND_DELETE
    {74, DecodeOnly<74>},   // SOUND_INFO
    {75, DimStrCommand},
    {76, TimerControlCommand},
    {77, ThreadCommand},
    {78, ThreadDeleteCommand},
    {79, ThreadInfoCommand},
    {80, DecodeOnly<80>},   // MESSAGE_WINDOW
    {81, DecodeOnly<81>},   // MESSAGE_QUERY
    {82, DecodeOnly<82>},   // TRAY_ICON
    {83, CheckOnlyCommand<83>},
    {84, VarEditCommand},
    {85, VarInfoCommand},
    {86, WaitCommand},
    {87, DecodeOnly<87>},   // WINDOW
    {88, DecodeOnly<88>},   // WINDOW_HIDE
    {89, DecodeOnly<89>},   // WINDOW_INFO
    {90, DecodeOnly<90>},   // MESSAGE_TEXT
    {91, DecodeOnly<91>},   // SEQUENCE_FRAME
    {92, DecodeOnly<92>},   // SEQUENCE_RELEASE
    {93, DecodeOnly<93>},   // SEQUENCE_INFO
    {94, DecodeOnly<94>},   // MESSAGE_VALUE
    // 95..99 undefined
};

}  // namespace

template <int N>
int CheckOnlyCommand(Engine& e) {
  return DecodeArguments(e, N) != 0 ? -1 : 0;
}
template int CheckOnlyCommand<0>(Engine&);
template int CheckOnlyCommand<14>(Engine&);
template int CheckOnlyCommand<52>(Engine&);
template int CheckOnlyCommand<53>(Engine&);
template int CheckOnlyCommand<54>(Engine&);
template int CheckOnlyCommand<59>(Engine&);
template int CheckOnlyCommand<71>(Engine&);
template int CheckOnlyCommand<83>(Engine&);

int NoOpCommand(Engine&) { return 0; }

int SetOptionsCommand(Engine& e) {
  if (DecodeArguments(e, kCmdSetOptions) != 0) return -1;
  for (int k = 2; k < kMaxArgumentIds; ++k)
    if (const ArgSlot* a = FindArg(e, k)) e.vm.options[k - 1] = uint8_t(a->value);
  return 0;
}

void FillDispatchTable(Engine& e) {
  for (auto& h : e.vm.dispatch) h = UndefinedCommand;
  for (const Slot& s : kSlots) e.vm.dispatch[s.number] = s.handler;
  e.vm.paused_step = StepPausedInstruction;
}

}  // namespace vt
