#pragma once
// Small databases built in code for the database file, operation and CSV
// tests, and checks that two databases hold the same records.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/database/database.h"

namespace database_samples {

// The data folder, under the test's game folder, that the samples are
// written to and loaded from.
inline constexpr char kDataFolder[] = "Data/";

DatabaseData MakeData(std::vector<std::int32_t> numbers, std::vector<std::string> strings);

// A type with `itemCodes` and `data`, opened by `formatMarker` (-2 and below
// carry `nameMode`).
DatabaseType MakeType(std::vector<std::int32_t> itemCodes, std::vector<DatabaseData> data,
                      std::int32_t formatMarker = -2, std::int32_t nameMode = kDbNamesFromProject);

// A description with names and defaults and, for each item, a setting byte,
// an item text and choice lists, all different, as the newer .project holds
// them.
DatabaseTypeInfo MakeInfo(std::string typeName, std::vector<std::string> itemNames,
                          std::vector<std::string> dataNames, std::vector<std::int32_t> itemDefaults);

// A database of `kind` with three types of mixed items, name modes and
// record forms: type 0 "Hero" (numeric ID default 7, text Name, numeric HP
// default 100; data Ann, Bob, Cy), type 1 of text items only, type 2 without
// data.
Database SampleDatabase(DatabaseKind kind);

// A system database whose types 1 to 3 are sound lists (numeric volume
// default 80, text file name) of 2, 3 and 1 data, behind a type 0.
Database SampleSystemDatabase();

void ExpectSameTypes(const std::vector<DatabaseType>& actual, const std::vector<DatabaseType>& expected);
void ExpectSameInfos(const std::vector<DatabaseTypeInfo>& actual,
                     const std::vector<DatabaseTypeInfo>& expected);

}  // namespace database_samples
