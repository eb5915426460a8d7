#pragma once
// Random common-event lists for comparing the plain and the pre-compiled
// run: variable, string and database operations inside nested conditions
// (up to 15 tests), counted and endless loops with breaks and continues, and
// jumps to labels. Every loop ends: an endless loop counts its passes in a
// common-event self variable that no other command touches and breaks after
// a few.

#include <cstdint>
#include <random>
#include <set>

#include "game/data/commands/event_command.h"

namespace interpreter_test {

// Self variables of the running common event kept for the generator's own
// bookkeeping: the endless loops' pass counters (one per depth) and the
// data number of database operations by variable.
inline constexpr std::int32_t kGeneratedLoopCounterSlot = 90;
inline constexpr std::int32_t kGeneratedDataSlot = 95;

CommandList RandomCommonEventList(std::mt19937& random);

// Two to six IDs for the value watch among those that RandomCommonEventList's
// commands write, run as common event 0: variables, self variables and
// database cells.
std::set<std::int32_t> RandomWatchedIds(std::mt19937& random);

// Variable operations alone, with every option word the command has (each
// operand kind with and without its constant flag, by reference on each
// side, the clamp, real numbers, every calculation and assignment, a range)
// over every kind of value (normal, spare and self variables, the three
// databases' cells and the variable-database cell form, system variables,
// and values that have no slot: missing variables, map self variables,
// strings, random values). A few first commands give the variables that
// serve as references an ID to hold. With `otherKinds`, a share of the
// values are of the kinds the pre-compiler leaves plain: map self variables
// that exist (by number and this map event's), texts of string variables
// and string self variables, and system variables of every width.
CommandList RandomVariableOperationList(std::mt19937& random, bool otherKinds = false);

}  // namespace interpreter_test
