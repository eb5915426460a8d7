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
#include "game/interpreter/event_interpreter.h"

namespace {

using namespace mixed_forms;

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

constexpr std::int64_t kLimit = 2000000000;
std::int32_t Clamp(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp(value, -kLimit, kLimit));
}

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

std::int32_t Draw(Store& store, std::int32_t a, std::int32_t b) {
  store.random = static_cast<std::uint32_t>(std::uint64_t{store.random} * 48271 % 2147483647);
  const std::int64_t low = std::min(a, b);
  const auto span = static_cast<std::uint64_t>(std::llabs(std::int64_t{a} - b)) + 1;
  return static_cast<std::int32_t>(low + static_cast<std::int64_t>(store.random % span));
}

std::int32_t Calculate(Store& store, std::int32_t op, std::int32_t a, std::int32_t b) {
  switch (op) {
    case 0:
      return Clamp(std::int64_t{a} + b);
    case 1:
      return Clamp(std::int64_t{a} - b);
    case 2:
      return Clamp(std::int64_t{a} * b);
    case 3:
      return static_cast<std::int32_t>(std::int64_t{a} / (b == 0 ? 1 : b));
    case 4:
      return static_cast<std::int32_t>(std::int64_t{a} % (b == 0 ? 1 : b));
    case 5:
      return a & b;
    case 6:
      return Draw(store, a, b);
    default:
      return 0;
  }
}

std::int32_t Assign(std::int32_t op, std::int32_t self, std::int32_t x, std::int32_t a, std::int32_t b) {
  constexpr double kTenth = 3.1415926535 / 1800.0;
  switch (op) {
    case 0:
      return x;
    case 1:
      return Clamp(std::int64_t{self} + x);
    case 2:
      return Clamp(std::int64_t{self} - x);
    case 3:
      return Clamp(std::int64_t{self} * x);
    case 4:
      return static_cast<std::int32_t>(std::int64_t{self} / (x == 0 ? 1 : x));
    case 5:
      return static_cast<std::int32_t>(std::int64_t{self} % (x == 0 ? 1 : x));
    case 6:
      return std::max(self, x);
    case 7:
      return std::min(self, x);
    case 8:
      return static_cast<std::int32_t>(std::llabs(x));
    case 9:
      return (static_cast<std::int32_t>(std::atan2(double(b), double(a)) / kTenth) + 3600) % 3600;
    case 10:
      return static_cast<std::int32_t>(std::sin(x * kTenth) * 1000.0);
    case 11:
      return static_cast<std::int32_t>(std::cos(x * kTenth) * 1000.0);
    default:
      return self;
  }
}

// Real-number mode: the calculation in doubles, the fraction kept until the
// store.
double CalculateReal(std::int32_t op, std::int32_t a, std::int32_t b) {
  switch (op) {
    case 0:
      return double(a) + b;
    case 1:
      return double(a) - b;
    case 2: {
      const std::int32_t product = Clamp(std::int64_t{a} * b);
      return product == kLimit || product == -kLimit ? product : double(a) * b;
    }
    case 3:
      return double(a) / (b == 0 ? 1 : b);
    case 4:
      return double(std::int64_t{a} % (b == 0 ? 1 : b));
    case 5:
      return a & b;
    default:
      return 0.0;
  }
}

std::int32_t AssignReal(std::int32_t op, std::int32_t self, double t, std::int32_t a, std::int32_t b) {
  const auto cut = [](double value) { return Clamp(static_cast<std::int64_t>(value)); };
  switch (op) {
    case 0:
      return cut(t);
    case 1:
      return cut(self + t);
    case 2:
      return cut(self - t);
    case 3: {
      const std::int32_t product = Clamp(std::int64_t{self} * static_cast<std::int64_t>(t));
      return product == kLimit || product == -kLimit ? product : cut(self * t);
    }
    case 4:
      return cut(self / (t == 0.0 ? 1.0 : t));
    default:
      return Assign(op, self, cut(t), a, b);
  }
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
                             : Assign(assignment, *slot, Calculate(store, calculation, a, b), a, b);
  const bool clamp = (options & kClamp) != 0 && assignment != 9;
  *slot = clamp ? std::clamp(result, -999999, 999999) : result;
}

