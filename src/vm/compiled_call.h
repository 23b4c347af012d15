// CALL and RETURN compiled per instruction: the argument records are read once into a header
// and one step per position (what to evaluate, by which evaluator, for which of the ten
// entries), so running one evaluates the same arguments in the same order as the general
// decoding does, without its look-ups, and then touches only the entries the instruction gives
// plus those an earlier pass left given.
//
// The compiled form lives in the image's expression cache: its operations in the pool of
// compiled operations, found by instruction number through the entry an assignment would use
// (an instruction is only ever the one command). Operations are found again by index after
// every evaluation, which may add programs to the pool.
#pragma once
#include <cstdint>

namespace vt {

struct Engine;
struct PassedValues;

// The pool index of the running instruction's compiled form, a CALL (command kCmdCall) or a
// RETURN (kCmdReturn), compiled at its first run; -1 when it takes the general path: a label
// resolved only by name, argument definitions other than the machine's own (kinds, range
// checks), more positions than the decoder reads.
int64_t CompiledPassFor(Engine& e, int command);

// The label a compiled CALL goes to (resolved at load time).
uint32_t PassLabel(const Engine& e, int64_t pass);

// Evaluates the instruction's arguments as the general decoding does, keeping the values it
// passes: 0, or -1 after an error was reported.
int EvaluatePass(Engine& e, int64_t pass, int command);

// Stores the evaluated values into `v` (the callee's parameters or the caller's results): the
// entries given by kind, and every other entry still marked given as 0, 0.0 and "", marked not
// given (the others hold those already). Reals are evaluated here, in entry order, as the
// general path does.
void StorePass(Engine& e, int64_t pass, PassedValues& v);

}  // namespace vt
