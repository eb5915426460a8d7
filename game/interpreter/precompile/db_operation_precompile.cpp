// Pass 4 for command 250: names of types, data and items are looked up once
// and their numbers kept in the command; a read or write of one numeric cell
// by constant type and item becomes the dispatcher's inline form.

#include <cstddef>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/database/name_index.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/database/db_command_support.h"
#include "game/interpreter/precompile/precompile_passes.h"

namespace {

constexpr std::int32_t kByNameMarker = -3;
constexpr std::int32_t kFirstVariableId = 1000000;
constexpr std::int32_t kOperandIdLimit = 1000000000;
constexpr std::int32_t kReadDirection = 1;
constexpr std::int32_t kNameBits = kDbTypeByName | kDbDataByName | kDbItemByName;

const std::string* StringIfPresent(const EventCommand& command, std::size_t index) {
  return index < command.strings.size() ? &command.strings[index] : nullptr;
}

// Looks `name` up in `index`: its number, or -1.
std::int32_t LookUp(const NameIndexMap& index, const std::string* name) {
  if (name == nullptr) return -1;
  const auto found = index.find(*name);
  return found == index.end() ? -1 : found->second;
}

void ClearNameBit(EventCommand& command, std::int32_t bit) { command.args[4] &= ~bit; }

// Whether numeric item `item` of an existing type names one of the numbers
// its data hold: in damaged data a code can name a place beyond them, a cell
// that is never there and whose every write the plain command reports.
bool NamesANumber(const Database& database, std::int32_t type, std::int32_t item) {
  const DatabaseType& entry = database.types[static_cast<std::size_t>(type)];
  return entry.itemCodes[static_cast<std::size_t>(item)] - kDbNumericItemKind * kDbItemCodeStep <
         entry.ItemsOfKind(kDbNumericItemKind);
}

// Replaces the names of the type, data and item by their numbers, which stay
// in the command. A name bit stays set where another part is still given by
// the marker -3, so that the command goes on reading that name.
void ResolveNames(EventCommand& command) {
  const std::int32_t field = DbDatabaseFieldOf(ArgAt(command, 4));
  if ((ArgAt(command, 4) & kNameBits) == 0 || command.strings.size() < 2 || field > kUserDbField) return;
  const auto slot = static_cast<std::size_t>(field);
  if ((ArgAt(command, 4) & kDbTypeByName) != 0) {
    const std::int32_t type = LookUp(g_DbTypeNameIndex[slot], StringIfPresent(command, 1));
    if (type >= 0) {
      command.args[1] = type;
      if (ArgAt(command, 2) != kByNameMarker && ArgAt(command, 3) != kByNameMarker) {
        ClearNameBit(command, kDbTypeByName);
      }
    }
  }
  const std::int32_t type = ArgAt(command, 1);
  if (type < 0 || type >= kFirstVariableId) return;
  const auto typeSlot = static_cast<std::size_t>(type);
  if ((ArgAt(command, 4) & kDbDataByName) != 0 && field != kVariableDbField) {
    if (typeSlot >= g_DbDataNameIndex[slot].size()) return;
    const std::int32_t data = LookUp(g_DbDataNameIndex[slot][typeSlot], StringIfPresent(command, 2));
    if (data < 0) return;
    command.args[2] = data;
    if (ArgAt(command, 3) != kByNameMarker) ClearNameBit(command, kDbDataByName);
  }
  if ((ArgAt(command, 4) & kDbItemByName) != 0 && typeSlot < g_DbItemNameIndex[slot].size()) {
    const std::int32_t item = LookUp(g_DbItemNameIndex[slot][typeSlot], StringIfPresent(command, 3));
    if (item < 0) return;
    command.args[3] = item;
    if (ArgAt(command, 2) != kByNameMarker) ClearNameBit(command, kDbItemByName);
  }
}

}  // namespace

void PrecompileDbOperation(EventCommand& command, std::int32_t position) {
  if (command.args.size() < 6) return;
  ResolveNames(command);
  const std::int32_t options = ArgAt(command, 4);
  Database* database = DatabaseOfField(DbDatabaseFieldOf(options));
  const std::int32_t type = ArgAt(command, 1);
  const std::int32_t data = ArgAt(command, 2);
  const std::int32_t item = ArgAt(command, 3);
  const std::int32_t variable = ArgAt(command, 5);
  const std::int32_t direction = DbDirectionOf(options);
  // Names still to be read, options of the plain command, and directions
  // the inline form has no code for keep the command plain.
  if (database == nullptr || (options & kNameBits) != 0 || (options & 15) != 0 || direction > kReadDirection) {
    return;
  }
  if (!VariableStore::IsIntegerVar(variable) || variable >= kOperandIdLimit || type < 0 || data < 0 ||
      item < 0 || type >= kFirstVariableId || item >= kFirstVariableId) {
    return;
  }
  if (type >= database->DbGetTypeCount() || database->DbGetItemKind(type, item) != kDbNumericItemKind) return;
  // A type or item that no variable ID reaches (a game's files may hold
  // more than 100 of either): the plain command writes no such cell, and
  // reads it without growing the type.
  if (!DbCellVariableId(DbDatabaseFieldOf(options), DbNumbers{type, 0, item})) return;
  if (!NamesANumber(*database, type, item)) return;
  // A read into a constant has no slot to write: the plain command handles it.
  if (direction == kReadDirection && variable < kFirstVariableId) return;
  std::vector<CachedPointer> pointers(4);
  pointers[0] = CachedPointer::OfDatabase(database);
  if (!ResolveOperand(command, 2, position, pointers[1]) || !ResolveOperand(command, 5, position, pointers[2])) {
    return;
  }
  const bool dataKnown = database != DatabaseOfField(kVariableDbField) && data < kFirstVariableId &&
                         data < database->DbGetDataCount(type);
  command.cache = {1, item, (options >> 4) & 15, direction, dataKnown ? 1 : 0};
  command.pointers = std::move(pointers);
  command.args[0] = CmdFastDbOperation + direction;
}
