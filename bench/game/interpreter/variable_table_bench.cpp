// Frames of the variable table's rows (variable_table.h) through the
// interpreter, each row beside its switch reference
// (variable_table_reference.cpp) in the same run: one iteration runs the
// row's endless loop until the frame's budget of 500,000 commands is spent.
//   VariableTableSwitch/N: row N through the switch reference;
//   VariableTablePlain/N: row N in the plain forms, as map events run them;
//   VariableTablePrecompiled/N: row N as a common event's list after the
//     common-event pre-compiler (only the rows it makes forms of).
// The last two N are the mixed loop of rows drawn from the table and the
// body of the commonest shapes (variable_table.h).
// The interpreter runs map event 3 of map 2 in common event 0, so both
// this event's and this common event's self variables are its own. Before
// measuring, a short frame's outcome is compared with the switch
// reference's, so both are known to do the same work (the pre-compiled
// forms give the plain command's results, clamps included). Reports
// commands per second as items per second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/game/interpreter/variable_table.h"
#include "bench/game/interpreter/variable_table_reference.h"
#include "game/data/commands/event_command.h"
#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/precompile/common_event_precompiler.h"
#include "game/scene/current_map.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/system_state.h"

namespace variable_table {

namespace {

// Codes from here up are pre-compiled forms.
constexpr std::int32_t kFirstPrecompiledCode = 100000;
// A short frame: every row's values stay far from the limits in it.
constexpr std::int32_t kCheckedCommands = 1000;

CommandList CommandsOf(const std::vector<Line>& lines) {
  CommandList list;
  for (const Line& line : lines) {
    EventCommand command;
    command.args = {line.code};
    command.args.insert(command.args.end(), line.args.begin(), line.args.end());
    command.indent = line.indent;
    list.push_back(std::move(command));
  }
  return list;
}

// Every slot the rows use, holding its start value.
void PutStartValues() {
  VariableStore& store = g_VariableStore;
  store.systemState = &g_SystemState;
  g_CurrentMap.mapId = kMap;
  store.intVarSets.assign(10, {});
  for (std::int32_t i = 0; i < kNormalCount; ++i) store.intVarSets[0].push_back(StartValue(i));
  for (std::int32_t i = 0; i < 4; ++i) {
    store.intVarSets[0][static_cast<std::size_t>(kHoldsSource + i)] = V(kIndirectSource + i);
    store.intVarSets[0][static_cast<std::size_t>(kHoldsTarget + i)] = V(i);
  }
  for (std::int32_t set = 1; set <= kSpareSets; ++set) {
    for (std::int32_t i = 0; i < kSpareCount; ++i) {
      store.intVarSets[static_cast<std::size_t>(set)].push_back(StartValue(i));
    }
  }
  store.mapSelfVars.clear();
  for (const std::int32_t event : {kEvent, kOtherEvent}) {
    for (std::int32_t slot = 0; slot < 10; ++slot) {
      store.oneShotMapNumber = kMap;
      store.SetVar(EventSelf(event, slot), StartValue(slot));
    }
  }
  store.commonSelfInts.assign(kCommonEvents, std::vector<std::int32_t>(kCommonSelfIntSlots));
  for (auto& ints : store.commonSelfInts) {
    for (std::int32_t slot = 0; slot < 100; ++slot) ints[static_cast<std::size_t>(slot)] = StartValue(slot);
  }
  store.commonSelfStrings.assign(kCommonEvents, std::vector<std::string>(kCommonSelfStringSlots));
  store.stringVars.clear();
  for (std::int32_t i = 0; i < kStringCount; ++i) store.stringVars.push_back(StartText(i));
  for (std::int32_t i = 0; i < 4; ++i) {
    for (const std::int32_t number : {kSystemTargets[i], kSystemSources[i]}) {
      store.SetSystemVariable(number, StartValue(number));
    }
  }
  if (g_VariableDatabase.types.empty()) {
    g_VariableDatabase.types.resize(1);
    g_VariableDatabase.typeInfos.resize(1);
  }
  g_VariableDatabase.types[0].itemCodes = {kDbItemCodeStep};
  g_VariableDatabase.DbSetDataCount(0, kCells);
  for (std::int32_t d = 0; d < kCells; ++d) g_VariableDatabase.DbSetInt(0, d, 0, StartValue(d));
  store.oneShotMapNumber = -1;
}

// The slots in the reference's order.
Outcome OutcomeOfStore() {
  VariableStore& store = g_VariableStore;
  Outcome outcome;
  for (const auto& set : store.intVarSets) outcome.numbers.insert(outcome.numbers.end(), set.begin(), set.end());
  for (const std::int32_t event : {kEvent, kOtherEvent}) {
    for (std::int32_t slot = 0; slot < 10; ++slot) {
      store.oneShotMapNumber = kMap;
      outcome.numbers.push_back(store.GetVar(EventSelf(event, slot)));
    }
  }
  for (const auto& ints : store.commonSelfInts) {
    for (std::int32_t slot = 0; slot < 100; ++slot) {
      if (slot < 5 || slot > 9) outcome.numbers.push_back(ints[static_cast<std::size_t>(slot)]);
    }
  }
  for (std::int32_t i = 0; i < 4; ++i) {
    outcome.numbers.push_back(store.GetSystemVariable(kSystemTargets[i]));
    outcome.numbers.push_back(store.GetSystemVariable(kSystemSources[i]));
  }
  for (std::int32_t d = 0; d < kCells; ++d) outcome.numbers.push_back(g_VariableDatabase.DbGetInt(0, d, 0));
  outcome.texts = store.stringVars;
  return outcome;
}

void RunFrame(EventInterpreter& interpreter, const CommandList& commands, std::int32_t budget) {
  interpreter.StartInterpreter(&commands, kEvent, kCommonEvent);
  g_RunState.g_CommandsThisFrame = kMaxCommandsPerFrame - budget;
  interpreter.ExecuteCommands();
}

// False (the reason given) when a short frame from the start values leaves
// other values than the reference's.
bool SameAsReference(benchmark::State& state, const Row& row, const CommandList& commands,
                     std::int32_t budget) {
  if (row.random) return true;
  SwitchReference reference(LoopOf(row.operations));
  reference.RunFrame(budget);
  PutStartValues();
  EventInterpreter interpreter;
  RunFrame(interpreter, commands, budget);
  const bool same = OutcomeOfStore() == reference.Result();
  if (!same) state.SkipWithError("a frame's outcome differs from the switch reference's");
  return same;
}

void RunTableFrames(benchmark::State& state, bool precompiled) {
  const Row row = RowAt(static_cast<std::size_t>(state.range(0)));
  state.SetLabel(row.name);
  g_RunState.SceneState = 1;
  CommandList commands = CommandsOf(LoopOf(row.operations));
  // The pre-compiler finds the slots that exist.
  PutStartValues();
  if (precompiled) {
    PrecompileCommandList(commands, kCommonEvent, false);
    // The operations lie between the loop's start and its end.
    if (std::none_of(commands.begin() + 1, commands.end() - 2, [](const EventCommand& command) {
          return command.code() >= kFirstPrecompiledCode || !command.cache.empty();
        })) {
      state.SkipWithError("no operation was pre-compiled");
      return;
    }
  }
  if (!SameAsReference(state, row, commands, kCheckedCommands)) return;
  PutStartValues();
  EventInterpreter interpreter;
  for (auto _ : state) {
    RunFrame(interpreter, commands, kMaxCommandsPerFrame);
    if (g_RunState.g_CommandsThisFrame < kMaxCommandsPerFrame) state.SkipWithError("the loop ended early");
  }
  state.SetItemsProcessed(state.iterations() * kMaxCommandsPerFrame);
}

void RunPlainFrames(benchmark::State& state) { RunTableFrames(state, false); }
void RunPrecompiledFrames(benchmark::State& state) { RunTableFrames(state, true); }

// Each row's three cases one after the other, so that they run under the
// same load.
const bool kRegistered = [] {
  std::vector<Row> rows = Rows();
  for (Row& body : BodiesAfterTheTable()) rows.push_back(std::move(body));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto row = static_cast<std::int64_t>(r);
    benchmark::RegisterBenchmark("VariableTableSwitch", RunSwitchFrames)->Arg(row)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("VariableTablePlain", RunPlainFrames)->Arg(row)->Unit(benchmark::kMillisecond);
    if (rows[r].precompiles) {
      benchmark::RegisterBenchmark("VariableTablePrecompiled", RunPrecompiledFrames)
          ->Arg(row)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace

}  // namespace variable_table
