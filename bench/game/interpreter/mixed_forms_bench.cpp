// Frames of the mixed loop (mixed_forms.h) through the interpreter: one
// iteration runs the endless loop until the frame's budget of 500,000
// commands is spent (the goal is at most 5 ms). The argument is the form
// group the body is drawn from (5: all groups).
//   MixedPlain: the plain forms, as map events run them.
//   MixedPrecompiled: the same list as a common event's after the
//     common-event pre-compiler.
// Reports commands per second as items per second; MixedSwitchReference
// (mixed_switch_reference_bench.cpp) runs the same bodies.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/game/interpreter/mixed_forms.h"
#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/data/commands/event_command.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/precompile/common_event_precompiler.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/system_state.h"

namespace {

using namespace mixed_forms;

CommandList ListOf(const std::vector<FormCommand>& commands) {
  CommandList list;
  for (const FormCommand& form : commands) {
    EventCommand command;
    command.args = {form.code};
    for (const std::int32_t arg : form.args) command.args.push_back(arg);
    command.indent = form.indentOffset;
    if (form.label >= 0) command.strings = {LabelText(form.label)};
    list.push_back(std::move(command));
  }
  return list;
}

void PrepareStore() {
  g_VariableStore.intVarSets[0].assign(kVariableCount, 0);
  for (std::int32_t i = 0; i < 8; ++i)
    g_VariableStore.intVarSets[0][static_cast<std::size_t>(8 + i)] = kFixedValues[i];
  g_VariableStore.systemState = &g_SystemState;
  if (g_VariableDatabase.types.empty()) {
    g_VariableDatabase.types.resize(1);
    g_VariableDatabase.typeInfos.resize(1);
  }
  // One numeric item.
  g_VariableDatabase.types[0].itemCodes = {kDbItemCodeStep};
  g_VariableDatabase.DbSetDataCount(0, kDbDataCount);
  for (std::int32_t d = 0; d < kDbDataCount; ++d) g_VariableDatabase.DbSetInt(0, d, 0, d + 1);
}

void RunMixedFrames(benchmark::State& state, bool precompiled) {
  const auto group = static_cast<Group>(state.range(0));
  g_RunState.SceneState = 1;
  PrepareStore();
  CommandList commands = ListOf(MixedLoop(group, kFormsPerBody));
  if (precompiled) PrecompileCommandList(commands, 0, false);
  EventInterpreter interpreter;
  for (auto _ : state) {
    interpreter.StartInterpreter(&commands, -1, 0);
    g_RunState.g_CommandsThisFrame = 0;
    interpreter.ExecuteCommands();
    if (g_RunState.g_CommandsThisFrame < kMaxCommandsPerFrame) state.SkipWithError("the loop ended early");
  }
  if (g_VariableStore.GetVar(V(0)) == 0 && g_VariableStore.GetVar(V(4)) == 0)
    state.SkipWithError("no variable written");
  state.SetLabel(kGroupNames[group]);
  state.SetItemsProcessed(state.iterations() * kMaxCommandsPerFrame);
}

void MixedPlain(benchmark::State& state) { RunMixedFrames(state, false); }
void MixedPrecompiled(benchmark::State& state) { RunMixedFrames(state, true); }

BENCHMARK(MixedPlain)->DenseRange(kOperands, kAllGroups)->Unit(benchmark::kMillisecond);
BENCHMARK(MixedPrecompiled)->DenseRange(kOperands, kAllGroups)->Unit(benchmark::kMillisecond);

}  // namespace
