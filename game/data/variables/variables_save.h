#pragma once
// The variable store in save data: one block with the whole store and the
// state of the game's random generator, between the system state and the
// hero in a save file's state body.
//
// The block, all integers little-endian and without gaps: the random state
// (int32); the map count, then per map its event count (int32) and per event
// a slot count (byte) and that many int32 values; the set count (int32), then
// per set its size and values (int32 each); the string count, then each
// string; the common-event count, then per common event a slot count (byte)
// and int32 values; the common-event count again, then per common event a
// string count (byte) and the strings. A string is an int32 byte count that
// counts the terminating zero, the bytes and the zero (saves before version
// 111: an int16 byte count and the bytes).

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_writer.h"
#include "game/data/variables/variable_store.h"

// A longer string is written cut to its first this many bytes; the store
// keeps it whole.
inline constexpr std::size_t kLongestSavedString = 32000;

// Appends the block for `store` to `save`, in the current layout. The random
// state is the game's generator's state now.
void WriteVariablesToSave(const VariableStore& store, DataWriter& save);

// Reads the block at the position of `save` into `store`, which has been
// reset for the game as it is now, in the layout of g_SaveVersion. `live`:
// `store` is the running game's, and the random generator takes the saved
// state (a snapshot's store skips it).
//
// The game's sizes win where the save is smaller: the sets, the string
// variables and the common events keep their current sizes, with the slots
// the save lacks at 0 or empty. Where the save is larger it keeps its own.
//
// False when the block is malformed or cut short; the store is then partly
// filled and not to be used. A field or a count of elements that would pass
// the end of `save` marks it damaged (the save counts as broken) and nothing
// is read beyond it. A negative count, 10,000 integer sets or more, or more
// than 10,000 common events give false without marking it damaged.
bool ReadVariablesFromSave(VariableStore& store, bool live, DataBuffer& save);
