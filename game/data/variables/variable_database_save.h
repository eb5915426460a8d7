#pragma once
// Reading the variable database back from save data, and adapting it to the
// game data as it is now: a save made before the game's author added types
// or items gains them, filled with the current defaults.
//
// The block in the save data: one byte (not used), an int32 type count, then
// one type record per type as in the database .dat files
// (database_records.h).

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/files/data_buffer.h"
#include "game/data/database/database.h"

// Reads the block at the position of `save` into `database` (its types are
// resized to the saved count; records without a marker keep the marker and
// name mode of the type they land on). False when the save data ends inside
// the block: `save` is then marked damaged and the save is to be treated as
// broken.
bool ReadVariableDatabaseBlock(Database& database, DataBuffer& save);

// The whole reading of the variable database from a save: the block, then
// the variable database's .project from `baseFolder` (a missing one ends the
// program as at start-up), which replaces the descriptions, then the
// adapters: missing types are added with one data holding the game data's
// items (g_VariableDbItemKinds) and their defaults, and every saved type whose
// game data has more items than the save gets them appended.
// `save` must not be g_DataBuffer, which the .project is read through. False
// when the save data ends inside the block; nothing is adapted then.
bool ReadVariableDatabase(Database& database, DataBuffer& save, const std::string& baseFolder);

// Gives the database n types: more are cut off (with their descriptions),
// missing ones are added as new types with one data each.
void DbSetTypeCount(Database& database, std::int32_t n);

// Gives type t the item layout `kinds` (1 numeric, 2 text per item, `count`
// of them): the item codes are numbered again from the kinds, the
// description's item lists are resized, and every data gets a value for each
// item beyond its old item count (`defaults` for numeric items, 0 where it
// has none; empty texts).
void DbResizeItems(Database& database, std::int32_t t, const std::vector<std::int32_t>& kinds,
                   std::int32_t count, const std::vector<std::int32_t>& defaults);
