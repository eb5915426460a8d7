// The names of a database's types, items and data, as the description and the
// types' name modes give them.

#include "game/data/database/database.h"

#include "game/messages/message_lookup.h"

namespace {

// Bounds the recursion of DbGetDataName: types whose name modes refer to each other in a ring
// would otherwise never finish. A call at depth 51 returns the error name.
constexpr std::int32_t kMaxNameDepth = 50;
constexpr std::size_t kMaxDataNameBytes = 50;
constexpr std::int32_t kLinkedModeStep = 10000;
// One past the last linked mode. Each database owns a block of 10000 modes, and the remainder
// within the block is the type number.
constexpr std::int32_t kLinkedModesEnd = kDbNamesFromVariableType + kLinkedModeStep;

std::string NoData() { return LookupMessage("×NoData"); }

template <typename List>
bool HasEntry(const List& list, std::int32_t i) {
  return i >= 0 && static_cast<std::size_t>(i) < list.size();
}

}  // namespace

std::string Database::DatabaseName() const {
  switch (kind) {
    case DatabaseKind::User:
      return LookupMessage("ユーザDB");
    case DatabaseKind::Variable:
      return LookupMessage("可変DB");
    case DatabaseKind::System:
      return LookupMessage("システムDB");
  }
  return "Error DB";
}

std::string Database::DbGetTypeName(std::int32_t t) const {
  return HasEntry(typeInfos, t) ? typeInfos[t].typeName : NoData();
}

std::string Database::DbGetItemName(std::int32_t t, std::int32_t k) const {
  if (!HasEntry(typeInfos, t) || !HasEntry(typeInfos[t].itemNames, k)) return NoData();
  return typeInfos[t].itemNames[k];
}

// The database whose data names a linked name mode (10000 to 39999) uses.
const Database* Database::LinkedDatabase(std::int32_t nameMode) const {
  // Tested from the highest block down, since each test checks only a lower bound.
  if (nameMode >= kDbNamesFromVariableType) return variableDb;
  if (nameMode >= kDbNamesFromUserType) return userDb;
  return systemDb;
}

// Finds the name by the type's name mode, calling itself with depth + 1 when the names belong to
// another type. The description must have an entry for d in every mode, even where the name itself
// comes from elsewhere.
std::string Database::DbGetDataName(std::int32_t t, std::int32_t d, std::int32_t depth) const {
  if (depth > kMaxNameDepth) return LookupMessage("×LoopError");
  if (!HasEntry(typeInfos, t) || !HasEntry(typeInfos[t].dataNames, d)) return NoData();

  // A described type without values takes its names from its description.
  const std::int32_t mode = HasEntry(types, t) ? types[t].nameMode : kDbNamesFromProject;
  std::string name;
  if (mode == kDbNamesFromProject) {
    name = typeInfos[t].dataNames[d];
  } else if (mode == kDbNamesFromFirstText) {
    if (!HasEntry(types, t) || !HasEntry(types[t].data, d)) return NoData();
    const std::vector<std::string>& texts = types[t].data[d].strings;
    // Data without text items get an empty name, not the NoData one.
    if (!texts.empty()) name = texts.front();
  } else if (mode == kDbNamesAsPrevious) {
    // Skips a whole run of such types at once: if 5 and 6 both use the previous type and 4 does
    // not, type 6 asks type 4 directly. The mode was read from types[t], so every lower index
    // exists too.
    std::int32_t source = t - 1;
    while (source >= 0 && types[source].nameMode == kDbNamesAsPrevious) --source;
    if (source < 0 || !HasEntry(typeInfos, source) || !HasEntry(typeInfos[source].dataNames, d))
      return NoData();
    name = DbGetDataName(source, d, depth + 1);
  } else if (mode >= kDbNamesFromSystemType && mode < kLinkedModesEnd) {
    const Database* linked = LinkedDatabase(mode);
    if (linked != nullptr) {
      // Mode 30012, for example, gives type 12 of the variable database.
      const std::int32_t u = mode % kLinkedModeStep;
      if (!HasEntry(linked->typeInfos, u) || !HasEntry(linked->typeInfos[u].dataNames, d)) return NoData();
      const std::int32_t linkedMode =
          HasEntry(linked->types, u) ? linked->types[u].nameMode : kDbNamesFromProject;
      // Equal modes mean that the linked type refers to itself, which is answered here at once;
      // longer rings run into the depth limit.
      if (linkedMode == mode) return NoData();
      name = linked->DbGetDataName(u, d, depth + 1);
    }
  }
  // The limit counts bytes, and names fetched through another type have already passed it there.
  if (name.size() > kMaxDataNameBytes) name.resize(kMaxDataNameBytes);
  return name;
}
