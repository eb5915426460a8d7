#pragma once
// The variable database in save data, the sixth block of the state body:
// the whole database the events changed while the game ran.
//
//   byte 0x6F, int32 type count, then per type: int32 -2 (the record form
//   with a name mode), int32 name mode, int32 item count, the int32 item
//   codes, int32 data count, and per data the int32 value of every numeric
//   item, then every text item as a long string.
//
// The reader is the variable database's own (variable_database_save.h),
// which also fits the saved types to the game data as it is now.

#include "game/data/database/database.h"
#include "game/data/files/data_buffer.h"
#include "game/data/files/data_writer.h"

inline constexpr std::uint8_t kVariableDatabaseBlockMarker = 0x6F;

// Appends the block for `database`. A data entry holding fewer values than
// its type has items is given the missing ones (0, empty texts) first, so
// the block always reads back; this happens in the measuring pass already,
// so both passes write the same.
void WriteVariableDatabase(Database& database, DataWriter& save);

// Reads the block at the position of `save` into `database` and fits it to
// the game data of g_DataRoot. False, with `save` marked damaged, when the
// block passes the end of the data.
bool ReadVariableDatabaseFromSave(Database& database, DataBuffer& save);