bool Compare(std::int32_t op, std::int32_t left, std::int32_t right) {
  switch (op) {
    case 0:
      return left > right;
    case 1:
      return left >= right;
    case 2:
      return left == right;
    case 3:
      return left <= right;
    case 4:
      return left < right;
    case 5:
      return left != right;
    case 6:
      return (left & right) == right;
    default:
      return false;
  }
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

struct Frame {
  explicit Frame(const std::vector<Record>& commands) : list(commands) {}

  const std::vector<Record>& list;
  std::int32_t line = -1;
  std::int32_t branch[256] = {};
  std::vector<std::int32_t> loopIndents;
  std::vector<std::int32_t> loopCounts;
  std::vector<std::pair<std::int32_t, std::int32_t>> jumps;

  void Push(std::int32_t indent, std::int32_t count) {
    loopIndents.push_back(indent);
    loopCounts.push_back(count);
  }
  void Pop() {
    if (loopIndents.empty()) return;
    loopIndents.pop_back();
    loopCounts.pop_back();
  }
  void MoveBack(std::int32_t indent) {
    do {
      --line;
    } while (line > 0 && list[static_cast<std::size_t>(line)].indent != indent);
  }
  // A jump's label line, searched for in the list on the jump's first run
  // and kept for the rest of the frame.
  void Jump(std::int32_t label) {
    for (const auto& [from, to] : jumps) {
      if (from == line) {
        line = to;
        return;
      }
    }
    for (std::size_t at = 0; at < list.size(); ++at) {
      if (list[at].code == CmdLabel && list[at].label == label) {
        jumps.emplace_back(line, static_cast<std::int32_t>(at));
        line = static_cast<std::int32_t>(at);
        return;
      }
    }
  }
  void SkipToLoopEnd() {
    if (loopIndents.empty()) return;
    for (auto at = static_cast<std::size_t>(line) + 1; at < list.size(); ++at) {
      if (list[at].code == CmdLoopEnd && list[at].indent == loopIndents.back()) {
        line = static_cast<std::int32_t>(at);
        Pop();
        return;
      }
    }
  }
};

void RunFrame(const std::vector<Record>& list, Store& store) {
  Frame f(list);
  std::int32_t commands = 0;
  for (;;) {
    if (commands >= kMaxCommandsPerFrame) return;
    ++f.line;
    if (f.line < 0 || static_cast<std::size_t>(f.line) >= list.size()) return;
    const Record& r = list[static_cast<std::size_t>(f.line)];
    std::int32_t& result = f.branch[static_cast<std::uint8_t>(r.indent)];
    switch (r.code) {
      case CmdVariableOperation:
        VariableOperation(store, r);
        break;
      case CmdConditionNumber:
        result = ConditionResult(store, r);
        break;
      case CmdCaseLabel:
        if (result == r.args[0]) {
          result = -100;
        } else {
          while (f.line + 1 < static_cast<std::int32_t>(list.size()) - 1 &&
                 list[static_cast<std::size_t>(f.line + 1)].indent != r.indent) {
            ++f.line;
          }
        }
        break;
      case CmdBranchEnd:
        result = -100;
        break;
      case CmdLoopStart:
        f.Push(r.indent, 2000000000);
        break;
      case CmdLoopCount: {
        const std::int32_t count = Read(store, r.args[0]);
        f.Push(r.indent, std::max(count, std::numeric_limits<std::int32_t>::min() + 1) - 1);
        if (Read(store, r.args[0]) <= 0) f.SkipToLoopEnd();
        break;
      }
      case CmdLoopEnd:
        if (f.loopCounts.empty()) break;
        if (f.loopCounts.back() <= 0) {
          f.Pop();
        } else {
          --f.loopCounts.back();
          f.MoveBack(r.indent);
        }
        break;
      case CmdLoopBreak:
        f.SkipToLoopEnd();
        break;
      case CmdLoopContinue:
        if (f.loopCounts.empty() || f.loopCounts.back() > 0) {
          if (!f.loopIndents.empty()) {
            --f.loopCounts.back();
            f.MoveBack(f.loopIndents.back());
          }
        } else {
          f.SkipToLoopEnd();
        }
        break;
      case CmdJumpToLabel:
        f.Jump(r.label);
        break;
      case CmdEndOfList:
        return;
      default:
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
