// The dispatch table: every defined slot of vm/command_numbers.h with its handler. Subsystems
// that own a command put their handler on that slot's line; until then a slot decodes its
// arguments and returns 0 (DecodeOnly). Slots not listed report an undefined command.
#include "commands/dispatch_table.h"

#include <iterator>

#include "commands/layer_commands.h"
#include "commands/layer_draw_commands.h"
#include "commands/save_commands.h"
#include "commands/sequence_commands.h"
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
  CommandNumber number;
  CommandHandler handler;
};

constexpr Slot kSlots[] = {
    {kCmdCheckOnly0, CheckOnlyCommand<kCmdCheckOnly0>},
    {kCmdLayerSet, LayerSetCommand},
    {kCmdLayerDraw, LayerDrawCommand},
    {kCmdLayerDelete, LayerDeleteCommand},
    {kCmdLayerInfo, DecodeOnly<kCmdLayerInfo>},
    {kCmdClipboardCopy, DecodeOnly<kCmdClipboardCopy>},
    {kCmdClipboardPaste, DecodeOnly<kCmdClipboardPaste>},
    {kCmdCsvRead, DecodeOnly<kCmdCsvRead>},
    {kCmdCsvCount, DecodeOnly<kCmdCsvCount>},
    {kCmdNoOp9, NoOpCommand},
    {kCmdDialog, DecodeOnly<kCmdDialog>},
    {kCmdElse, ElseCommand},
    {kCmdEndEngine, DecodeOnly<kCmdEndEngine>},
    {kCmdSetOptions, SetOptionsCommand},
    {kCmdCheckOnly14, CheckOnlyCommand<kCmdCheckOnly14>},
    {kCmdFile, DecodeOnly<kCmdFile>},
    {kCmdFileInfo, DecodeOnly<kCmdFileInfo>},
    {kCmdFlash, DecodeOnly<kCmdFlash>},
    {kCmdFlashClose, DecodeOnly<kCmdFlashClose>},
    {kCmdFlashInfo, DecodeOnly<kCmdFlashInfo>},
    {kCmdDimReal, DimRealCommand},
    {kCmdFontSettings, DecodeOnly<kCmdFontSettings>},
    {kCmdFontQuery, DecodeOnly<kCmdFontQuery>},
    {kCmdFrameRate, DecodeOnly<kCmdFrameRate>},
    // 24..27 undefined
    {kCmdJump, JumpCommand},
    {kCmdCall, CallCommand},
    {kCmdIf, IfCommand},
    {kCmdElseJump, ElseJumpCommand},
    {kCmdBreak, BreakCommand},
    {kCmdContinue, ContinueCommand},
    {kCmdEnd, EndCommand},
    {kCmdInputOptions, DecodeOnly<kCmdInputOptions>},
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
    {kCmdMath, DecodeOnly<kCmdMath>},
    {kCmdDepthProjection, DecodeOnly<kCmdDepthProjection>},
    {kCmdMenuItem, DecodeOnly<kCmdMenuItem>},
    {kCmdMenuPopup, DecodeOnly<kCmdMenuPopup>},
    {kCmdMenuDelete, DecodeOnly<kCmdMenuDelete>},
    {kCmdMenuInfo, DecodeOnly<kCmdMenuInfo>},
    {kCmdCheckOnly52, CheckOnlyCommand<kCmdCheckOnly52>},
    {kCmdCheckOnly53, CheckOnlyCommand<kCmdCheckOnly53>},
    {kCmdCheckOnly54, CheckOnlyCommand<kCmdCheckOnly54>},
    {kCmdMouseCursor, DecodeOnly<kCmdMouseCursor>},
    {kCmdMoviePlay, DecodeOnly<kCmdMoviePlay>},
    {kCmdMovieStop, DecodeOnly<kCmdMovieStop>},
    {kCmdMovieInfo, DecodeOnly<kCmdMovieInfo>},
    {kCmdCheckOnly59, CheckOnlyCommand<kCmdCheckOnly59>},
    {kCmdNoOp60, NoOpCommand},
    {kCmdRegistryRead, DecodeOnly<kCmdRegistryRead>},
    {kCmdReturn, ReturnCommand},
    {kCmdNoOp63, NoOpCommand},
    {kCmdMessageEnd, DecodeOnly<kCmdMessageEnd>},
    {kCmdNoOp65, NoOpCommand},
    {kCmdNoOp66, NoOpCommand},
    {kCmdNoOp67, NoOpCommand},
    // 68 undefined
    {kCmdSaveData, SaveDataCommand},
    {kCmdFileReleaseAll, FileReleaseAllCommand},
    {kCmdCheckOnly71, CheckOnlyCommand<kCmdCheckOnly71>},
    {kCmdSound, DecodeOnly<kCmdSound>},
    {kCmdSoundDelete, DecodeOnly<kCmdSoundDelete>},
    {kCmdSoundInfo, DecodeOnly<kCmdSoundInfo>},
    {kCmdDimStr, DimStrCommand},
    {kCmdTimerControl, TimerControlCommand},
    {kCmdThread, ThreadCommand},
    {kCmdThreadDelete, ThreadDeleteCommand},
    {kCmdThreadInfo, ThreadInfoCommand},
    {kCmdMessageWindow, DecodeOnly<kCmdMessageWindow>},
    {kCmdMessageQuery, DecodeOnly<kCmdMessageQuery>},
    {kCmdTrayIcon, DecodeOnly<kCmdTrayIcon>},
    {kCmdCheckOnly83, CheckOnlyCommand<kCmdCheckOnly83>},
    {kCmdVarEdit, VarEditCommand},
    {kCmdVarInfo, VarInfoCommand},
    {kCmdWait, WaitCommand},
    {kCmdWindow, DecodeOnly<kCmdWindow>},
    {kCmdWindowHide, DecodeOnly<kCmdWindowHide>},
    {kCmdWindowInfo, DecodeOnly<kCmdWindowInfo>},
    {kCmdMessageText, DecodeOnly<kCmdMessageText>},
    {kCmdSequenceFrame, SequenceFrameCommand},
    {kCmdSequenceRelease, SequenceReleaseCommand},
    {kCmdSequenceInfo, SequenceInfoCommand},
    {kCmdMessageValue, DecodeOnly<kCmdMessageValue>},
    // 95..99 undefined
};

// One line per defined command of vm/command_numbers.h, in the same order: a command added
// there without a handler line here (or the reverse) stops the build.
static_assert([] {
  if (std::size(kSlots) != size_t(kDefinedCommandCount)) return false;
  for (size_t k = 0; k < std::size(kSlots); ++k)
    if (kSlots[k].number != kDefinedCommands[k]) return false;
  return true;
}(), "the dispatch table and the command list disagree");

}  // namespace

template <int N>
int CheckOnlyCommand(Engine& e) {
  return DecodeArguments(e, N) != 0 ? -1 : 0;
}
template int CheckOnlyCommand<kCmdCheckOnly0>(Engine&);
template int CheckOnlyCommand<kCmdCheckOnly14>(Engine&);
template int CheckOnlyCommand<kCmdCheckOnly52>(Engine&);
template int CheckOnlyCommand<kCmdCheckOnly53>(Engine&);
template int CheckOnlyCommand<kCmdCheckOnly54>(Engine&);
template int CheckOnlyCommand<kCmdCheckOnly59>(Engine&);
template int CheckOnlyCommand<kCmdCheckOnly71>(Engine&);
template int CheckOnlyCommand<kCmdCheckOnly83>(Engine&);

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
