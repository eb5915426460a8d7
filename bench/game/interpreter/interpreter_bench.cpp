// Commands per second through the interpreter's frame step:
//   ContinuingCommands: a list of commands that go on within the step (here
//     comments), run in one frame: the dispatcher's loop with its budget
//     check, as conditions, loops and variable operations will use it.
//   ReturningCommands: a list of commands that end the step's pass (here
//     waits of 0), each followed by the step's full round of wait checks.
// Both report commands per second as items per second.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/data/commands/command_codes.h"
#include "game/data/commands/event_command.h"
#include "game/interpreter/event_interpreter.h"
#include "game/shell/state/run_state.h"

namespace {

CommandList ListOf(std::int64_t count, std::int32_t code, std::int32_t argument) {
  EventCommand command;
  command.args = {code, argument};
  CommandList list(static_cast<std::size_t>(count), command);
  list.back().args = {CmdEndOfList};
  return list;
}

void RunList(benchmark::State& state, std::int32_t code) {
  const std::int64_t count = state.range(0);
  const CommandList commands = ListOf(count, code, 0);
  g_RunState.SceneState = 1;
  EventInterpreter interpreter;
  for (auto _ : state) {
    interpreter.StartInterpreter(&commands, -1, 0);
    g_RunState.g_CommandsThisFrame = 0;
    interpreter.RunInterpreter();
    if (interpreter.IsInterpreterRunning()) state.SkipWithError("the list did not end in one frame");
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void ContinuingCommands(benchmark::State& state) { RunList(state, CmdComment); }
void ReturningCommands(benchmark::State& state) { RunList(state, CmdWait); }

BENCHMARK(ContinuingCommands)->Arg(1000)->Arg(100000);
BENCHMARK(ReturningCommands)->Arg(1000)->Arg(100000);

}  // namespace
