#pragma once
// Safe reads of a command's fields for the handlers: lists come from game
// data, so a command may carry fewer arguments, strings or cache entries
// than its handler reads; the missing ones read as 0 or "".

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/data/commands/event_command.h"
#include "game/interpreter/event_interpreter.h"

inline std::int32_t ArgAt(const EventCommand& command, std::size_t index) {
  return index < command.args.size() ? command.args[index] : 0;
}

inline std::int32_t CacheAt(const EventCommand& command, std::size_t index) {
  return index < command.cache.size() ? command.cache[index] : 0;
}

inline const std::string& StringAt(const EventCommand& command, std::size_t index) {
  static const std::string kEmpty;
  return index < command.strings.size() ? command.strings[index] : kEmpty;
}

// The branch result of the command's indent. A negative indent (damaged
// data) keeps its own level as its unsigned byte, inside the array. The
// level counts as used from now on, so that the next reset clears it.
inline std::int32_t& BranchResultOf(EventInterpreter& interpreter, const EventCommand& command) {
  const std::uint8_t level = static_cast<std::uint8_t>(command.indent);
  if (level >= interpreter.branchLevelsUsed) interpreter.branchLevelsUsed = static_cast<std::uint16_t>(level + 1);
  return interpreter.branchResult[level];
}

// The value of a pointer to the command's own argument (IsArgument): the
// value it keeps, or the argument it names.
inline std::int32_t ArgumentValue(const EventCommand& command, const CachedPointer& pointer) {
  if (pointer.kind == CachedPointer::Kind::kConstant) return pointer.value;
  return ArgAt(command, static_cast<std::size_t>(pointer.argument));
}

// The slot a cached pointer names: null when it names no slot (any more).
inline std::int32_t* SlotOf(const CachedPointer& pointer) {
  return pointer.kind == CachedPointer::Kind::kSlot ? pointer.slot.get() : nullptr;
}

// SlotOf for a slot of the variable store or a system state field, found
// inline: null for a database cell, whose address is found out of line, so
// that a form that hands those to a fuller routine makes no call.
[[gnu::always_inline]] inline std::int32_t* StoreSlotOf(const CachedPointer& pointer) {
  return pointer.kind == CachedPointer::Kind::kSlot ? pointer.slot.GetUnlessCell() : nullptr;
}

// ReadOperand on the common way alone: the command's own argument or a slot
// found inline (StoreSlotOf). False for a database cell, so that a form that
// hands those to a fuller routine makes no call.
// The kinds in the order of their frequency, constants first.
[[gnu::always_inline]] inline bool ReadStoreOperand(const EventCommand& command, const CachedPointer& pointer,
                                                    std::int32_t& value) {
  if (pointer.kind == CachedPointer::Kind::kConstant) {
    value = pointer.value;
    return true;
  }
  if (const std::int32_t* slot = StoreSlotOf(pointer)) {
    value = *slot;
    return true;
  }
  if (pointer.kind != CachedPointer::Kind::kArgument) return false;
  value = ArgAt(command, static_cast<std::size_t>(pointer.argument));
  return true;
}

// Reads the value a pre-compiled command reads through `pointer`: its own
// argument or a slot. False when the slot is gone, so that the command can
// fall back to its plain form.
inline bool ReadOperand(const EventCommand& command, const CachedPointer& pointer, std::int32_t& value) {
  // The kinds tested one by one: the constants, commonest, first.
  if (pointer.kind == CachedPointer::Kind::kConstant) {
    value = pointer.value;
    return true;
  }
  if (pointer.kind == CachedPointer::Kind::kArgument) {
    value = ArgAt(command, static_cast<std::size_t>(pointer.argument));
    return true;
  }
  const std::int32_t* slot = SlotOf(pointer);
  if (slot == nullptr) return false;
  value = *slot;
  return true;
}

// The slot a pre-compiled command writes: null when it names no slot (any
// more).
inline std::int32_t* CachedSlotAt(const EventCommand& command, std::size_t index) {
  return index < command.pointers.size() ? SlotOf(command.pointers[index]) : nullptr;
}

// The value a pre-compiled command reads: its own argument or a slot; 0 when
// the slot no longer exists.
inline std::int32_t CachedValueAt(const EventCommand& command, std::size_t index) {
  std::int32_t value = 0;
  if (index >= command.pointers.size() || !ReadOperand(command, command.pointers[index], value)) return 0;
  return value;
}

// ReadOperand through pointer `index`; false also when there is no such
// pointer.
inline bool ReadCachedOperand(const EventCommand& command, std::size_t index, std::int32_t& value) {
  return index < command.pointers.size() && ReadOperand(command, command.pointers[index], value);
}
