// Commands per second through the dispatcher: an endless loop of two
// variable additions run until the frame's budget of 500,000 commands is
// spent (one iteration = one such frame; the goal is at most 5 ms).
//   PlainVariableLoop: the plain forms, as map events run them.
//   PrecompiledVariableLoop: the same loop as a common event's list after
//     the common-event pre-compiler (inline additions and loop end).
// The same for an endless loop of four database operations on numeric
// cells (a read and a write of the user database by a constant data
// number, the same by a data number held in a variable, and a write of the
// variable database), PlainDbOperationLoop and PrecompiledDbOperationLoop.
// All report commands per second as items per second.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/data/database/database.h"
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

// One frame of the endless loop `commands` per iteration, each until the
// frame's budget of commands is spent; `loopRan` tells afterwards whether
// the loop's commands did their work.
template <typename LoopRan>
void RunFrames(benchmark::State& state, const CommandList& commands, LoopRan loopRan) {
  EventInterpreter interpreter;
  for (auto _ : state) {
    interpreter.StartInterpreter(&commands, -1, 0);
    g_RunState.g_CommandsThisFrame = 0;
    interpreter.ExecuteCommands();
  }
  if (!loopRan()) state.SkipWithError("the loop did not run");
  state.SetItemsProcessed(state.iterations() * kMaxCommandsPerFrame);
}

void RunBudgetFrames(benchmark::State& state, bool precompiled) {
  g_RunState.SceneState = 1;
  g_VariableStore.intVarSets[0].assign(10, 0);
  const CommandList commands = EndlessLoop(precompiled);
  if (precompiled && commands[1].code() != FastVariableOperationCode(1, 0)) {
    state.SkipWithError("the additions were not pre-compiled");
    return;
  }
  RunFrames(state, commands, [] { return g_VariableStore.GetVar(kFirstVariable) != 0; });
}

void PlainVariableLoop(benchmark::State& state) { RunBudgetFrames(state, false); }
void PrecompiledVariableLoop(benchmark::State& state) { RunBudgetFrames(state, true); }

BENCHMARK(PlainVariableLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(PrecompiledVariableLoop)->Unit(benchmark::kMillisecond);

// The database operation's option word: operator, database (0 variable,
// 2 user), direction (0 write, 1 read).
constexpr std::int32_t DbOptions(std::int32_t op, std::int32_t database, std::int32_t direction) {
  return op << 4 | database << 8 | direction << 12;
}
constexpr std::int32_t kVariableDb = 0;
constexpr std::int32_t kUserDb = 2;
constexpr std::int32_t kDbWrite = 0;
constexpr std::int32_t kDbRead = 1;
constexpr std::int32_t kDataHolder = 2000002;
constexpr std::int32_t kDbData = 4;

// Type 0 of `database`: one numeric item, kDbData data.
void SizeFirstType(Database& database) {
  if (database.types.empty()) {
    database.types.resize(1);
    database.typeInfos.resize(1);
  }
  database.types[0].itemCodes = {kDbItemCodeStep};
  database.DbSetDataCount(0, kDbData);
}

CommandList EndlessDbLoop(bool precompiled) {
  const auto db = [](std::int32_t data, std::int32_t options, std::int32_t value) {
    return Make(CmdDbOperation, {0, data, 0, options, value}, 1);
  };
  CommandList list{Make(CmdLoopStart, {}, 0),
                   db(1, DbOptions(0, kUserDb, kDbRead), kFirstVariable),
                   db(kDataHolder, DbOptions(1, kUserDb, kDbWrite), 3),
                   db(kDataHolder, DbOptions(1, kUserDb, kDbRead), kSecondVariable),
                   db(0, DbOptions(0, kVariableDb, kDbWrite), kFirstVariable),
                   Make(CmdLoopEnd, {}, 0),
                   Make(CmdEndOfList, {}, 0)};
  if (precompiled) PrecompileCommandList(list, 0, false);
  return list;
}

void RunDbBudgetFrames(benchmark::State& state, bool precompiled) {
  g_RunState.SceneState = 1;
  g_VariableStore.intVarSets[0].assign(10, 0);
  g_VariableStore.SetVar(kDataHolder, 2);
  SizeFirstType(g_UserDatabase);
  SizeFirstType(g_VariableDatabase);
  const CommandList commands = EndlessDbLoop(precompiled);
  for (std::size_t line = 1; precompiled && line <= 4; ++line) {
    const std::int32_t direction = (commands[line].args[4] >> 12) & 15;
    if (commands[line].code() != CmdFastDbOperation + direction) {
      state.SkipWithError("the database operations were not pre-compiled");
      return;
    }
  }
  RunFrames(state, commands, [] { return g_UserDatabase.DbGetInt(0, 2, 0) != 0; });
}

void PlainDbOperationLoop(benchmark::State& state) { RunDbBudgetFrames(state, false); }
void PrecompiledDbOperationLoop(benchmark::State& state) { RunDbBudgetFrames(state, true); }

BENCHMARK(PlainDbOperationLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(PrecompiledDbOperationLoop)->Unit(benchmark::kMillisecond);

}  // namespace
