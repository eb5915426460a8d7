// Commands per second through the dispatcher: an endless loop of two
// variable additions run until the frame's budget of 500,000 commands is
// spent (one iteration = one such frame; the goal is at most 5 ms).
//   PlainVariableLoop: the plain forms, as map events run them.
//   PrecompiledVariableLoop: the same loop as a common event's list after
//     the common-event pre-compiler (inline additions and loop end).
// Both report commands per second as items per second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/data/commands/event_command.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/precompile/common_event_precompiler.h"
#include "game/shell/state/run_state.h"

namespace {

constexpr std::int32_t kFirstVariable = 2000000;
constexpr std::int32_t kSecondVariable = 2000001;
// Options of a variable operation "+= constant + constant": as a map event
// has it, and as a common event's pre-compiler takes it (no option flags).
constexpr std::int32_t kAddConstants = 0x10C;
constexpr std::int32_t kAdd = 0x100;

EventCommand Make(std::int32_t code, std::vector<std::int32_t> args, std::int8_t indent) {
  EventCommand command;
  command.args = {code};
  command.args.insert(command.args.end(), args.begin(), args.end());
  command.indent = indent;
  return command;
}

EventCommand Add(std::int32_t variable, bool precompiled) {
  return Make(CmdVariableOperation, {variable, 1, 0, precompiled ? kAdd : kAddConstants}, 1);
}

CommandList EndlessLoop(bool precompiled) {
  CommandList list{Make(CmdLoopStart, {}, 0), Add(kFirstVariable, precompiled), Add(kSecondVariable, precompiled),
                   Make(CmdLoopEnd, {}, 0), Make(CmdEndOfList, {}, 0)};
  if (precompiled) PrecompileCommandList(list, 0, false);
  return list;
}

void RunBudgetFrames(benchmark::State& state, bool precompiled) {
  g_RunState.SceneState = 1;
  g_VariableStore.intVarSets[0].assign(10, 0);
  const CommandList commands = EndlessLoop(precompiled);
  if (precompiled && commands[1].code() != FastVariableOperationCode(1, 0)) {
    state.SkipWithError("the additions were not pre-compiled");
    return;
  }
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
