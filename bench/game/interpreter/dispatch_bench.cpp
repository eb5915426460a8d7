// Commands per second through the dispatcher: an endless loop of two
// variable additions run until the frame's budget of 500,000 commands is
// spent (one iteration = one such frame; the goal is at most 5 ms).
//   PlainVariableLoop: the plain forms, as map events run them.
//   PrecompiledVariableLoop: the pre-compiled forms of common events (the
//     fast variable operation and the endless loop's end), made by hand.
// Both report commands per second as items per second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_codes.h"
#include "game/interpreter/event_command.h"
#include "game/interpreter/event_interpreter.h"
#include "game/shell/state/run_state.h"

namespace {

constexpr std::int32_t kFirstVariable = 2000000;
constexpr std::int32_t kSecondVariable = 2000001;
// Options of a variable operation "+= constant + constant".
constexpr std::int32_t kAddConstants = 0x10C;

EventCommand Make(std::int32_t code, std::vector<std::int32_t> args, std::int8_t indent) {
  EventCommand command;
  command.args = {code};
  command.args.insert(command.args.end(), args.begin(), args.end());
  command.indent = indent;
  return command;
}

EventCommand PlainAdd(std::int32_t variable) {
  return Make(CmdVariableOperation, {variable, 1, 0, kAddConstants}, 1);
}

EventCommand FastAdd(std::int32_t variable) {
  EventCommand command = Make(FastVariableOperationCode(1, 0), {variable, 1, 0, kAddConstants}, 1);
  command.cache = {2, 1, 0};
  command.pointers = {CachedPointer::Slot(g_VariableStore.GetVarPointer(variable, -1)),
                      CachedPointer::Argument(2), CachedPointer::Argument(3)};
  return command;
}

CommandList EndlessLoop(bool precompiled) {
  EventCommand loopEnd = Make(CmdLoopEnd, {}, 0);
  if (precompiled) {
    loopEnd.args[0] = CmdFastLoopEnd;
    loopEnd.cache = {0};
  }
  return {Make(CmdLoopStart, {}, 0), precompiled ? FastAdd(kFirstVariable) : PlainAdd(kFirstVariable),
          precompiled ? FastAdd(kSecondVariable) : PlainAdd(kSecondVariable), loopEnd,
          Make(CmdEndOfList, {}, 0)};
}

void RunBudgetFrames(benchmark::State& state, bool precompiled) {
  g_RunState.SceneState = 1;
  g_VariableStore.intVarSets[0].assign(10, 0);
  const CommandList commands = EndlessLoop(precompiled);
  EventInterpreter interpreter;
  for (auto _ : state) {
    interpreter.StartInterpreter(&commands, -1, 0);
    g_RunState.g_CommandsThisFrame = 0;
    interpreter.ExecuteCommands();
  }
  if (g_VariableStore.GetVar(kFirstVariable) == 0) state.SkipWithError("the loop did not run");
  state.SetItemsProcessed(state.iterations() * kMaxCommandsPerFrame);
}

void PlainVariableLoop(benchmark::State& state) { RunBudgetFrames(state, false); }
void PrecompiledVariableLoop(benchmark::State& state) { RunBudgetFrames(state, true); }

BENCHMARK(PlainVariableLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(PrecompiledVariableLoop)->Unit(benchmark::kMillisecond);

}  // namespace
