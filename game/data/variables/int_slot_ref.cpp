#include "game/data/variables/int_slot_ref.h"

#include "game/data/database/database.h"
#include "game/data/variables/element_or_null.h"
#include "game/data/variables/variable_store.h"

IntSlotRef IntSlotRef::IntVarSlot(VariableStore& store, std::int32_t set, std::int32_t index) {
  return IntSlotRef(Kind::IntVar, &store, set, index, 0);
}

IntSlotRef IntSlotRef::CommonSelfIntSlot(VariableStore& store, std::int32_t commonEvent, std::int32_t slot) {
  return IntSlotRef(Kind::CommonSelfInt, &store, commonEvent, slot, 0);
}

IntSlotRef IntSlotRef::DbCellSlot(Database& database, std::int32_t type, std::int32_t data,
                                  std::int32_t item) {
  return IntSlotRef(Kind::DbCell, &database, type, data, item);
}

std::int32_t* IntSlotRef::get() const {
  switch (kind_) {
    case Kind::IntVar: {
      auto* set = ElementOrNull(static_cast<VariableStore*>(owner_)->intVarSets, a_);
      return set != nullptr ? ElementOrNull(*set, b_) : nullptr;
    }
    case Kind::CommonSelfInt: {
      auto* slots = ElementOrNull(static_cast<VariableStore*>(owner_)->commonSelfInts, a_);
      return slots != nullptr ? ElementOrNull(*slots, b_) : nullptr;
    }
    case Kind::DbCell:
      return static_cast<Database*>(owner_)->DbGetIntPointer(a_, b_, c_);
    case Kind::None:
      break;
  }
  return nullptr;
}
