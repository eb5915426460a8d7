#include "game/data/variables/int_slot_ref.h"

#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"

IntSlotRef IntSlotRef::IntVarSlot(VariableStore& store, std::int32_t set, std::int32_t index) {
  return IntSlotRef(Kind::VariableList, &store.intVarSets, nullptr, set, index, 0);
}

IntSlotRef IntSlotRef::CommonSelfIntSlot(VariableStore& store, std::int32_t commonEvent, std::int32_t slot) {
  return IntSlotRef(Kind::VariableList, &store.commonSelfInts, nullptr, commonEvent, slot, 0);
}

IntSlotRef IntSlotRef::DbCellSlot(Database& database, std::int32_t type, std::int32_t data,
                                  std::int32_t item) {
  return IntSlotRef(Kind::DbCell, nullptr, &database, type, data, item);
}

std::int32_t* IntSlotRef::DbCellAddress() const { return database_->DbGetIntPointer(a_, b_, c_); }
