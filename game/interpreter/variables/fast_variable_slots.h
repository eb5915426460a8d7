#pragma once
// The integer slots that scripts use most, found from a variable ID in one
// step: the normal and spare variables, and the integer self variables of a
// common event (this one's relative form or the absolute one). A command's
// fast path reads and writes them directly; for every other ID, and for a
// slot that does not exist, it gets null and takes the plain access, which
// reports, grows and reads the other ranges as it always has.

#include <cstdint>
#include <vector>

#include "game/data/variables/element_or_null.h"
#include "game/data/variables/variable_id.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/event_interpreter.h"

namespace fast_slots {

constexpr std::int32_t kFirstVariableId = 1000000;
// Map self variables from kFirstVariableId on, this map event's by its
// relative form among them.
constexpr std::uint32_t kMapSelfIds = 500000;
constexpr std::int32_t kFirstThisEventSelf = 1100000;
constexpr std::int32_t kAfterThisEventSelf = 1200000;
constexpr std::int32_t kFirstThisCommonSelf = 1600000;
constexpr std::int32_t kAfterThisCommonSelf = 1700000;
constexpr std::int32_t kFirstIntVar = 2000000;
constexpr std::int32_t kAfterIntVars = 3000000;
constexpr std::uint32_t kVariablesPerSet = 100000;
constexpr std::int32_t kFirstCommonSelf = 15000000;
constexpr std::int32_t kAfterCommonSelf = 16000000;
// Common events past this one have no absolute self-variable IDs: their
// relative ones name nothing.
constexpr std::int32_t kCommonEventsWithSelfIds = (kAfterCommonSelf - kFirstCommonSelf) / 100;

inline std::int32_t* CommonSelfIntSlot(VariableStore& store, std::int32_t commonEvent, std::int32_t slot) {
  if (IsCommonSelfStringSlot(slot)) return nullptr;
  auto* slots = ElementOrNull(store.commonSelfInts, commonEvent);
  return slots != nullptr ? ElementOrNull(*slots, slot) : nullptr;
}

}  // namespace fast_slots

// The integer slot `id` names for an interpreter running common event
// `commonEvent` (negative: none), or null when the plain access must run.
[[gnu::always_inline]] inline std::int32_t* FastIntSlot(VariableStore& store, std::int32_t id, std::int32_t commonEvent) {
  using namespace fast_slots;
  if (id >= kFirstIntVar && id < kAfterIntVars) {
    // The normal variables, most IDs of most scripts, without the set's
    // division.
    const auto offset = static_cast<std::uint32_t>(id - kFirstIntVar);
    if (offset < kVariablesPerSet) {
      return store.intVarSets.empty()
                 ? nullptr
                 : ElementOrNull(store.intVarSets.front(), static_cast<std::int32_t>(offset));
    }
    const IntVarAddress address = DecodeIntVar(id);
    auto* set = ElementOrNull(store.intVarSets, address.set);
    return set != nullptr ? ElementOrNull(*set, address.index) : nullptr;
  }
  if (id >= kFirstThisCommonSelf && id < kAfterThisCommonSelf) {
    if (commonEvent < 0 || commonEvent >= kCommonEventsWithSelfIds) return nullptr;
    return CommonSelfIntSlot(store, commonEvent, id % 100);
  }
  if (id >= kFirstCommonSelf && id < kAfterCommonSelf) {
    const CommonSelfVarAddress address = DecodeCommonSelfVar(id);
    return CommonSelfIntSlot(store, address.commonEvent, address.slot);
  }
  return nullptr;
}

// The kinds of value FastIntSlot finds, and the command's own argument: what
// an operand or the target of a variable operation is, as the pre-compiler
// decides once from the ID (an ID names the same kind on every run; only
// whether its slot exists now is left to the run).
enum class FastSlotKind : std::uint8_t {
  kConstant,        // the command's own argument
  kNormalVariable,  // integer set 0
  kSpareVariable,   // integer sets 1-9
  kThisCommonSelf,  // an integer self variable of the running common event
  kCommonSelf,      // an integer self variable of a common event by number
  kOther,           // none that FastIntSlot finds
};

// The kind of variable ID `id` (1,000,000 or more): FastIntSlot's ranges.
constexpr FastSlotKind FastSlotKindOf(std::int32_t id) {
  using namespace fast_slots;
  if (id >= kFirstIntVar && id < kAfterIntVars) {
    return static_cast<std::uint32_t>(id - kFirstIntVar) < kVariablesPerSet ? FastSlotKind::kNormalVariable
                                                                          : FastSlotKind::kSpareVariable;
  }
  if (id >= kFirstThisCommonSelf && id < kAfterThisCommonSelf) {
    return IsCommonSelfStringSlot(id % 100) ? FastSlotKind::kOther : FastSlotKind::kThisCommonSelf;
  }
  if (id >= kFirstCommonSelf && id < kAfterCommonSelf) {
    return IsCommonSelfStringSlot(id % 100) ? FastSlotKind::kOther : FastSlotKind::kCommonSelf;
  }
  return FastSlotKind::kOther;
}

