// Handlers of the script machine's own commands: control flow, variables, threads and timers,
// and the slots that only check their arguments or do nothing.
#pragma once

namespace vt {

struct Engine;

// Control flow.
int JumpCommand(Engine& e);
int CallCommand(Engine& e);
int ReturnCommand(Engine& e);
int IfCommand(Engine& e);
int ElseCommand(Engine& e);
int ElseJumpCommand(Engine& e);
int BreakCommand(Engine& e);
int ContinueCommand(Engine& e);
int EndCommand(Engine& e);
int LoopCommand(Engine& e);
int LoopBreakCommand(Engine& e);
int LoopContinueCommand(Engine& e);
int LoopEndCommand(Engine& e);
int WaitCommand(Engine& e);
int LabelExistsCommand(Engine& e);

// Variables.
int LetCommand(Engine& e);
int DimIntCommand(Engine& e);
int DimRealCommand(Engine& e);
int DimStrCommand(Engine& e);
int VarEditCommand(Engine& e);
int VarInfoCommand(Engine& e);
int FileReleaseAllCommand(Engine& e);

// Threads and timers.
int ThreadCommand(Engine& e);
int ThreadDeleteCommand(Engine& e);
int ThreadInfoCommand(Engine& e);
int TimerControlCommand(Engine& e);

// Options, argument checks, no-ops.
int SetOptionsCommand(Engine& e);
int NoOpCommand(Engine& e);
template <int N>
int CheckOnlyCommand(Engine& e);

}  // namespace vt
