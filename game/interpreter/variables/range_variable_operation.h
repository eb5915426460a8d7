#pragma once
// The pre-compiled form of a variable operation over a range of targets:
// option bit 16 with the extent in argument 5, every target an integer slot
// of the variable store, the slots lying side by side in one list, operands
// constants or integer slots. The pre-compiler
// (variable_operation_precompile.cpp) checks the targets once; a run finds
// the first slot with the slots after it and walks them, reading the
// operands again for every target as the plain command does.
//
// Pointers: the first target's slot, operands A and B (a slot, or the
// command's own constant). The operators, the options and the extent are
// read from the command's own arguments on each run, so a command whose
// arguments no longer fit the form hands itself to the plain command. The dispatcher calls
// the one routine directly; it calculates v once when it is the same for
// every target (integers, no random draw, no operand among the targets).

#include <cstddef>
#include <cstdint>

#include "game/data/commands/event_command.h"

class EventInterpreter;

inline constexpr std::size_t kRangeFirstTargetPointer = 0;
inline constexpr std::size_t kRangePointerCount = 3;

// Runs `command`, the interpreter's current command, in its range form: what
// the plain command does, with the same clamps and the same random draws.
// Where the form can't (a slot is gone, its list no longer holds every
// target, a value watch may log a write, a command not of the form's shape)
// the plain command runs instead, nothing having changed.
void RunRangeVariableOperation(EventInterpreter& interpreter, const EventCommand& command);
