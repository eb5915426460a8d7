/*
 * Turns command arguments into cached pointers ahead of the run, finding variable slots through
 * g_VariableStore. Each function returns false when it gets no slot and leaves the pointer as it
 * was, so the caller can keep its command plain.
 */
#include <cstddef>

#include "game/data/variables/variable_id.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/precompile/precompile_passes.h"

namespace {

constexpr std::int32_t kFirstVariableId = 1000000;

}  // namespace

bool ResolveSlot(const EventCommand& command, std::size_t argument, std::int32_t position, CachedPointer& pointer) {
  const IntSlotRef slot = g_VariableStore.GetVarPointer(ArgAt(command, argument), position);
  if (!slot || slot.get() == nullptr) return false;
  pointer = CachedPointer::Slot(slot);
  return true;
}

bool ResolveOperand(const EventCommand& command, std::size_t argument, std::int32_t position,
                    CachedPointer& pointer) {
  // 999999 is still a plain number, of which only the argument's index is kept; 1000000 is looked
  // up as a slot.
  if (ArgAt(command, argument) < kFirstVariableId) {
    pointer = CachedPointer::Argument(static_cast<std::int32_t>(argument));
    return true;
  }
  return ResolveSlot(command, argument, position, pointer);
}

bool ResolveSystemVariableRead(const EventCommand& command, std::size_t argument, CachedPointer& pointer) {
  const std::int32_t id = ArgAt(command, argument);
  // Tested before decoding, since DecodeSystemVar is given system variable ids alone.
  if (RangeOfVariableId(id) != VariableIdRange::SystemVar) return false;
  const IntSlotRef slot = g_VariableStore.SystemVariableReadSlot(DecodeSystemVar(id));
  if (!slot || slot.get() == nullptr) return false;
  pointer = CachedPointer::Slot(slot);
  return true;
}
