// The cost per parallel common event and frame, by the number of events:
//   ParallelEvents/N: N parallel common events of 10 plain variable
//     additions each (normal and self variables), every one stepped once a
//     frame from its first line to its end. The goal: the per-event cost at
//     10,000 events within 1.5 times the one at 100.
//   IdleWaitingEvents/N: N parallel common events held by a wait, stepped
//     once a frame (the goal: at most 0.3 ms a frame for 10,000).
// Both report events per second as items per second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/data/commands/event_command.h"
#include "game/interpreter/calls/parallel_common_events.h"
#include "game/shell/state/run_state.h"

namespace {

constexpr std::int32_t kCommandsPerEvent = 10;
// "+= constant + constant" as a plain command has it.
constexpr std::int32_t kAddConstants = 0x10C;
constexpr std::int32_t kFirstNormalVariable = 2000000;
constexpr std::int32_t kFirstThisCommonSelfVariable = 1600000;

EventCommand Command(std::vector<std::int32_t> args) {
  EventCommand command;
  command.args = std::move(args);
  return command;
}

// Ten additions alternating between normal variables and the common event's
// own self variables 0-4, then the list's end.
CommandList TenAdditions() {
  CommandList list;
  for (std::int32_t i = 0; i < kCommandsPerEvent; ++i) {
    const std::int32_t target = i % 2 == 0 ? kFirstNormalVariable + i / 2 : kFirstThisCommonSelfVariable + i / 2;
    list.push_back(Command({CmdVariableOperation, target, 1, 0, kAddConstants}));
  }
  list.push_back(Command({CmdEndOfList}));
  return list;
}

// The game's common events and variables replaced by `count` parallel
// common events, put back when it goes.
class ParallelGame {
 public:
  explicit ParallelGame(std::int32_t count)
      : savedEvents_(std::move(g_CommonEvents)), savedStore_(std::move(g_VariableStore)) {
    g_CommonEvents.clear();
    g_VariableStore = VariableStore();
    g_VariableStore.intVarSets[0].assign(100, 0);
    g_VariableStore.commonSelfInts.assign(static_cast<std::size_t>(count), std::vector<std::int32_t>(100, 0));
    g_VariableStore.commonSelfStrings.assign(static_cast<std::size_t>(count), std::vector<std::string>(5));
    for (std::int32_t i = 0; i < count; ++i) {
      CommonEventRecord record = ConstructCommonEventRecord();
      record.id = i;
      record.trigger = kTriggerParallelAlways;
      record.commands = TenAdditions();
      g_CommonEvents.push_back(std::move(record));
    }
    for (std::int32_t i = 0; i < count; ++i) slots.push_back(ConstructParallelCommonEvent(i));
    g_RunState.SceneState = 1;
  }
  ~ParallelGame() {
    slots.clear();
    g_CommonEvents = std::move(savedEvents_);
    g_VariableStore = std::move(savedStore_);
  }
  ParallelGame(const ParallelGame&) = delete;
  ParallelGame& operator=(const ParallelGame&) = delete;

  void StepFrame() {
    g_RunState.g_CommandsThisFrame = 0;
    StepParallelCommonEvents(slots);
  }

  std::vector<ParallelCommonEvent> slots;

 private:
  CommonEventList savedEvents_;
  VariableStore savedStore_;
};

void ParallelEvents(benchmark::State& state) {
  const auto count = static_cast<std::int32_t>(state.range(0));
  ParallelGame game(count);
  for (auto _ : state) game.StepFrame();
  if (g_VariableStore.commonSelfInts.back()[0] == 0) state.SkipWithError("the events did not run");
  state.SetItemsProcessed(state.iterations() * count);
}

void IdleWaitingEvents(benchmark::State& state) {
  const auto count = static_cast<std::int32_t>(state.range(0));
  ParallelGame game(count);
  for (ParallelCommonEvent& slot : game.slots) {
    EventInterpreter& interpreter = slot.interpreters.front();
    interpreter.StartInterpreter(&g_CommonEvents[static_cast<std::size_t>(slot.commonEvent)].commands, -1,
                                 slot.commonEvent);
    interpreter.waitFrames = 2000000000;
  }
  for (auto _ : state) game.StepFrame();
  if (g_VariableStore.intVarSets[0][0] != 0) state.SkipWithError("a waiting event ran");
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(ParallelEvents)->Arg(100)->Arg(10000);
BENCHMARK(IdleWaitingEvents)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
