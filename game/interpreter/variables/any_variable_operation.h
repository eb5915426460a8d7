#pragma once
// The pre-compiled form of the variable operations that the kinded pass
// (narrow_variable_operation.h) does not take: those reading system
// variables or database cells, or writing a database cell, in any
// calculation and assignment, with the clamp to the constant range, in real
// numbers, with operands and target by reference. The pre-compiler
// (variable_operation_precompile.cpp) works out where each value lies; the
// dispatcher calls RunAnyVariableOperation directly, as the plain command
// calls its wide pass, and the one routine reads the operators and flags
// on each run, testing the commonest operators first, so that a run takes
// no call through a pointer and no jump table.
//
// Cache: kAnyFormShape, assignment, calculation, flags (below).
// Pointers: the target's slot, then operands A and B (a slot, or the
// command's own argument: a constant, or the ID of a system variable). A
// variable-database cell named by parts that are variables
// (kAnyFormTargetCellParts) has no slot of its own: its type, data and item
// follow B, each a slot or the command's own constant, and the cell is
// found on each run.

#include <cstddef>
#include <cstdint>

#include "game/data/commands/event_command.h"

class EventInterpreter;

inline constexpr std::int32_t kAnyFormShape = 3;
inline constexpr std::size_t kAnyFormCacheSize = 4;

// What the form's flags word holds.
inline constexpr std::int32_t kAnyFormClamp = 1 << 0;            // clamp to -999,999 .. 999,999
inline constexpr std::int32_t kAnyFormReal = 1 << 1;             // real-number arithmetic
inline constexpr std::int32_t kAnyFormTargetRef = 1 << 2;        // the target slot holds the ID to write
inline constexpr std::int32_t kAnyFormFirstRef = 1 << 3;         // A's value is the ID to read
inline constexpr std::int32_t kAnyFormSecondRef = 1 << 4;        // B's value is the ID to read
inline constexpr std::int32_t kAnyFormFirstRead = 1 << 5;        // A's argument is an ID read each run
inline constexpr std::int32_t kAnyFormSecondRead = 1 << 6;       // B's argument is an ID read each run
inline constexpr std::int32_t kAnyFormWritesCell = 1 << 7;       // the target is a database cell
inline constexpr std::int32_t kAnyFormTargetCellParts = 1 << 8;  // the cell is found from its parts

// Where the parts of a cell named by parts lie among the pointers.
inline constexpr std::size_t kAnyFormFirstCellPart = 3;
inline constexpr std::size_t kAnyFormCellPartsPointers = kAnyFormFirstCellPart + 3;

// Runs the form of `command`, the interpreter's current command: what the
// plain command does, with the same clamps and the same random draw. Where
// the form can't (a slot or cell is gone, a reference names a value that
// has no slot here or a constant, which the plain command reports, a
// damaged cache, or a value watch may log the write) the plain command
// runs instead, nothing having changed.
void RunAnyVariableOperation(EventInterpreter& interpreter, const EventCommand& command);
