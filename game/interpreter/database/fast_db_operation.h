#pragma once
// The pre-compiled database operation of common events: one numeric cell of
// a database, written from or read into an integer slot.

#include <cstdint>

#include "game/data/commands/event_command.h"

class EventInterpreter;

// `direction` 0 writes the cell, 1 reads it. The command's args[1] is the
// type; cache [1, item, operator, direction, data known to exist]; pointers
// [the database, the data number, the variable slot, none]: the item's
// default is read from the database when it is needed, as the type's item
// list can move. The operators are the plain command's (a remainder by 0
// gives 0); one that does nothing (8-15) writes nothing, so a write by it
// grows no type. A negative data number is reported and nothing changes;
// one of 10,000 or more (no variable ID reaches it) writes nothing. Data
// beyond the type's count is read as the plain command reads it, also
// before a write: the game's own variable database grows to hold it; in the
// other databases (and beyond 10,000) it is reported and reads as the
// item's default. The data count is checked on every run, also where the
// pre-compiler found the data: a type can shrink since. A slot that is gone,
// or a value watch that may have to log the write, makes the plain command
// run instead.
void RunFastDbOperation(EventInterpreter& interpreter, const EventCommand& command, std::int32_t direction);

// `current` combined with `value` by a database operator, in 32-bit
// arithmetic that wraps around: 0 value, 1 +, 2 -, 3 x, 4 / (unchanged when
// value is 0), 5 remainder (1 when value is 0), 6 the larger, 7 the smaller;
// any other operator leaves `current`.
std::int32_t CombineByDbOperator(std::int32_t op, std::int32_t current, std::int32_t value);
