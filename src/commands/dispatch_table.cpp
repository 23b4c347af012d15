// The dispatch table: every defined slot of vm/command_numbers.h with its handler. Slots not
// listed report an undefined command.
#include "commands/dispatch_table.h"

#include <iterator>

#include "commands/cursor_commands.h"
#include "commands/dialog_commands.h"
#include "commands/file_commands.h"
#include "commands/flash_commands.h"
#include "commands/input_commands.h"
#include "commands/layer_commands.h"
#include "commands/layer_draw_commands.h"
#include "commands/layer_info_command.h"
#include "commands/menu_commands.h"
#include "commands/message_commands.h"
#include "commands/movie_commands.h"
#include "commands/save_commands.h"
#include "commands/sequence_commands.h"
#include "commands/script_commands.h"
#include "commands/sound_commands.h"
#include "commands/system_commands.h"
#include "commands/window_commands.h"
#include "commands/tray_commands.h"
#include "core/engine.h"
#include "text/message_window.h"
#include "vm/command_args.h"
#include "vm/script_system.h"
#include "window/main_window.h"
#include "platform/host.h"

namespace vt {
namespace {

// One handler bound to a command number. kSlots is a list of these, and FillDispatchTable copies
// them into e.vm.dispatch by number.
struct Slot {
  CommandNumber number;
  CommandHandler handler;
};

// The order must match kDefinedCommands entry for entry; the static_assert below enforces it.
// Numbers in the gaps marked undefined keep UndefinedCommand after FillDispatchTable runs.
constexpr Slot kSlots[] = {
    {kCmdCheckOnly0, CheckOnlyCommand<kCmdCheckOnly0>},
    {kCmdLayerSet, LayerSetCommand},
    {kCmdLayerDraw, LayerDrawCommand},
    {kCmdLayerDelete, LayerDeleteCommand},
    {kCmdLayerInfo, LayerInfoCommand},
    {kCmdClipboardCopy, ClipboardCopyCommand},
    {kCmdClipboardPaste, ClipboardPasteCommand},
    {kCmdCsvRead, CsvReadCommand},
    {kCmdCsvCount, CsvCountCommand},
    {kCmdNoOp9, NoOpCommand},
    {kCmdDialog, DialogCommand},
    {kCmdElse, ElseCommand},
    {kCmdEndEngine, EndEngineCommand},
    {kCmdSetOptions, SetOptionsCommand},
    {kCmdCheckOnly14, CheckOnlyCommand<kCmdCheckOnly14>},
    {kCmdFile, FileCommand},
    {kCmdFileInfo, FileInfoCommand},
    {kCmdFlash, FlashCommand},
    {kCmdFlashClose, FlashCloseCommand},
    {kCmdFlashInfo, FlashInfoCommand},
    {kCmdDimReal, DimRealCommand},
    {kCmdFontSettings, FontSettingsCommand},
    {kCmdFontQuery, FontQueryCommand},
    {kCmdFrameRate, FrameRateCommand},
    // 24..27 undefined
    {kCmdJump, JumpCommand},
    {kCmdCall, CallCommand},
    {kCmdIf, IfCommand},
    {kCmdElseJump, ElseJumpCommand},
    {kCmdBreak, BreakCommand},
    {kCmdContinue, ContinueCommand},
    {kCmdEnd, EndCommand},
    {kCmdInputOptions, InputOptionsCommand},
    {kCmdDimInt, DimIntCommand},
    {kCmdNoOp37, NoOpCommand},
    {kCmdLabelExists, LabelExistsCommand},
    {kCmdLet, LetCommand},
    {kCmdLoadData, LoadDataCommand},
    {kCmdLoop, LoopCommand},
    {kCmdLoopBreak, LoopBreakCommand},
    {kCmdLoopContinue, LoopContinueCommand},
    {kCmdLoopEnd, LoopEndCommand},
    // 45 undefined
    {kCmdMath, MathCommand},
    {kCmdDepthProjection, DepthProjectionCommand},
    {kCmdMenuItem, MenuItemCommand},
    {kCmdMenuPopup, MenuPopupCommand},
    {kCmdMenuDelete, MenuDeleteCommand},
    {kCmdMenuInfo, MenuInfoCommand},
    {kCmdCheckOnly52, CheckOnlyCommand<kCmdCheckOnly52>},
    {kCmdCheckOnly53, CheckOnlyCommand<kCmdCheckOnly53>},
    {kCmdCheckOnly54, CheckOnlyCommand<kCmdCheckOnly54>},
    {kCmdMouseCursor, MouseCursorCommand},
    {kCmdMoviePlay, MoviePlayCommand},
    {kCmdMovieStop, MovieStopCommand},
    {kCmdMovieInfo, MovieInfoCommand},
    {kCmdCheckOnly59, CheckOnlyCommand<kCmdCheckOnly59>},
    {kCmdNoOp60, NoOpCommand},
    {kCmdRegistryRead, RegistryReadCommand},
    {kCmdReturn, ReturnCommand},
    {kCmdNoOp63, NoOpCommand},
    {kCmdMessageEnd, MessageEndCommand},
    {kCmdNoOp65, NoOpCommand},
    {kCmdNoOp66, NoOpCommand},
    {kCmdNoOp67, NoOpCommand},
    // 68 undefined
    {kCmdSaveData, SaveDataCommand},
    {kCmdFileReleaseAll, FileReleaseAllCommand},
    {kCmdCheckOnly71, CheckOnlyCommand<kCmdCheckOnly71>},
    {kCmdSound, SoundCommand},
    {kCmdSoundDelete, SoundDeleteCommand},
    {kCmdSoundInfo, SoundInfoCommand},
    {kCmdDimStr, DimStrCommand},
    {kCmdTimerControl, TimerControlCommand},
    {kCmdThread, ThreadCommand},
    {kCmdThreadDelete, ThreadDeleteCommand},
    {kCmdThreadInfo, ThreadInfoCommand},
    {kCmdMessageWindow, MessageWindowCommand},
    {kCmdMessageQuery, MessageQueryCommand},
    {kCmdTrayIcon, TrayIconCommand},
    {kCmdCheckOnly83, CheckOnlyCommand<kCmdCheckOnly83>},
    {kCmdVarEdit, VarEditCommand},
    {kCmdVarInfo, VarInfoCommand},
    {kCmdWait, WaitCommand},
    {kCmdWindow, WindowCommand},
    {kCmdWindowHide, WindowHideCommand},
    {kCmdWindowInfo, WindowInfoCommand},
    {kCmdMessageText, MessageTextCommand},
    {kCmdSequenceFrame, SequenceFrameCommand},
    {kCmdSequenceRelease, SequenceReleaseCommand},
    {kCmdSequenceInfo, SequenceInfoCommand},
    {kCmdMessageValue, MessageValueCommand},
    // 95..99 undefined
};

// One line per defined command of vm/command_numbers.h, in the same order: a command added
// there without a handler line here (or the reverse) stops the build.
static_assert([] {
  // This lambda runs at compile time. It checks the count first, so the loop never reads past
  // either list, and then compares each position in turn.
  if (std::size(kSlots) != size_t(kDefinedCommandCount)) return false;
  for (size_t k = 0; k < std::size(kSlots); ++k)
    if (kSlots[k].number != kDefinedCommands[k]) return false;
  return true;
}(), "the dispatch table and the command list disagree");

}  // namespace

// Decodes arguments for command N, which checks them, and does nothing more. It gives -1 only when
// decoding fails, and 0 otherwise.
template <int N>
int CheckOnlyCommand(Engine& e) {
  return DecodeArguments(e, N) != 0 ? -1 : 0;
}
// These explicit instantiations emit one definition for each check-only number that kSlots refers
// to.
template int CheckOnlyCommand<kCmdCheckOnly0>(Engine&);
template int CheckOnlyCommand<kCmdCheckOnly14>(Engine&);
template int CheckOnlyCommand<kCmdCheckOnly52>(Engine&);
template int CheckOnlyCommand<kCmdCheckOnly53>(Engine&);
template int CheckOnlyCommand<kCmdCheckOnly54>(Engine&);
template int CheckOnlyCommand<kCmdCheckOnly59>(Engine&);
template int CheckOnlyCommand<kCmdCheckOnly71>(Engine&);
template int CheckOnlyCommand<kCmdCheckOnly83>(Engine&);

// Unlike CheckOnlyCommand, this does not decode its arguments at all.
int NoOpCommand(Engine&) { return 0; }

// Each given argument id k from 2 upward stores its raw value, cut to a byte, in options[k - 1].
// For example, id 5 with value 300 sets options[4] to 44. Ids 0 and 1 are ignored, and ids not
// given leave their options unchanged.
int SetOptionsCommand(Engine& e) {
  if (DecodeArguments(e, kCmdSetOptions) != 0) return -1;
  for (int k = 2; k < kMaxArgumentIds; ++k)
    if (const ArgSlot* a = FindArg(e, k)) e.vm.options[k - 1] = uint8_t(a->value);
  return 0;
}

void FillDispatchTable(Engine& e) {
  // Every slot is set to UndefinedCommand first and the defined ones are then overwritten, so no
  // entry is left unset. This order must be kept.
  for (auto& h : e.vm.dispatch) h = UndefinedCommand;
  for (const Slot& s : kSlots) e.vm.dispatch[s.number] = s.handler;
  e.vm.paused_step = StepPausedInstruction;
  e.vm.message_wait_hook = MessageWaitHook;
  // The random generator is seeded from the host clock's milliseconds each time the table is
  // filled.
  SeedRandom(e, e.host->clock().NowMs());
}

}  // namespace vt
