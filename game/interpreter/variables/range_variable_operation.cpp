#include "game/interpreter/variables/range_variable_operation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/variables/relative_variables.h"
#include "game/interpreter/variables/variable_arithmetic.h"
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
};

// Finds what the run needs from the command and its pointers; false,
// having changed nothing, when the plain command must run: a command whose
// option word `fits` refuses or that is not of the form's shape (only a
// hand-made one can be), a slot that is gone, a list that no longer holds
// every target, or a value watch that may log a write.
template <typename Fits>
[[gnu::always_inline]] inline bool PrepareRun(const EventCommand& command, RangeRun& run, Fits fits) {
  const CompactList<CachedPointer>& pointers = command.pointers;
  if (pointers.size() < kRangePointerCount || command.args.size() <= 5) return false;
  run.options = command.args[4];
  if (!fits(run.options) || command.args[1] == kDatabaseCellTarget ||
      (g_DebugWindowOpen != 0 && !g_WatchedVariables.empty())) {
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

// The passes as the plain ones: for every target the operands read again,
// v calculated (a random one drawn), combined with the target, clamped
// unless it is an angle, stored.
template <bool kRealNumbers>
void RunPasses(const RangeRun& run) {
  const std::int32_t assignment = run.Assignment();
  const std::int32_t calculation = run.Calculation();
  for (std::uint32_t pass = 0; pass < run.count; ++pass) {
    std::int32_t& target = run.target[pass];
    const std::int32_t a = run.a.Read();
    const std::int32_t b = run.b.Read();
    const std::optional<std::int32_t> result =
        kRealNumbers ? AssignReal(assignment, target, CalculateReal(calculation, a, b), a, b)
                     : AssignInteger(assignment, target, CalculateInteger(calculation, a, b), a, b);
    if (result)
      target = assignment == kAngleAssignment ? *result : ClampToConstantRange(run.Clamp(), *result);
  }
}

// Every run the pre-compiler takes.
void RunAnyRange(EventInterpreter& interpreter, const EventCommand& command) {
  RangeRun run;
  const auto fits = [](std::int32_t options) {
    return (options & (kRange | kAnyIndirect)) == kRange && ((options >> 8) & 15) < kWritingAssignments;
  };
  if (!PrepareRun(command, run, fits)) {
    RunVariableOperationPlain(interpreter);
    return;
  }
  g_EventPagesDirty = 1;
  if ((run.options & kRealNumbers) != 0) {
    RunPasses<true>(run);
  } else {
    RunPasses<false>(run);
  }
  // As the plain command's last write, to a variable, leaves it.
  g_VariableStore.oneShotMapNumber = -1;
}

// CalculateInteger of a calculation known here, made inline so that only
// its own case is left.
template <std::int32_t kCalculation>
[[gnu::flatten]] inline std::int32_t CalculateAs(std::int32_t a, std::int32_t b) {
  return CalculateInteger(kCalculation, a, b);
}

// An integer run of assignment kAssignment and calculation kCalculation
// (0-5) whose v is the same for every target: no operand among the
// targets. v is calculated once; an assignment that does not read the
// target (=, abs, angle, sine, cosine) stores one value everywhere. Any
// other run takes RunAnyRange.
template <std::int32_t kAssignment, std::int32_t kCalculation>
void RunSameValueRange(EventInterpreter& interpreter, const EventCommand& command) {
  constexpr std::int32_t kShape = kRange | kAssignment << 8 | kCalculation << 12;
  constexpr std::int32_t kShapeBits = kRange | kAnyIndirect | kRealNumbers | 0xFF00;
  RangeRun run;
  const auto fits = [](std::int32_t options) { return (options & kShapeBits) == kShape; };
  if (!PrepareRun(command, run, fits) || run.a.IsAmong(run.target, run.count) ||
      run.b.IsAmong(run.target, run.count)) {
    RunAnyRange(interpreter, command);
    return;
  }
  g_EventPagesDirty = 1;
  const std::int32_t a = run.a.Read();
  const std::int32_t b = run.b.Read();
  const std::int32_t v = CalculateAs<kCalculation>(a, b);
  const bool clamp = run.Clamp();
  if constexpr (kAssignment == 0 || kAssignment >= 8) {
    const std::int32_t result = *AssignInteger(kAssignment, 0, v, a, b);
    const std::int32_t stored =
        kAssignment == kAngleAssignment ? result : ClampToConstantRange(clamp, result);
    for (std::uint32_t pass = 0; pass < run.count; ++pass) run.target[pass] = stored;
  } else {
    for (std::uint32_t pass = 0; pass < run.count; ++pass) {
      std::int32_t& target = run.target[pass];
      target = ClampToConstantRange(clamp, *AssignInteger(kAssignment, target, v, a, b));
    }
  }
  g_VariableStore.oneShotMapNumber = -1;
}

using Runner = void (*)(EventInterpreter&, const EventCommand&);

// The calculations of RunSameValueRange: all but the random one and those
// without meaning.
constexpr std::int32_t kSameValueCalculations = kRandomCalculation;

template <std::size_t... kShapes>
constexpr std::array<Runner, 1 + sizeof...(kShapes)> MakeRunners(std::index_sequence<kShapes...>) {
  return {&RunAnyRange, &RunSameValueRange<static_cast<std::int32_t>(kShapes / kSameValueCalculations),
                                           static_cast<std::int32_t>(kShapes % kSameValueCalculations)>...};
}

// RunAnyRange, then RunSameValueRange by assignment and calculation.
constexpr auto kRunners =
    MakeRunners(std::make_index_sequence<kWritingAssignments * kSameValueCalculations>());

}  // namespace

std::int32_t RangeFormRunner(std::int32_t options, bool operandsAmongTargets) {
  const std::int32_t assignment = (options >> 8) & 15;
  const std::int32_t calculation = (options >> 12) & 15;
  if ((options & kRealNumbers) != 0 || operandsAmongTargets || calculation >= kSameValueCalculations ||
      assignment >= kWritingAssignments) {
    return 0;
  }
  return 1 + assignment * kSameValueCalculations + calculation;
}

void RunRangeVariableOperation(EventInterpreter& interpreter, const EventCommand& command) {
  const auto runner = command.cache.empty() ? 0u : static_cast<std::uint32_t>(command.cache[0]);
  kRunners[runner < kRunners.size() ? runner : 0](interpreter, command);
}
