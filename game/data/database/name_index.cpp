/*
 * Builds the name-to-number maps of the variable, system and user databases by walking their
 * types, data and items. Each database fills one slot of the three global arrays, and a rebuild
 * discards what that slot held before.
 */
#include "game/data/database/name_index.h"

#include "game/data/database/database.h"

std::array<NameIndexMap, kDbNameIndexCount> g_DbTypeNameIndex;
std::array<std::vector<NameIndexMap>, kDbNameIndexCount> g_DbDataNameIndex;
std::array<std::vector<NameIndexMap>, kDbNameIndexCount> g_DbItemNameIndex;

namespace {

// Fills the maps from the highest number down, each entry overwriting, so the
// lowest number keeps a name that occurs more than once.
void IndexNamesOf(const Database& db, std::size_t slot) {
  NameIndexMap& typeNames = g_DbTypeNameIndex[slot];
  std::vector<NameIndexMap>& dataNames = g_DbDataNameIndex[slot];
  std::vector<NameIndexMap>& itemNames = g_DbItemNameIndex[slot];
  typeNames.clear();
  // One empty map per type is needed up front, since the loops below index these vectors by type
  // number.
  dataNames.assign(db.types.size(), NameIndexMap());
  itemNames.assign(db.types.size(), NameIndexMap());

  for (std::int32_t t = db.DbGetTypeCount() - 1; t >= 0; --t) {
    // For types named A, B, A this stores A as 2, B as 1, then A again as 0. A plain insert would
    // keep the 2.
    typeNames.insert_or_assign(db.DbGetTypeName(t), t);
    const std::int32_t dataCount = static_cast<std::int32_t>(db.types[t].data.size());
    for (std::int32_t d = dataCount - 1; d >= 0; --d)
      dataNames[t].insert_or_assign(db.DbGetDataName(t, d), d);
    for (std::int32_t k = db.DbGetItemCount(t) - 1; k >= 0; --k) {
      itemNames[t].insert_or_assign(db.DbGetItemName(t, k), k);
    }
  }
}

}  // namespace

void IndexDatabaseNames() {
  LinkDatabases();
  IndexNamesOf(g_VariableDatabase, kVariableDbNames);
  IndexNamesOf(g_SystemDatabase, kSystemDbNames);
  IndexNamesOf(g_UserDatabase, kUserDbNames);
}
