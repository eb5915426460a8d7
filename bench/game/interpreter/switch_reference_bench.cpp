// The reference the interpreter's speed is held against: the same endless
// loop of two variable additions as PlainVariableLoop, run by a plain C++
// switch over a flat array of commands that does the same work per command
// (the budget check, the option word's decoding, the variable IDs' range
// test and decoding with bounds checks, the 64-bit additions with the
// clamp, the loop end's search back for its start) and nothing else.
// Reports commands per second as items per second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/data/commands/command_codes.h"
#include "game/interpreter/event_interpreter.h"

namespace {

struct FlatCommand {
  std::int32_t code = 0;
  std::int8_t indent = 0;
  std::int32_t args[4] = {};
};

constexpr std::int64_t kLimit = 2000000000;
constexpr std::int32_t kFirstIntVar = 2000000;
constexpr std::int32_t kAfterIntVars = 3000000;

std::int32_t Clamp(std::int64_t value) { return static_cast<std::int32_t>(std::clamp(value, -kLimit, kLimit)); }

// An integer set's slot by ID, or null.
std::int32_t* IntVarSlot(std::vector<std::vector<std::int32_t>>& sets, std::int32_t id) {
  if (id < kFirstIntVar || id >= kAfterIntVars) return nullptr;
  const auto set = static_cast<std::size_t>((id - kFirstIntVar) / 100000);
  const auto index = static_cast<std::size_t>(id % 100000);
  if (set >= sets.size() || index >= sets[set].size()) return nullptr;
  return &sets[set][index];
}

std::int32_t Operand(std::vector<std::vector<std::int32_t>>& sets, std::int32_t value, bool constant) {
  if (constant || value < 1000000) return value;
  const std::int32_t* slot = IntVarSlot(sets, value);
  return slot != nullptr ? *slot : 0;
}

void RunVariableOperation(std::vector<std::vector<std::int32_t>>& sets, const FlatCommand& command) {
  const std::int32_t options = command.args[3];
  const std::int32_t assignment = (options >> 8) & 15;
  const std::int32_t calculation = (options >> 12) & 15;
  const std::int64_t a = Operand(sets, command.args[1], (options & 4) != 0);
  const std::int64_t b = Operand(sets, command.args[2], (options & 8) != 0);
  std::int32_t* target = IntVarSlot(sets, command.args[0]);
  if (target == nullptr) return;
  const std::int32_t x = Clamp(calculation == 0 ? a + b : calculation == 1 ? a - b : a * b);
  const std::int64_t self = *target;
  switch (assignment) {
    case 0:
      *target = x;
      break;
    case 1:
      *target = Clamp(self + x);
      break;
    case 2:
      *target = Clamp(self - x);
      break;
    default:
      *target = Clamp(self * x);
      break;
  }
}

// One frame: commands from line 0 until the budget is spent or the list ends.
void RunFrame(const std::vector<FlatCommand>& list, std::vector<std::vector<std::int32_t>>& sets) {
  std::int32_t commands = 0;
  std::int32_t line = -1;
  std::vector<std::int32_t> passesLeft;
  for (;;) {
    if (commands >= kMaxCommandsPerFrame) return;
    ++line;
    if (line < 0 || static_cast<std::size_t>(line) >= list.size()) return;
    const FlatCommand& command = list[static_cast<std::size_t>(line)];
    switch (command.code) {
      case CmdLoopStart:
        passesLeft.push_back(2000000000);
        break;
      case CmdVariableOperation:
        RunVariableOperation(sets, command);
        break;
      case CmdLoopEnd:
        if (passesLeft.empty()) break;
        if (passesLeft.back() <= 0) {
          passesLeft.pop_back();
          break;
        }
        --passesLeft.back();
        do {
          --line;
        } while (line > 0 && list[static_cast<std::size_t>(line)].indent != command.indent);
        break;
      case CmdEndOfList:
        return;
      default:
        break;
    }
    ++commands;
  }
}

void SwitchReferenceLoop(benchmark::State& state) {
  constexpr std::int32_t kAddConstants = 0x10C;
  const std::vector<FlatCommand> list{{CmdLoopStart, 0, {}},
                                      {CmdVariableOperation, 1, {2000000, 1, 0, kAddConstants}},
                                      {CmdVariableOperation, 1, {2000001, 1, 0, kAddConstants}},
                                      {CmdLoopEnd, 0, {}},
                                      {CmdEndOfList, 0, {}}};
  std::vector<std::vector<std::int32_t>> sets(10);
  sets[0].assign(10, 0);
  for (auto _ : state) {
    RunFrame(list, sets);
    benchmark::DoNotOptimize(sets[0].data());
    benchmark::ClobberMemory();
  }
  if (sets[0][0] == 0) state.SkipWithError("the loop did not run");
  state.SetItemsProcessed(state.iterations() * kMaxCommandsPerFrame);
}

BENCHMARK(SwitchReferenceLoop)->Unit(benchmark::kMillisecond);

}  // namespace
