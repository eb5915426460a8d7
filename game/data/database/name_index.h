#pragma once
// Indexes from names to numbers for the three databases: type names, and per
// type its data names and item names. Built at every title entry; for equal
// names the lowest number wins.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using NameIndexMap = std::map<std::string, std::int32_t>;

// Positions of the databases in the index arrays.
enum DbNameIndexSlot : std::int32_t {
  kVariableDbNames = 0,
  kSystemDbNames = 1,
  kUserDbNames = 2,
};
inline constexpr std::size_t kDbNameIndexCount = 3;

extern std::array<NameIndexMap, kDbNameIndexCount> g_DbTypeNameIndex;
// One map per type of the database.
extern std::array<std::vector<NameIndexMap>, kDbNameIndexCount> g_DbDataNameIndex;
extern std::array<std::vector<NameIndexMap>, kDbNameIndexCount> g_DbItemNameIndex;

// Links each global database to the three of them and rebuilds every index
// from the current names. Missing names are indexed as "×NoData".
void IndexDatabaseNames();
