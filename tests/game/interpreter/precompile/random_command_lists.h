#pragma once
// Random common-event lists for comparing the plain and the pre-compiled
// run: variable, string and database operations inside nested conditions
// (up to 15 tests), counted and endless loops with breaks and continues, and
// jumps to labels. Every loop ends: an endless loop counts its passes in a
// common-event self variable that no other command touches and breaks after
// a few.

#include <cstdint>
#include <random>

#include "game/interpreter/event_command.h"

namespace interpreter_test {

// Self variables of the running common event kept for the generator's own
// bookkeeping: the endless loops' pass counters (one per depth) and the
// data number of database operations by variable.
inline constexpr std::int32_t kGeneratedLoopCounterSlot = 90;
inline constexpr std::int32_t kGeneratedDataSlot = 95;

CommandList RandomCommonEventList(std::mt19937& random);

}  // namespace interpreter_test
