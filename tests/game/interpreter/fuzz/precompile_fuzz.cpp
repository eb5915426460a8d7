// Fuzz target of the common-event pre-compiler over common events read from
// damaged CommonEvent.dat bodies. The first byte picks test play (bit 0),
// whether the lists also run (bit 1) and the form of the rest (bit 2):
//   0  the body of a CommonEvent.dat behind a plain header; common events
//      the reader refuses end the input
//   1  one list given compactly (ListFromCompactForm below), so that mutations
//      reach the codes, indents and arguments of commands the pre-compiler
//      rewrites, rather than the file's counts and texts
//
// Every list is pre-compiled for its position in the variable tests' small
// game. Whatever its commands hold, a rewritten list keeps its lines, every
// line its pre-compiled form jumps to lies inside the list, and
// pre-compiling the rewritten list again changes nothing. With bit 1, a list
// whose commands are all variable and database operations, conditions,
// loops, labels and comments (no variable ranges) runs once plain and once
// pre-compiled, frame by frame with a small part of the frame's command
// budget (so that a long run stops inside the list and goes on in the next
// frame), for up to three million commands and a hundred error reports;
// when both runs end, they leave the same variables and database cells.
//
// Built with the corpus driver it runs as a test over corpus/precompile.
// Under the fuzzer (clang, -fsanitize=fuzzer,address,undefined) it runs as
//   precompile_fuzz -max_total_time=300 corpus-copy/ tests/game/interpreter/fuzz/corpus/precompile

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "game/data/common_events/common_event_file.h"
#include "game/data/database/database.h"
#include "game/data/files/data_buffer.h"
#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/flow/flow_support.h"
#include "game/interpreter/precompile/common_event_precompiler.h"
#include "game/shell/errors/startup_message_box.h"
#include "game/shell/state/game_random.h"
#include "game/shell/state/run_state.h"
#include "tests/game/data/variables/variable_world.h"
#include "tests/game/support/report_recorder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Lists longer than this are pre-compiled but not run.
constexpr std::size_t kMostRunLines = 400;
// Enough for a loop of 999999 passes over a one-line body.
constexpr std::int32_t kFrames = 1000;
constexpr std::int32_t kCommandsPerFrame = 3000;
// A run that has made more error reports than this by the end of a frame
// stops and is not compared. The game waits for the player at every report,
// so a list that reports on each pass of a long loop never runs unattended;
// here each report appends to the error log, and a run of 50,000 of them
// would spend the fuzzer's time in file opens.
constexpr std::size_t kMostReportsPerRun = 100;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "precompile fuzz: %s\n", what);
  std::abort();
}

// The small game, set up once, and what a run changes, put back after each.
struct Game {
  game_test_support::VariableWorld world;
  game_test_support::WorldSnapshot snapshot;

  void Restore() const { snapshot.Restore(); }
};

Game& TheGame() {
  static Game game;
  return game;
}

bool Read(const std::uint8_t* body, std::size_t size, CommonEventList& list) {
  Bytes file = {0, 'V', 0, 0, 'R', 'I', 0, 'M', 'C', 0};
  file.insert(file.end(), body, body + size);
  DataBuffer buffer;
  buffer.Assign(file);
  const bool read = ParseCommonEventData(list, buffer, "fuzz.dat");
  ClearShownStartupMessages();
  return read;
}

// The cache entries of a pre-compiled command that are lines of its list.
std::vector<std::size_t> LineEntries(const EventCommand& command) {
  const std::int32_t code = command.code();
  if (command.cache.empty()) return {};
  switch (code) {
    case CmdSkipComments:
    case CmdFastLoopBreak:
    case CmdFastLoopSkip:
    case CmdFastLoopCount:
    case CmdFastLoopCountRead:
    case CmdFastLoopEnd:
    case CmdFastCountedLoopEnd:
      return {0};
    case CmdFastLoopContinue:
      return {0, 1};
    case CmdCaseLabel:
    case CmdElseLabel:
    case CmdFastCaseLabel:
    case CmdJumpToLabel:
    case CmdFastJump:
      return {1};
    default:
      break;
  }
  if (code != CmdConditionNumber && code != CmdFastConditionOfTests && !IsFastConditionCode(code)) return {};
  const std::int32_t tests = command.cache.size() > 1 ? command.cache[1] : 0;
  Require(tests >= 1 && tests <= 15 && command.cache.size() > ConditionElseLineIndex(tests),
          "a condition's cache does not hold its tests");
  std::vector<std::size_t> entries{ConditionElseLineIndex(tests)};
  for (std::int32_t k = 0; k < tests; ++k) entries.push_back(ConditionCaseLineIndex(tests, k));
  return entries;
}

