#include "game/interpreter/variables/range_variable_operation.h"

#include <cstddef>
#include <cstdint>

#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/variables/narrow_variable_operation.h"
#include "game/interpreter/variables/variable_operation_options.h"
#include "game/scene/current_map.h"
#include "game/shell/errors/debug_log.h"

namespace {

using namespace variable_operation;

// A new draw for every target.
constexpr std::int32_t kRandomCalculation = 6;

// An operand read for every target: the constant, or the slot's value,
// which a pass before may have written.
struct RangeOperand {
  const std::int32_t* slot = nullptr;
  std::int32_t constant = 0;

  [[gnu::always_inline]] std::int32_t Read() const { return slot != nullptr ? *slot : constant; }
  // Whether the slot is one of the `count` targets from `target`.
  [[gnu::always_inline]] bool IsAmong(const std::int32_t* target, std::uint32_t count) const {
    return slot != nullptr &&
           reinterpret_cast<std::uintptr_t>(slot) - reinterpret_cast<std::uintptr_t>(target) <
               std::uintptr_t{count} * sizeof(std::int32_t);
  }
};

// The operand the pre-compiler found: the command's own constant or a slot;
// false when the slot is gone.
[[gnu::always_inline]] inline bool OperandOf(const EventCommand& command, const CachedPointer& pointer,
                                             RangeOperand& operand) {
  if (pointer.IsArgument()) {
    operand.constant = ArgumentValue(command, pointer);
    return true;
  }
  // A slot of the variable store: the pre-compiler gives the form no other.
  operand.slot = StoreSlotOf(pointer);
  return operand.slot != nullptr;
}

// What a run works on: the targets, side by side, and the operands.
struct RangeRun {
  std::int32_t* target = nullptr;
  std::uint32_t count = 0;
  std::int32_t options = 0;
  RangeOperand a;
  RangeOperand b;

  std::int32_t Assignment() const { return (options >> 8) & 15; }
  std::int32_t Calculation() const { return (options >> 12) & 15; }
  bool Clamp() const { return (options & kClampToConstants) != 0; }
  bool Real() const { return (options & kRealNumbers) != 0; }
};

// Finds what the run needs from the command and its pointers; false,
// having changed nothing, when the plain command must run: a command that
// is not of the form's shape (only a hand-made or changed one can be), a
// slot that is gone, a list that no longer holds every target, or a value
// watch that may log a write.
[[gnu::always_inline]] inline bool PrepareRun(const EventCommand& command, RangeRun& run) {
  const CompactList<CachedPointer>& pointers = command.pointers;
  if (pointers.size() < kRangePointerCount || command.args.size() <= 5) return false;
  run.options = command.args[4];
  if ((run.options & (kRange | kAnyIndirect)) != kRange || run.Assignment() >= kWritingAssignments ||
      command.args[1] == kDatabaseCellTarget || WatchMayLogWrite()) {
    return false;
  }
  // A negative extent counts as 0: one target.
  const std::int32_t extent = command.args[5] > 0 ? command.args[5] : 0;
  run.count = static_cast<std::uint32_t>(extent) + 1;
  const CachedPointer* const cached = pointers.data();
  const CachedPointer& first = cached[kRangeFirstTargetPointer];
  run.target = first.kind == CachedPointer::Kind::kSlot ? first.slot.GetRun(run.count) : nullptr;
  return run.target != nullptr && OperandOf(command, cached[1], run.a) &&
         OperandOf(command, cached[2], run.b);
}

}  // namespace

[[gnu::hot]] void RunRangeVariableOperation(EventInterpreter& interpreter, const EventCommand& command) {
  RangeRun run;
  if (!PrepareRun(command, run)) {
    RunVariableOperationPlain(interpreter);
    return;
  }
  g_EventPagesDirty = 1;
  const std::int32_t assignment = run.Assignment();
  const std::int32_t calculation = run.Calculation();
  const bool clamp = run.Clamp();
  if (!run.Real() && calculation != kRandomCalculation && !run.a.IsAmong(run.target, run.count) &&
      !run.b.IsAmong(run.target, run.count)) {
    // v is the same for every target: calculated once.
    const std::int32_t a = run.a.Read();
    const std::int32_t b = run.b.Read();
    const std::int32_t v = narrow_variable_operation::CalculateCommonFirst(calculation, a, b);
    for (std::uint32_t pass = 0; pass < run.count; ++pass) {
      std::int32_t& target = run.target[pass];
      target = narrow_variable_operation::IntegerResult(clamp, assignment, target, v, a, b);
    }
  } else {
    // As the plain passes: for every target the operands read again, v
    // calculated (a random one drawn), combined with the target, stored.
    for (std::uint32_t pass = 0; pass < run.count; ++pass) {
      std::int32_t& target = run.target[pass];
      target = narrow_variable_operation::OperationResult(run.Real(), clamp, assignment, calculation, target,
                                                          run.a.Read(), run.b.Read());
    }
  }
  // As the plain command's last write, to a variable, leaves it.
  g_VariableStore.oneShotMapNumber = -1;
}
