#pragma once
// Writes the database files (.dat and .project) and the variable-database
// block of save data from the database records in code:
//
//   Database db(DatabaseKind::User);
//   db.types[0].itemCodes = {1000, 2000};
//   ...
//   WriteDatabaseFiles(dir, "Data/", "BasicData/DataBase", db, Storage::Scrambled());
//
// The form of each type record follows the type's formatMarker: -2 and
// below write the marker and the name mode, -1 the marker alone, 0 and above
// no marker (the item count comes first, as in the oldest files).

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/data/database/database.h"
#include "tests/support/byte_builder.h"
#include "tests/support/gamedata/data_file_writer.h"
#include "tests/support/temp_dir.h"

namespace test_gamedata {

// One type record; the numbers and texts of each data are written as many as
// the item codes ask for (missing ones as 0 and empty texts).
void AppendDatabaseType(test_support::ByteBuilder& out, const DatabaseType& type);

// A .dat file: header, version, types, version again.
std::vector<std::uint8_t> WriteDatabaseDat(const std::vector<DatabaseType>& types, Storage storage,
                                           std::uint8_t version = 0xC1);

// A .project file for a .dat of `version`: 0xC0 ends each description after
// its memo; 0xC1 adds the item settings, one setting byte per item name (at
// most 100).
std::vector<std::uint8_t> WriteDatabaseProject(const std::vector<DatabaseTypeInfo>& infos,
                                               std::uint8_t version = 0xC1);

// The variable-database block of save data.
std::vector<std::uint8_t> WriteVariableDatabaseBlock(const std::vector<DatabaseType>& types);

// Writes `database` as `baseFolder` + `baseName` + ".dat" and ".project" below `dir`.
void WriteDatabaseFiles(const test_support::TempDir& dir, std::string_view baseFolder,
                        std::string_view baseName, const Database& database, Storage storage,
                        std::uint8_t version = 0xC1);

}  // namespace test_gamedata