void CheckRewritten(const CommandList& plain, const CommandList& rewritten) {
  Require(rewritten.size() == plain.size(), "a rewritten list has other lines");
  for (std::size_t line = 0; line < rewritten.size(); ++line) {
    const EventCommand& command = rewritten[line];
    Require(command.indent == plain[line].indent && command.strings == plain[line].strings &&
                command.args.size() == plain[line].args.size(),
            "a rewritten command lost its indent, strings or arguments");
    for (const std::size_t entry : LineEntries(command)) {
      Require(entry < command.cache.size(), "a pre-compiled jump without its line");
      const std::int32_t target = command.cache[entry];
      Require(target >= 0 && static_cast<std::size_t>(target) < rewritten.size(),
              "a pre-compiled jump leaves the list");
    }
  }
}

// The codes whose handlers only touch variables, databases and the flow.
constexpr std::int32_t kRunCodes[] = {CmdEndOfList, CmdComment,     CmdConditionNumber, CmdVariableOperation,
                                      CmdLoopStart, CmdLoopBreak,   CmdLoopContinue,    CmdLoopCount,
                                      CmdLabel,     CmdJumpToLabel, CmdDbOperation,     CmdCaseLabel,
                                      CmdElseLabel, CmdLoopEnd,     CmdBranchEnd};

// A variable operation with the range bit runs once per ID of its range,
// up to 2^31 passes that create the slots they write: such lists are not
// run.
constexpr std::int32_t kVariableRangeBit = 0x10000;

bool RunsWithoutTheScene(const CommandList& list) {
  return list.size() <= kMostRunLines && std::all_of(list.begin(), list.end(), [&](const EventCommand& c) {
           const bool range =
               c.code() == CmdVariableOperation && c.args.size() > 4 && (c.args[4] & kVariableRangeBit) != 0;
           return !range &&
                  std::find(std::begin(kRunCodes), std::end(kRunCodes), c.code()) != std::end(kRunCodes);
         });
}

// The arguments of compact lists: constants, slots of the small game and
// its databases, operation and condition options.
constexpr std::int32_t kCompactArguments[] = {
    0,       1,       2,       3,       -1,      5,        100,        999999,     -999999,
    INT_MAX, INT_MIN, 2000000, 2000001, 2000002, 2000003,  2000004,    1600000,    1600001,
    1600004, 1600095, 1000000, 3000000, 9000000, 15000000, 1000000000, 1000000100, 1100000000,
    0x0C,    0x10C,   0x100,   0x200,   0x300,   0x400,    0x1000,     0x2100,     0x4400,
    0x1240,  0x1200,  0x10000, 0x11,    0x12,    0x21,     1300000000};

// A list given compactly: per command a byte choosing its code from
// kRunCodes, a byte for its indent (0-3 by the byte's remainder, from 252 up
// the byte as a negative indent) and a byte for its argument count (0-6),
// then a byte per argument choosing it from kCompactArguments. Labels and
// jumps get the text "a" or "b" by their first argument. The list end
// follows the last command.
CommandList ListFromCompactForm(const std::uint8_t* bytes, std::size_t size) {
  CommandList list;
  std::size_t at = 0;
  while (at + 3 <= size) {
    EventCommand command;
    command.args = {kRunCodes[bytes[at] % std::size(kRunCodes)]};
    const std::uint8_t indent = bytes[at + 1];
    command.indent = static_cast<std::int8_t>(indent >= 252 ? indent : indent % 4);
    const std::size_t count = bytes[at + 2] % 7;
    at += 3;
    for (std::size_t i = 0; i < count && at < size; ++i, ++at) {
      command.args.push_back(kCompactArguments[bytes[at] % std::size(kCompactArguments)]);
    }
    if (command.code() == CmdLabel || command.code() == CmdJumpToLabel) {
      command.strings = {command.args.size() > 1 && command.args[1] % 2 == 0 ? "a" : "b"};
    }
    list.push_back(std::move(command));
  }
  EventCommand end;
  end.args = {CmdEndOfList};
  list.push_back(std::move(end));
  return list;
}

