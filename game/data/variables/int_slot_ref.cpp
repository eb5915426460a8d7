/*
 * Makes slot references and resolves the kinds that get() doesn't find inline. Each factory
 * records only indexes or offsets and looks at no list, so a slot may be missing when its
 * reference is made and exist by a later use. The address is worked out afresh at each use.
 */
#include "game/data/variables/int_slot_ref.h"

#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/shell/state/system_state.h"

namespace {

// A list's or a slot's index as the byte offset ListRun adds: a negative
// index read unsigned, so that it lies beyond any list.
std::int64_t ListOffset(std::int32_t list) {
  return static_cast<std::int64_t>(std::uint64_t{static_cast<std::uint32_t>(list)} *
                                   sizeof(std::vector<std::int32_t>));
}
std::int64_t SlotOffset(std::int32_t slot) {
  // Going through uint32 keeps the product positive: slot -1 becomes 4294967295, an offset of
  // 17179869180 bytes, where a signed -4 would point before the list's start.
  return static_cast<std::int64_t>(std::uint64_t{static_cast<std::uint32_t>(slot)} * sizeof(std::int32_t));
}

}  // namespace

IntSlotRef IntSlotRef::IntVarSlot(VariableStore& store, std::int32_t set, std::int32_t index) {
  return IntSlotRef(Kind::VariableList, &store.intVarSets, nullptr, ListOffset(set), SlotOffset(index), 0);
}

IntSlotRef IntSlotRef::CommonSelfIntSlot(VariableStore& store, std::int32_t commonEvent, std::int32_t slot) {
  return IntSlotRef(Kind::VariableList, &store.commonSelfInts, nullptr, ListOffset(commonEvent), SlotOffset(slot),
                    0);
}

IntSlotRef IntSlotRef::DbCellSlot(Database& database, std::int32_t type, std::int32_t data,
                                  std::int32_t item) {
  return IntSlotRef(Kind::DbCell, nullptr, &database, type, data, item);
}

IntSlotRef IntSlotRef::SystemStateFieldForRead(VariableStore& store, std::int32_t byteOffset, bool live) {
  // Whole and aligned inside the state, whichever state it is read from.
  if (byteOffset < 0 || static_cast<std::size_t>(byteOffset) > sizeof(SystemState) - sizeof(std::int32_t) ||
      byteOffset % alignof(std::int32_t) != 0) {
    // The empty reference tests false, and its get() returns null.
    return {};
  }
  // A 0 here makes FieldAddress use the state the store points to.
  const std::int64_t liveState =
      live ? static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(&g_SystemState)) : 0;
  // Keeps the address of the store's pointer rather than of the state, so a pointer changed later
  // is followed at the next use.
  return IntSlotRef(Kind::SystemStateField, nullptr, &store.systemState, byteOffset, liveState, 0);
}

std::int32_t* IntSlotRef::OtherAddress() const {
  if (kind_ == Kind::DbCell) {
    return static_cast<Database*>(owner_)->DbGetIntPointer(static_cast<std::int32_t>(a_), static_cast<std::int32_t>(b_),
                                                           c_);
  }
  return kind_ == Kind::SystemStateField ? FieldAddress() : nullptr;
}
