#pragma once
// The pre-compiled form of the variable operations that the fixed-shape
// inline forms do not take: any calculation and assignment operator, the
// clamp to the constant range, real numbers, operands and target by
// reference, database cells and system variables. The pre-compiler
// (variable_operation_precompile.cpp) works out where each value lies; the
// dispatcher runs the form through RunAnyVariableOperation.
//
// Cache: kAnyFormShape, assignment, calculation, flags (below), runner.
// Pointers: the target's slot, then operands A and B (a slot, or the
// command's own argument: a constant, or the ID of a system variable).
//
// The runner picks, once at pre-compile time, a routine made for the
// command's operators and operand kinds, so that a run tests no operator and
// no flag; 0 (and any number it does not know) takes the routine that reads
// the operators and flags on each run.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/data/commands/event_command.h"

class EventInterpreter;

inline constexpr std::int32_t kAnyFormShape = 3;

// What the form's flags word holds.
inline constexpr std::int32_t kAnyFormClamp = 1 << 0;       // clamp to -999,999 .. 999,999
inline constexpr std::int32_t kAnyFormReal = 1 << 1;        // real-number arithmetic
inline constexpr std::int32_t kAnyFormTargetRef = 1 << 2;   // the target slot holds the ID to write
inline constexpr std::int32_t kAnyFormFirstRef = 1 << 3;    // A's value is the ID to read
inline constexpr std::int32_t kAnyFormSecondRef = 1 << 4;   // B's value is the ID to read
inline constexpr std::int32_t kAnyFormFirstRead = 1 << 5;   // A's argument is an ID read each run
inline constexpr std::int32_t kAnyFormSecondRead = 1 << 6;  // B's argument is an ID read each run
inline constexpr std::int32_t kAnyFormWritesCell = 1 << 7;  // the target is a database cell

// The runner for an operation of assignment operator `assignment` (0-11),
// calculation operator `calculation` and `flags` whose target and operands
// lie where `pointers` says.
std::int32_t AnyFormRunner(std::int32_t assignment, std::int32_t calculation, std::int32_t flags,
                           const CompactList<CachedPointer>& pointers);

// Runs the form of `command`, the interpreter's current command: what the
// plain command does, with the same clamps and the same random draw. Where
// the form can't (a slot is gone, a reference names a value that has no slot
// here or a constant, which the plain command reports, or a value watch may
// log the write) the plain command runs instead, nothing having changed.
void RunAnyVariableOperation(EventInterpreter& interpreter, const EventCommand& command);

// The routines by runner: the dispatcher runs a numbered command's routine
// straight from this table, without RunAnyVariableOperation's look into the
// cache.
using AnyFormRoutine = void (*)(EventInterpreter&, const EventCommand&);
inline constexpr std::size_t kAnyFormRunnerCount = 449;
extern const std::array<AnyFormRoutine, kAnyFormRunnerCount> kAnyFormRoutines;

// The runner `command`'s cache names, 0 for none or a number not known.
std::size_t AnyFormRunnerOf(const EventCommand& command);
