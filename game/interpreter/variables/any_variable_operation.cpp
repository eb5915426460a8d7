#include "game/interpreter/variables/any_variable_operation.h"

#include <cstdint>

#include "game/data/database/database.h"
#include "game/data/variables/variable_id.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/variables/fast_variable_slots.h"
#include "game/interpreter/variables/narrow_variable_operation.h"
#include "game/interpreter/variables/variable_operation_options.h"
#include "game/scene/current_map.h"
#include "game/shell/errors/debug_log.h"

namespace {

// One operand: the pointer's value, read once more as the ID of a system
// variable when the argument names one without a slot, then followed as a
// reference to the slot FastIntSlot finds. False when the plain command
// must read it. Reads of a system variable have no effects, so the plain
// command may still read it again when a later step sends the command
// there.
[[gnu::always_inline]] inline bool ReadAnyOperand(const EventInterpreter& interpreter,
                                                  const EventCommand& command, const CachedPointer& pointer,
                                                  bool readById, bool reference, std::int32_t& value) {
  // A database cell is found out of line.
  if (!ReadStoreOperand(command, pointer, value) &&
      !narrow_variable_operation::ReadSlotInto(SlotOf(pointer), value)) {
    return false;
  }
  if (readById) {
    // Only a damaged cache names another kind of ID here.
    constexpr auto kFirstSystemVariable = static_cast<std::uint32_t>(VariableIdRange::SystemVar);
    constexpr auto kSystemVariables =
        static_cast<std::uint32_t>(VariableIdRange::EventField) - kFirstSystemVariable;
    const std::uint32_t number = static_cast<std::uint32_t>(value) - kFirstSystemVariable;
    if (number >= kSystemVariables) return false;
    value = g_VariableStore.GetSystemVariable(static_cast<std::int32_t>(number));
  }
  return !reference || narrow_variable_operation::ReadSlotInto(
                           narrow_variable_operation::ReferencedFastSlot(interpreter, value), value);
}

// The variable-database cell a target named by parts names now, its parts
// each a constant or a slot of the variable store: null when a part's slot
// is gone, when the parts name no cell of the variable database (the ID
// wraps like the plain command's) or when the cell does not exist, which
// the plain command grows or refuses.
[[gnu::always_inline]] inline std::int32_t* CellOfParts(const EventCommand& command,
                                                        const CachedPointer* parts) {
  std::int32_t type = 0;
  std::int32_t data = 0;
  std::int32_t item = 0;
  if (!ReadStoreOperand(command, parts[0], type) || !ReadStoreOperand(command, parts[1], data) ||
      !ReadStoreOperand(command, parts[2], item)) {
    return nullptr;
  }
  const std::int32_t id = variable_operation::DatabaseCellTargetId(type, data, item);
  if (RangeOfVariableId(id) != VariableIdRange::VariableDbCell) return nullptr;
  const DbCellAddress cell = DecodeDbCell(id, VariableIdRange::VariableDbCell);
  return g_VariableDatabase.DbGetIntPointer(cell.type, cell.data, cell.item);
}

// The form's run; false, having changed nothing, where the plain command
// must run.
[[gnu::always_inline]] inline bool RunAnyForm(const EventInterpreter& interpreter,
                                              const EventCommand& command) {
  if (WatchMayLogWrite()) return false;
  const CompactList<std::int32_t>& cache = command.cache;
  const CompactList<CachedPointer>& pointers = command.pointers;
  if (cache.size() < kAnyFormCacheSize || pointers.size() < 3) return false;
  const std::int32_t* const words = cache.data();
  const CachedPointer* const operands = pointers.data();
  const std::int32_t flags = words[3];
  const std::int32_t assignment = words[1];
  // Only a damaged cache names an assignment that writes nothing.
  if (static_cast<std::uint32_t>(assignment) >= variable_operation::kWritingAssignments) return false;
  std::int32_t* target = nullptr;
  if ((flags & kAnyFormTargetCellParts) == 0) {
    // A slot of the variable store inline, a database cell out of line.
    target = StoreSlotOf(operands[0]);
    if (target == nullptr) target = SlotOf(operands[0]);
  } else if (pointers.size() >= kAnyFormCellPartsPointers) {
    target = CellOfParts(command, operands + kAnyFormFirstCellPart);
  }
  if (target != nullptr && (flags & kAnyFormTargetRef) != 0)
    target = narrow_variable_operation::ReferencedFastSlot(interpreter, *target);
  std::int32_t a = 0;
  std::int32_t b = 0;
  if (target == nullptr ||
      !ReadAnyOperand(interpreter, command, operands[1], (flags & kAnyFormFirstRead) != 0,
                      (flags & kAnyFormFirstRef) != 0, a) ||
      !ReadAnyOperand(interpreter, command, operands[2], (flags & kAnyFormSecondRead) != 0,
                      (flags & kAnyFormSecondRef) != 0, b)) {
    return false;
  }
  *target = narrow_variable_operation::OperationResult(
      (flags & kAnyFormReal) != 0, (flags & kAnyFormClamp) != 0, assignment, words[2], *target, a, b);
  g_EventPagesDirty = 1;
  // As the plain command's relative write leaves it: a database cell's
  // write leaves the interpreter's map pending, every other write none.
  g_VariableStore.oneShotMapNumber = (flags & kAnyFormWritesCell) != 0 ? interpreter.startMap : -1;
  return true;
}

}  // namespace

[[gnu::hot]] void RunAnyVariableOperation(EventInterpreter& interpreter, const EventCommand& command) {
  if (!RunAnyForm(interpreter, command)) RunVariableOperationPlain(interpreter);
}
