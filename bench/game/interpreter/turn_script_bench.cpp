// Frames of the turn script (turn_script.h) through the interpreter: one
// iteration puts the start values back and steps the interpreter once, in
// which the script's rounds run to the list's end.
//   TurnPlain: the plain forms, as map events run them (the callees too).
//   TurnPrecompiled: every list after the common-event pre-compiler.
// Before measuring, a frame's outcome is compared with the switch
// reference's (turn_script_reference.cpp, TurnSwitchReference), so both do
// the same work. Reports commands per second as items per second, counted
// as the frame's budget counts them.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench/game/interpreter/turn_script.h"
#include "bench/game/interpreter/turn_script_reference.h"
#include "game/data/common_events/common_event.h"
#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/precompile/common_event_precompiler.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/system_state.h"

namespace {

using namespace turn_script;

CommandList CommandsOf(const std::vector<ScriptCommand>& script) {
  CommandList list;
  for (const ScriptCommand& line : script) {
    EventCommand command;
    command.args = {line.code};
    for (const std::int32_t arg : line.args) command.args.push_back(arg);
    command.indent = line.indent;
    command.strings = line.strings;
    list.push_back(std::move(command));
  }
  return list;
}

void SizeDatabaseType(Database& database, std::int32_t dataCount, std::int32_t items) {
  if (database.types.empty()) {
    database.types.resize(1);
    database.typeInfos.resize(1);
  }
  database.types[0].itemCodes.clear();
  for (std::int32_t k = 0; k < items; ++k) database.types[0].itemCodes.push_back(kDbItemCodeStep + k);
  database.DbSetDataCount(0, dataCount);
}

void PutStartValues() {
  VariableStore& store = g_VariableStore;
  store.intVarSets[0].assign(kVariableCount, 0);
  store.intVarSets[1].assign(kSwitchCount, 0);
  ForEachStartValue([&](std::int32_t id, std::int32_t value) { store.SetVar(id, value); });
  store.stringVars.assign(kStringCount, std::string());
  store.SetStringVar(kHeroName, kHeroNameText);
  store.commonSelfInts.assign(2, std::vector<std::int32_t>(kCommonSelfIntSlots, 0));
  store.commonSelfStrings.assign(2, std::vector<std::string>(kCommonSelfStringSlots));
  for (std::int32_t d = 0; d < kActors; ++d) {
    for (std::int32_t k = 0; k < kActorItems; ++k) g_UserDatabase.DbSetInt(0, d, k, ActorValue(d, k));
  }
  for (std::int32_t d = 0; d < kPartyCells; ++d) g_VariableDatabase.DbSetInt(0, d, 0, 0);
}

Outcome OutcomeOf(std::int64_t commands) {
  Outcome outcome;
  outcome.variables = g_VariableStore.intVarSets[0];
  const std::vector<std::int32_t>& switches = g_VariableStore.intVarSets[1];
  outcome.variables.insert(outcome.variables.end(), switches.begin(), switches.end());
  outcome.strings = g_VariableStore.stringVars;
  for (std::int32_t d = 0; d < kActors; ++d) {
    for (std::int32_t k = 0; k < kActorItems; ++k) outcome.cells.push_back(g_UserDatabase.DbGetInt(0, d, k));
  }
  for (std::int32_t d = 0; d < kPartyCells; ++d) outcome.cells.push_back(g_VariableDatabase.DbGetInt(0, d, 0));
  outcome.commands = commands;
  return outcome;
}

// The script's common events in place of the game's, and its databases
// sized, for as long as it lives.
class TurnGame {
 public:
  TurnGame() : savedEvents_(std::move(g_CommonEvents)) {
    g_CommonEvents.clear();
    for (std::vector<ScriptCommand> script : {DamageEvent(), LogEvent()}) {
      CommonEventRecord record = ConstructCommonEventRecord();
      record.id = static_cast<std::int32_t>(g_CommonEvents.size());
      record.commands = CommandsOf(script);
      g_CommonEvents.push_back(std::move(record));
    }
    g_CommonEvents[kDamageEvent].returnSelfVariable = kDamageReturnSlot;
    g_VariableStore.systemState = &g_SystemState;
    SizeDatabaseType(g_UserDatabase, kActors, kActorItems);
    SizeDatabaseType(g_VariableDatabase, kPartyCells, 1);
    g_RunState.SceneState = 1;
  }
  ~TurnGame() { g_CommonEvents = std::move(savedEvents_); }
  TurnGame(const TurnGame&) = delete;
  TurnGame& operator=(const TurnGame&) = delete;

  // One frame from the start values; false when the list did not end in it.
  bool RunFrame() {
    PutStartValues();
    interpreter_.StartInterpreter(&turns, -1, -1);
    g_RunState.g_CommandsThisFrame = 0;
    interpreter_.RunInterpreter();
    return !interpreter_.IsInterpreterRunning();
  }

  CommandList turns = CommandsOf(TurnLoop());

 private:
  CommonEventList savedEvents_;
  EventInterpreter interpreter_;
};

// Checks a frame's outcome against the switch reference's, then measures
// frames. The pre-compiled forms count fewer commands for the same work: a
// condition goes straight into its case body, so its case label is neither
// run nor counted (nor a branch end it jumps over). So their frame's
// outcome is compared but for the count, and the items are the plain
// frame's commands.
void RunTurnFrames(benchmark::State& state, bool precompiled) {
  TurnGame game;
  SwitchReference reference;
  reference.RunFrame();
  if (!game.RunFrame()) {
    state.SkipWithError("the list did not end in one frame");
    return;
  }
  const std::int64_t commands = g_RunState.g_CommandsThisFrame;
  if (OutcomeOf(commands) != reference.Result()) {
    state.SkipWithError("the frame's outcome differs from the switch reference's");
    return;
  }
  if (precompiled) {
    // The common events as the game pre-compiles them; the turn list, which
    // runs in no common event, by the same passes.
    PrecompileCommonEvents();
    PrecompileCommandList(game.turns, -1, false);
    const bool ended = game.RunFrame();
    Outcome outcome = OutcomeOf(g_RunState.g_CommandsThisFrame);
    outcome.commands = commands;
    if (!ended || outcome != reference.Result()) {
      state.SkipWithError("the pre-compiled frame's outcome differs from the switch reference's");
      return;
    }
  }
  for (auto _ : state) {
    if (!game.RunFrame()) state.SkipWithError("the list did not end in one frame");
  }
  state.counters["commands/frame"] = static_cast<double>(commands);
  state.SetItemsProcessed(state.iterations() * commands);
}

void TurnPlain(benchmark::State& state) { RunTurnFrames(state, false); }
void TurnPrecompiled(benchmark::State& state) { RunTurnFrames(state, true); }

BENCHMARK(TurnPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(TurnPrecompiled)->Unit(benchmark::kMillisecond);

}  // namespace