namespace fast_slots {

// &list[index], or null when it lies outside the list: the address is held
// against the list's end, so that no length is divided by the elements'
// size.
template <typename T>
[[gnu::always_inline]] inline T* ElementBeforeEnd(std::vector<T>& list, std::uint32_t index) {
  T* const first = list.data();
  const auto address = reinterpret_cast<std::uintptr_t>(first) + std::uintptr_t{index} * sizeof(T);
  return address < reinterpret_cast<std::uintptr_t>(first + list.size()) ? reinterpret_cast<T*>(address) : nullptr;
}

}  // namespace fast_slots

// FastIntSlot for an ID whose kind (not kConstant or kOther) the
// pre-compiler found: the same slot, without the tests that find the kind,
// and with the ID's parts taken by one division.
[[gnu::always_inline]] inline std::int32_t* FastSlotOfKind(VariableStore& store, FastSlotKind kind,
                                                          std::int32_t id, std::int32_t commonEvent) {
  using namespace fast_slots;
  std::vector<std::vector<std::int32_t>>* lists = &store.intVarSets;
  // The list among the lists and the slot in it.
  std::uint32_t list = 0;
  std::uint32_t slot = 0;
  if (kind == FastSlotKind::kNormalVariable) {
    slot = static_cast<std::uint32_t>(id - kFirstIntVar);
  } else if (kind == FastSlotKind::kSpareVariable) {
    const auto offset = static_cast<std::uint32_t>(id - kFirstIntVar);
    list = offset / kVariablesPerSet;
    slot = offset - list * kVariablesPerSet;
  } else {
    // The kind says the slot is an integer one.
    lists = &store.commonSelfInts;
    if (kind == FastSlotKind::kThisCommonSelf) {
      if (static_cast<std::uint32_t>(commonEvent) >= static_cast<std::uint32_t>(kCommonEventsWithSelfIds)) {
        return nullptr;
      }
      list = static_cast<std::uint32_t>(commonEvent);
      slot = static_cast<std::uint32_t>(id - kFirstThisCommonSelf) % 100;
    } else {
      const auto offset = static_cast<std::uint32_t>(id - kFirstCommonSelf);
      list = offset / 100;
      slot = offset - list * 100;
    }
  }
  std::vector<std::int32_t>* const slots = ElementBeforeEnd(*lists, list);
  return slots != nullptr ? ElementBeforeEnd(*slots, slot) : nullptr;
}

// A map self variable `id` names for `interpreter`, this map event's by its
// relative form or any map event's by number, on the map the interpreter's
// list started on, found as the plain access finds it: false when the plain
// access must decide (the relative form without a map event, no start map,
// an ID beyond the map self variables); else `slot` is the slot, or null
// when it does not exist yet (a read gives 0, a write makes it).
[[gnu::always_inline]] inline bool FindMapSelfSlot(VariableStore& store, const EventInterpreter& interpreter,
                                                   std::int32_t id, std::int32_t*& slot) {
  // The absolute ID less the first map self ID: the event and slot are its
  // digits (those of the ID, 1,000,000 being a multiple of 100,000).
  std::uint64_t offset = 0;
  if (id >= fast_slots::kFirstThisEventSelf && id < fast_slots::kAfterThisEventSelf) {
    if (interpreter.mapEvent < 0) return false;
    offset = std::uint64_t{static_cast<std::uint32_t>(interpreter.mapEvent)} * 10 +
             static_cast<std::uint32_t>(id - fast_slots::kFirstThisEventSelf) % 10;
  } else {
    offset = static_cast<std::uint32_t>(id - fast_slots::kFirstVariableId);
  }
  if (offset >= fast_slots::kMapSelfIds || interpreter.startMap < 0) return false;
  const auto digits = static_cast<std::uint32_t>(offset);
  auto* events = ElementOrNull(store.mapSelfVars, interpreter.startMap);
  auto* slots = events != nullptr ? ElementOrNull(*events, static_cast<std::int32_t>(digits % 100000 / 10)) : nullptr;
  slot = slots != nullptr ? ElementOrNull(*slots, static_cast<std::int32_t>(digits % 10)) : nullptr;
  return true;
}

// Leaves the one-shot map number as the plain relative read of `id`
// (GetVarRelative) leaves it, for a form that read the value some other
// way: a constant leaves it as it is, a variable takes it, and a database
// cell's read leaves the interpreter's start map pending, which the plain
// read puts there and a cell's access does not take.
[[gnu::always_inline]] inline void LeaveMapNumberAsReadOf(const EventInterpreter& interpreter, std::int32_t id) {
  if (id < fast_slots::kFirstVariableId) return;
  g_VariableStore.oneShotMapNumber =
      id >= static_cast<std::int32_t>(VariableIdRange::UserDbCell) ? interpreter.startMap : -1;
}

// The interpreter's GetVarRelative with its commonest reads inline: a
// constant, or a slot FastIntSlot finds (leaving no one-shot map number
// pending, as the plain access does not either); every other ID the call.
// For the commands that read a value or two per run (conditions, loop
// counts).
[[gnu::always_inline]] inline std::int32_t ReadVarRelative(EventInterpreter& interpreter, std::int32_t id) {
  if (id < fast_slots::kFirstVariableId) return id;
  if (const std::int32_t* slot = FastIntSlot(g_VariableStore, id, interpreter.commonEvent)) {
    g_VariableStore.oneShotMapNumber = -1;
    return *slot;
  }
  return interpreter.GetVarRelative(id);
}
