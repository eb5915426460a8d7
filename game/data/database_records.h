#pragma once
// The records of the database files, read at the position of a data buffer:
// the type record of a .dat file (the same record the save data holds for
// the variable database) and the type description of a .project file.
//
// Type record: an int32 that is either the format marker (negative; -2 and
// below are followed by an int32 name mode) followed by the int32 item
// count, or the item count itself (older files); then the item codes, the
// int32 data count and per data one int32 per numeric item followed by one
// stored text per text item.
//
// Type description: type name, int32 count and item names, int32 count and
// data names, memo; unless the .dat read last had version 0xC0, then the
// item setting bytes (at most 100), item texts, per item a list of choice
// texts and a list of choice values, and the item defaults, each list with
// its int32 count in front.
//
// Every reader returns false when the buffer ends early or a count cannot
// fit; the buffer is then marked damaged and the record holds what could be
// read, with every data sized to its type's items.

#include <cstdint>

#include "game/data/data_buffer.h"
#include "game/data/database.h"

// Version bytes of the database .dat files.
inline constexpr std::uint8_t kDbVersionWithoutItemSettings = 0xC0;
inline constexpr std::uint8_t kDbVersionWithItemSettings = 0xC1;

bool IsDatabaseVersion(std::uint8_t version);

// The fewest bytes a type record takes: its first int32 and its data count.
inline constexpr std::int32_t kDbMinTypeRecordSize = 8;

// Reads one type record over `type`. A record without a marker keeps the
// marker and name mode the type had, and marker -1 keeps the name mode.
bool ReadDatabaseType(DatabaseType& type, DataBuffer& source);

// Sizes the data to `numberCount` numbers and `textCount` texts and reads
// them. Texts of old data (by g_SaveVersion, save_version.h) get their
// control codes upgraded, from the database files and the save data alike.
bool ReadDatabaseData(DatabaseData& data, std::int32_t numberCount, std::int32_t textCount,
                      DataBuffer& source);

// Reads one type description into `info`, replacing all of it; the layout
// follows g_DbFileVersion. More item setting bytes than kDbMaxItemsPerType
// are refused as damage.
bool ReadDatabaseTypeInfo(DatabaseTypeInfo& info, DataBuffer& source);
