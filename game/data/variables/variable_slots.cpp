// What the common-event pre-compiler asks of a variable ID: whether it names
// an integer, and a lasting reference to its slot.

#include "game/data/database/database.h"
#include "game/data/variables/variable_access_support.h"
#include "game/data/variables/variable_store.h"

namespace {

using R = VariableIdRange;

// This common event's string self variables, before the interpreter makes
// the ID absolute.
constexpr bool IsThisCommonSelfStringId(std::int32_t id) { return id >= 1600005 && id <= 1600009; }
// The IDs of this common event's self variables that the pre-compiler resolves.
constexpr bool IsThisCommonSelfId(std::int32_t id) { return id >= 1600000 && id <= 1600099; }

// Above this only the database ranges give references.
constexpr std::int32_t kHighestNonDbId = 16000000;

}  // namespace

bool VariableStore::IsIntegerVar(std::int32_t id) {
  const R range = RangeOfVariableId(id);
  switch (range) {
    case R::StringVar:
    case R::SystemString:
      return false;
    case R::ThisCommonSelfVar:
      return !IsThisCommonSelfStringId(id);
    case R::CommonSelfVar:
      return !IsCommonSelfStringSlot(DecodeCommonSelfVar(id).slot);
    case R::EventField:
    case R::PartyField:
    case R::ThisCharacterField:
      return static_cast<CharacterField>(id % 10) != CharacterField::GraphicFile;
    case R::UserDbCell:
    case R::VariableDbCell:
    case R::SystemDbCell: {
      // Items and types that do not exist count as not numeric.
      const DbCellAddress cell = DecodeDbCell(id);
      return DatabaseOfRange(range, nullptr).DbGetItemKind(cell.type, cell.item) == kDbNumericItemKind;
    }
    default:
      return true;
  }
}

IntSlotRef VariableStore::GetVarPointer(std::int32_t id, std::int32_t commonEventIndex) {
  const R range = RangeOfVariableId(id);
  if (id > kHighestNonDbId) {
    if (!IsDbCellRange(range)) return {};
    Database& db = DatabaseOfRange(range, nullptr);
    const DbCellAddress cell = DecodeDbCell(id);
    if (db.DbGetIntPointer(cell.type, cell.data, cell.item) == nullptr) return {};
    return IntSlotRef::DbCellSlot(db, cell.type, cell.data, cell.item);
  }
  if (range == R::IntVar) {
    const IntVarAddress address = DecodeIntVar(id);
    const IntSlotRef slot = IntSlotRef::IntVarSlot(*this, address.set, address.index);
    return slot.get() != nullptr ? slot : IntSlotRef();
  }
  if (commonEventIndex < 0 || IsThisCommonSelfStringId(id)) return {};
  CommonSelfVarAddress address;
  if (IsThisCommonSelfId(id)) {
    address = {commonEventIndex, id % 100};
  } else if (range == R::CommonSelfVar) {
    address = DecodeCommonSelfVar(id);
    if (IsCommonSelfStringSlot(address.slot)) return {};
  } else {
    // Map self variables, system variables and character fields have no
    // lasting slot: callers read and write them through GetVar and SetVar.
    return {};
  }
  const IntSlotRef slot = IntSlotRef::CommonSelfIntSlot(*this, address.commonEvent, address.slot);
  return slot.get() != nullptr ? slot : IntSlotRef();
}