struct Outcome {
  bool ended = false;
  std::vector<std::vector<std::int32_t>> intVarSets;
  std::vector<std::vector<std::int32_t>> commonSelfInts;
  std::vector<DatabaseType> userTypes;
  std::vector<DatabaseType> variableTypes;
  std::vector<DatabaseType> systemTypes;
};

bool SameCells(const std::vector<DatabaseType>& a, const std::vector<DatabaseType>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const DatabaseType& x, const DatabaseType& y) {
    return std::equal(x.data.begin(), x.data.end(), y.data.begin(), y.data.end(),
                      [](const DatabaseData& p, const DatabaseData& q) { return p.numbers == q.numbers; });
  });
}

// Runs the common event at `position` with `list` from the game's start.
Outcome Run(const CommonEventList& events, std::size_t position, const CommandList& list,
            game_test_support::ReportRecorder& recorder) {
  TheGame().Restore();
  recorder.ClearReports();
  g_CommonEvents = events;
  g_CommonEvents[position].commands = list;
  const std::int32_t commandsBefore = g_RunState.g_CommandsThisFrame;
  EventInterpreter* const currentBefore = g_RunState.g_CurrentInterpreter;
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&g_CommonEvents[position].commands, -1, static_cast<std::int32_t>(position));
  for (std::int32_t frame = 0;
       frame < kFrames && interpreter.IsInterpreterRunning() && recorder.reports().size() <= kMostReportsPerRun;
       ++frame) {
    // Only the last kCommandsPerFrame commands of the frame's budget are left.
    g_RunState.g_CommandsThisFrame = kMaxCommandsPerFrame - kCommandsPerFrame;
    interpreter.RunInterpreter();
  }
  g_RunState.g_CommandsThisFrame = commandsBefore;
  g_RunState.g_CurrentInterpreter = currentBefore;
  return Outcome{!interpreter.IsInterpreterRunning() && recorder.reports().size() <= kMostReportsPerRun,
                 g_VariableStore.intVarSets,
                 g_VariableStore.commonSelfInts,
                 g_UserDatabase.types,
                 g_VariableDatabase.types,
                 g_SystemDatabase.types};
}

void CompareRuns(const CommonEventList& events, std::size_t position, const CommandList& rewritten,
                 game_test_support::ReportRecorder& recorder) {
  const Outcome plain = Run(events, position, events[position].commands, recorder);
  const Outcome fast = Run(events, position, rewritten, recorder);
  if (!plain.ended || !fast.ended) return;
  Require(plain.intVarSets == fast.intVarSets && plain.commonSelfInts == fast.commonSelfInts,
          "a pre-compiled list leaves other variables");
  Require(SameCells(plain.userTypes, fast.userTypes) && SameCells(plain.variableTypes, fast.variableTypes) &&
              SameCells(plain.systemTypes, fast.systemTypes),
          "a pre-compiled list leaves other database cells");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool testPlay = (data[0] & 1) != 0;
  const bool run = (data[0] & 2) != 0;
  CommonEventList events;
  if ((data[0] & 4) != 0) {
    ResizeCommonEventList(events, 1);
    events[0].commands = ListFromCompactForm(data + 1, size - 1);
  } else if (!Read(data + 1, size - 1, events)) {
    return 0;
  }
  const Game& game = TheGame();
  // Made anew for every input: it works in a folder of its own while it
  // lives, and the driver reads the next input from the folder it left.
  game_test_support::ReportRecorder recorder;
  const CommonEventList savedEvents = g_CommonEvents;
  g_CommonEvents = events;

  for (std::size_t position = 0; position < events.size(); ++position) {
    const auto at = static_cast<std::int32_t>(position);
    CommandList rewritten = events[position].commands;
    if (!PrecompileCommandList(rewritten, at, testPlay)) continue;  // stopped for a value watch
    CheckRewritten(events[position].commands, rewritten);
    CommandList again = rewritten;
    Require(PrecompileCommandList(again, at, testPlay), "a rewritten list stops the second time");
    Require(again == rewritten, "pre-compiling a rewritten list changes it");
    if (run && !testPlay && RunsWithoutTheScene(events[position].commands))
      CompareRuns(events, position, rewritten, recorder);
  }

  g_CommonEvents = savedEvents;
  game.Restore();
  return 0;
}
