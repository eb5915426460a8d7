// The reference the mixed loop's speed is held against: the bodies of
// MixedPlain (mixed_forms.h) run by a plain C++ switch over compact records
// that does the same work per command and nothing else: the budget check,
// the option word's decoding, each ID's range test and decoding with bounds
// checks (variables, system variables, database cells), the references
// followed, the passes of a range, the arithmetic with its clamps (in
// integers or real numbers), the comparisons and branch
// results, the loop stacks with their searches for a loop's start and end,
// and the search of the list for a jump's label (once per jump and frame,
// as the interpreter keeps a plain jump's way).
// Reports commands per second as items per second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "bench/game/interpreter/mixed_forms.h"
#include "bench/game/interpreter/switch_reference_arithmetic.h"
#include "bench/game/interpreter/switch_reference_flow.h"
#include "game/interpreter/event_interpreter.h"

namespace {

using namespace mixed_forms;
using namespace switch_reference;

struct Record {
  std::int32_t code = 0;
  std::int8_t indent = 0;
  std::int32_t label = -1;
  std::int32_t args[7] = {};
};

struct Store {
  std::vector<std::vector<std::int32_t>> sets;
  std::vector<std::int32_t> system = std::vector<std::int32_t>(200, 0);
  std::vector<std::vector<std::int32_t>> cells;  // [data][item] of type 0
  std::uint32_t random = 1;
};

std::int32_t* Slot(Store& store, std::int32_t id) {
  if (id >= 2000000 && id < 3000000) {
    const auto set = static_cast<std::size_t>((id - 2000000) / 100000);
    const auto index = static_cast<std::size_t>(id % 100000);
    if (set >= store.sets.size() || index >= store.sets[set].size()) return nullptr;
    return &store.sets[set][index];
  }
  if (id >= 9000000 && id < 9100000) {
    const auto index = static_cast<std::size_t>(id - 9000000);
    return index < store.system.size() ? &store.system[index] : nullptr;
  }
  if (id >= kDbCellForm && id < kDbCellForm + 100000000) {
    const std::int32_t cell = id - kDbCellForm;
    if (cell / 1000000 != 0) return nullptr;
    const auto data = static_cast<std::size_t>(cell % 1000000 / 100);
    const auto item = static_cast<std::size_t>(cell % 100);
    if (data >= store.cells.size() || item >= store.cells[data].size()) return nullptr;
    return &store.cells[data][item];
  }
  return nullptr;
}

std::int32_t Read(Store& store, std::int32_t id) {
  if (id < 1000000) return id;
  const std::int32_t* slot = Slot(store, id);
  return slot != nullptr ? *slot : 0;
}

void VariableOperation(Store& store, const Record& r, std::int32_t pass);

void VariableOperation(Store& store, const Record& r) {
  const std::int32_t extent = (r.args[3] & kRange) != 0 ? std::max(r.args[4], 0) : 0;
  for (std::int32_t pass = 0; pass <= extent; ++pass) VariableOperation(store, r, pass);
}

void VariableOperation(Store& store, const Record& r, std::int32_t pass) {
  const std::int32_t options = r.args[3];
  std::int32_t named = r.args[0];
  if (named == kDbCellForm) {
    named = kDbCellForm + Read(store, r.args[4]) * 1000000 + Read(store, r.args[5]) * 100 +
            Read(store, r.args[6]);
  } else {
    named += pass;
  }
  std::int32_t a = (options & kConstA) != 0 ? r.args[1] : Read(store, r.args[1]);
  std::int32_t b = (options & kConstB) != 0 ? r.args[2] : Read(store, r.args[2]);
  if ((options & kRefA) != 0) {
    if (a < 1000000) return;
    a = Read(store, a);
  }
  if ((options & kRefB) != 0) {
    if (b < 1000000) return;
    b = Read(store, b);
  }
  std::int32_t target = named;
  if ((options & kRefTarget) != 0) target = Read(store, named);
  std::int32_t* slot = Slot(store, target);
  if (slot == nullptr) return;
  const std::int32_t assignment = (options >> 8) & 15;
  const std::int32_t calculation = (options >> 12) & 15;
  const std::int32_t result =
      (options & kReal) != 0 ? AssignReal(assignment, *slot, CalculateReal(calculation, a, b), a, b)
                             : Assign(assignment, *slot, Calculate(store.random, calculation, a, b), a, b);
  const bool clamp = (options & kClamp) != 0 && assignment != 9;
  *slot = clamp ? std::clamp(result, -999999, 999999) : result;
}

std::int32_t ConditionResult(Store& store, const Record& r) {
  const std::int32_t tests = r.args[0] & 15;
  for (std::int32_t i = 0; i < tests && 3 + 3 * i < 7; ++i) {
    const std::int32_t left = Read(store, r.args[1 + 3 * i]);
    const std::int32_t word = r.args[3 + 3 * i];
    const std::int32_t right =
        (word & kRightIsConstant) != 0 ? r.args[2 + 3 * i] : Read(store, r.args[2 + 3 * i]);
    if (Compare(word & 15, left, right)) return i + 1;
  }
  return 0;
}

void RunFrame(const std::vector<Record>& list, Store& store) {
  FlowFrame<Record> f(list);
  std::int32_t commands = 0;
  for (;;) {
    if (commands >= kMaxCommandsPerFrame) return;
    ++f.line;
    if (f.line < 0 || static_cast<std::size_t>(f.line) >= list.size()) return;
    const Record& r = list[static_cast<std::size_t>(f.line)];
    switch (r.code) {
      case CmdVariableOperation:
        VariableOperation(store, r);
        break;
      case CmdConditionNumber:
        f.ResultOf(r) = ConditionResult(store, r);
        break;
      case CmdJumpToLabel:
        f.Jump([&](const Record& line) { return line.label == r.label; });
        break;
      case CmdEndOfList:
        return;
      default:
        f.RunFlowCommand(r, r.args[0], [&] { return Read(store, r.args[0]); });
        break;
    }
    ++commands;
  }
}

void MixedSwitchReference(benchmark::State& state) {
  const auto group = static_cast<Group>(state.range(0));
  std::vector<Record> list;
  for (const FormCommand& form : MixedLoop(group, kFormsPerBody)) {
    Record record{form.code, form.indentOffset, form.label, {}};
    std::copy_n(form.args.begin(), std::min<std::size_t>(form.args.size(), 7), record.args);
    list.push_back(record);
  }
  Store store;
  store.sets.resize(10);
  store.sets[0].assign(kVariableCount, 0);
  std::copy(std::begin(kFixedValues), std::end(kFixedValues), store.sets[0].begin() + 8);
  store.cells.assign(kDbDataCount, std::vector<std::int32_t>(1, 0));
  for (std::int32_t d = 0; d < kDbDataCount; ++d) store.cells[static_cast<std::size_t>(d)][0] = d + 1;
  for (auto _ : state) {
    RunFrame(list, store);
    benchmark::DoNotOptimize(store.sets[0].data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kGroupNames[group]);
  state.SetItemsProcessed(state.iterations() * kMaxCommandsPerFrame);
}

BENCHMARK(MixedSwitchReference)->DenseRange(kOperands, kAllGroups)->Unit(benchmark::kMillisecond);

}  // namespace
