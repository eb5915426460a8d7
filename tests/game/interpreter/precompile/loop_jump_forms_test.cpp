// The pre-compiled loop, jump and branch-end commands against their plain
// commands, one command at a time: after every command the line, the loop
// stacks, the branch results, the variables and the frame's command count
// are those of the plain list at the same step. A pre-compiled condition
// goes straight into the body it enters, past the labels (and the branch
// end) that the plain one runs: the steps of conditions, labels and branch
// ends are left out of the comparison, and the next step shows where each
// went and what it left.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/precompile/common_event_precompiler.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/game_random.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "tests/game/interpreter/flow_script.h"
#include "tests/game/interpreter/interpreter_test_kit.h"

namespace interpreter_test {
namespace {

// A random value from 0 to 3: each read draws anew.
constexpr std::int32_t kRandomUpTo3 = 8000003;
// Counts above this are an endless loop's; the counted loops here have far
// fewer passes.
constexpr std::int32_t kEndlessFrom = 1000000000;
// The steps compared; a list may loop for ever.
constexpr std::int32_t kSteps = 600;
// The commands run at most, those of the branches' structure included.
constexpr std::int32_t kMostCommands = 20 * kSteps;

// The variables the lists count in (the self variable is read and written
// through the running common event).
const std::int32_t kCounted[] = {kV0, kV1, kV2, kV3, kThisSelf3};
const std::int32_t kNormal[] = {kV0, kV1, kV2, kV3};

class LoopJumpFormsTest : public InterpreterTest {
 protected:
  LoopJumpFormsTest() : savedEvents_(g_CommonEvents) {
    ResizeCommonEventList(g_CommonEvents, game_test_support::kWorldCommonEvents);
  }
  ~LoopJumpFormsTest() override { g_CommonEvents = savedEvents_; }

  // The state after each command of `list` run as common event 0 from a
  // fresh start, until it ends or for kSteps states; no state after the
  // commands of a branch's structure.
  std::vector<std::string> Trace(const CommandList& list, bool precompiled) {
    for (const std::int32_t id : kNormal) g_VariableStore.SetVar(id, 0);
    g_VariableStore.commonSelfInts[0][3] = 0;
    GameRandom(kGameRandomSet, game_test_support::kWorldRandomSeed);
    ClearReports();
    CommandList& commands = g_CommonEvents[0].commands;
    commands = list;
    if (precompiled) {
      EXPECT_TRUE(PrecompileCommandList(commands, 0, false));
      for (const EventCommand& command : commands) codesSeen.insert(command.code());
      // A later run of the pre-compiler (after a load) finds every
      // structure again and writes the same list.
      CommandList again = commands;
      EXPECT_TRUE(PrecompileCommandList(again, 0, false));
      EXPECT_TRUE(again == commands) << "pre-compiling the pre-compiled list changed it";
    }
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&commands, -1, 0);
    std::vector<std::string> trace;
    for (std::int32_t run = 0;
         run < kMostCommands && trace.size() < kSteps && interpreter.IsInterpreterRunning(); ++run) {
      // Room for exactly one command; the line then moves on as the frame
      // step moves it.
      g_RunState.g_CommandsThisFrame = kMaxCommandsPerFrame - 1;
      interpreter.ExecuteCommands();
      if (!IsBranchStructure(list, g_RunningLine)) trace.push_back(Describe(interpreter));
      if (interpreter.IsInterpreterRunning()) ++interpreter.line;
    }
    for (const std::string& report : reports()) trace.push_back("report " + report);
    return trace;
  }

  void ExpectRunsAlike(const char* name, const CommandList& list) {
    SCOPED_TRACE(name);
    const std::vector<std::string> plain = Trace(list, false);
    const std::vector<std::string> fast = Trace(list, true);
    ASSERT_FALSE(plain.empty());
    for (std::size_t step = 0; step < plain.size() && step < fast.size(); ++step) {
      ASSERT_EQ(fast[step], plain[step]) << "step " << step;
    }
    EXPECT_EQ(fast.size(), plain.size());
  }

  static bool IsBranchStructure(const CommandList& list, std::int32_t line) {
    const std::int32_t code = list[static_cast<std::size_t>(line)].code();
    return code == CmdConditionNumber || code == CmdCaseLabel || code == CmdElseLabel || code == CmdBranchEnd;
  }

  static std::string Describe(const EventInterpreter& interpreter) {
    std::ostringstream text;
    text << "commands " << g_RunState.g_CommandsThisFrame << " running " << interpreter.IsInterpreterRunning()
         << " line " << interpreter.line << " running line " << g_RunningLine << " loops";
    for (std::size_t k = 0; k < interpreter.loopIndents.size(); ++k)
      text << " " << interpreter.loopIndents[k];
    text << " /";
    // The pre-compiled end of an endless loop leaves its count as it is, by
    // design: an endless loop shows as such.
    for (const std::int32_t count : interpreter.loopCounts) {
      if (count > kEndlessFrom) {
        text << " endless";
      } else {
        text << " " << count;
      }
    }
    text << " branches used " << interpreter.branchLevelsUsed << ":";
    for (std::size_t level = 0; level < 6; ++level) text << " " << interpreter.branchResult[level];
    text << " values";
    for (const std::int32_t id : kNormal) text << " " << g_VariableStore.GetVar(id);
    text << " self " << g_VariableStore.commonSelfInts[0][3];
    return text.str();
  }

  std::set<std::int32_t> codesSeen;

 private:
  CommonEventList savedEvents_;
};

EventCommand CountBy(std::int8_t indent, std::vector<std::int32_t> arguments) {
  return At(indent, Command(CmdLoopCount, std::move(arguments)));
}

TEST_F(LoopJumpFormsTest, LoopsJumpsAndBranchEndsRunAsTheirPlainCommands) {
  const struct {
    const char* name;
    CommandList list;
  } cases[] = {
      {"constant counts 0, 1, 3 and -2",
       ListOf({LoopTimes(0, 0), Add(1, kV0, 1), EndLoop(0), LoopTimes(0, 1), Add(1, kV0, 10), EndLoop(0),
               LoopTimes(0, 3), Add(1, kV1, 1), EndLoop(0), LoopTimes(0, -2), Add(1, kV2, 1), EndLoop(0)})},
      {"counts at the limits", ListOf({LoopTimes(0, INT_MIN), Add(1, kV0, 1), EndLoop(0),
                                       LoopTimes(0, 999999), Add(1, kV1, 1), EndLoop(0)})},
      {"count missing", ListOf({CountBy(0, {}), Add(1, kV0, 1), EndLoop(0), Add(0, kV1, 1)})},
      {"counts by variable 3, 0 and -1",
       ListOf({Set(0, kV3, 3), LoopTimes(0, kV3), Add(1, kV0, 1), EndLoop(0), Set(0, kV3, 0),
               LoopTimes(0, kV3), Add(1, kV1, 1), EndLoop(0), Set(0, kV3, -1), LoopTimes(0, kV3),
               Add(1, kV2, 1), EndLoop(0)})},
      {"count changed in the body",
       ListOf({Set(0, kV3, 2), LoopTimes(0, kV3), Add(1, kV3, 5), Add(1, kV0, 1), EndLoop(0), Set(0, kV3, 4),
               LoopTimes(0, kV3), Set(1, kV3, 0), Add(1, kV1, 1), EndLoop(0)})},
      {"count from a self variable",
       ListOf({Set(0, kThisSelf3, 2), LoopTimes(0, kThisSelf3), Add(1, kV0, 1), EndLoop(0)})},
      // Each read draws: the passes and the decision to run the body differ.
      {"count from a random value", ListOf({LoopTimes(0, 8), LoopTimes(1, kRandomUpTo3), Add(2, kV0, 1),
                                            EndLoop(1), Add(1, kV1, 1), EndLoop(0)})},
      {"nested loops with a break",
       ListOf({Loop(0), LoopTimes(1, 2), LoopTimes(2, kV3), Add(3, kV0, 1), EndLoop(2), Add(2, kV3, 1),
               EndLoop(1), Add(1, kV2, 1), If(1, kV2, kEqual, 3), Case(1, 1), Break(2), EndIf(1), EndLoop(0),
               Add(0, kV1, 1)})},
      // The continue of the last pass leaves the loop.
      {"continues and breaks",
       ListOf({LoopTimes(0, 4), Add(1, kV0, 1), If(1, kV0, kLess, 3), Case(1, 1), Continue(2), EndIf(1),
               Add(1, kV1, 1), Continue(1), Add(1, kV2, 1), EndLoop(0), Loop(0), Add(1, kV3, 1),
               If(1, kV3, kAtLeast, 5), Case(1, 1), Break(2), Else(1), Continue(2), EndIf(1), EndLoop(0)})},
      {"jump out of nested loops", ListOf({Loop(0), LoopTimes(1, 3), Add(2, kV0, 1), JumpTo(2, "out"),
                                           EndLoop(1), EndLoop(0), Label(0, "out"), Add(0, kV1, 1)})},
      // Entered by the jump: the endless loop with a full count, the
      // counted one with 0.
      {"jump into loops",
       ListOf({JumpTo(0, "in"), Loop(0), Add(1, kV0, 1), LoopTimes(1, 2), Label(2, "in"), Add(2, kV1, 1),
               EndLoop(1), If(1, kV1, kAtLeast, 4), Case(1, 1), Break(2), EndIf(1), EndLoop(0)})},
      {"jump back over a loop",
       ListOf({Label(0, "top"), LoopTimes(0, 2), Add(1, kV0, 1), EndLoop(0), Add(0, kV1, 1),
               If(0, kV1, kLess, 3), Case(0, 1), JumpTo(1, "top"), EndIf(0), Add(0, kV2, 1)})},
      {"jump from one loop into another",
       ListOf({LoopTimes(0, 2), Add(1, kV0, 1), JumpTo(1, "there"), EndLoop(0), Loop(0), Add(1, kV1, 1),
               Label(1, "there"), Add(1, kV2, 1), If(1, kV2, kAtLeast, 3), Case(1, 1), Break(2), EndIf(1),
               EndLoop(0)})},
      {"branch ends at several indents",
       ListOf({LoopTimes(0, 3), Add(1, kV0, 1), If(1, kV0, kLess, 3), Case(1, 1), If(2, kV0, kEqual, 1),
               Case(2, 1), Add(3, kV1, 1), Else(2), Add(3, kV2, 1), EndIf(2), Else(1), Add(2, kV3, 1),
               EndIf(1), EndLoop(0)})},
      {"jump into a case body past its condition",
       ListOf({JumpTo(0, "x"), If(0, kV0, kEqual, 5), Case(0, 1), Label(1, "x"), Add(1, kV1, 1), Else(0),
               Add(1, kV2, 1), EndIf(0), Add(0, kV3, 1)})},
      // Damaged lists: the loops do not pair, so the plain commands run.
      {"loop end with no loop",
       ListOf({Add(0, kV0, 1), EndLoop(0), LoopTimes(0, 2), Add(1, kV1, 1), EndLoop(0), Add(0, kV2, 1)})},
      {"break and continue with no loop",
       ListOf({Break(0), Continue(0), Add(0, kV0, 1), LoopTimes(0, 2), Add(1, kV1, 1), EndLoop(0)})},
      {"loop with no end", ListOf({LoopTimes(0, 2), Add(1, kV0, 1), Add(0, kV1, 1)})},
  };
  for (const auto& each : cases) ExpectRunsAlike(each.name, each.list);
  for (const std::int32_t code : {CmdFastLoopStart, CmdFastLoopCount, CmdFastLoopCountRead, CmdFastLoopSkip,
                                  CmdFastJump, CmdFastBranchEnd}) {
    EXPECT_EQ(codesSeen.count(code), 1u) << "no pre-compiled list has code " << code;
  }
}

// Random nests of loops (counts constant, by variable, random, changed in
// their bodies), breaks, continues, conditions and jumps back and forth.
class LoopNestGenerator {
 public:
  explicit LoopNestGenerator(std::mt19937& random) : random_(random) {}

  CommandList List() {
    Block(0, 0, 0);
    list_.push_back(Command(CmdEndOfList));
    // The labels go after the lines are known, so jumps can go back too.
    for (EventCommand& command : list_) {
      if (command.code() == CmdJumpToLabel) command.strings = {"L" + std::to_string(Pick(0, labels_))};
    }
    return list_;
  }

 private:
  std::int32_t Pick(std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random_);
  }
  std::int32_t Variable() { return kCounted[Pick(0, 4)]; }
  void Emit(std::int8_t indent, EventCommand command) { list_.push_back(At(indent, std::move(command))); }

  void Statement(std::int8_t indent, std::int32_t depth, std::int32_t loops) {
    const auto body = static_cast<std::int8_t>(indent + 1);
    const std::int32_t kind = Pick(0, 99);
    if (kind < 30 || depth >= 4) {
      Emit(indent, Pick(0, 1) == 0 ? Add(0, Variable(), Pick(-1, 2)) : Set(0, Variable(), Pick(-1, 3)));
    } else if (kind < 45) {
      const std::int32_t counts[] = {Pick(-1, 3), Variable(), kRandomUpTo3};
      Emit(indent, LoopTimes(0, counts[Pick(0, 2)]));
      Block(body, depth + 1, loops + 1);
      Emit(indent, EndLoop(0));
    } else if (kind < 52) {
      Emit(indent, Loop(0));
      Block(body, depth + 1, loops + 1);
      Emit(indent, EndLoop(0));
    } else if (kind < 67) {
      Emit(indent, If(0, Variable(), Pick(0, 4), Pick(-1, 3)));
      Emit(indent, Case(0, 1));
      Block(body, depth + 1, loops);
      if (Pick(0, 1) == 0) {
        Emit(indent, Else(0));
        Block(body, depth + 1, loops);
      }
      Emit(indent, EndIf(0));
    } else if (kind < 77 && loops > 0) {
      Emit(indent, Pick(0, 1) == 0 ? Break(0) : Continue(0));
    } else if (kind < 87) {
      Emit(indent, Label(0, "L" + std::to_string(labels_++)));
    } else {
      Emit(indent, JumpTo(0, ""));
    }
  }

  void Block(std::int8_t indent, std::int32_t depth, std::int32_t loops) {
    const std::int32_t count = Pick(1, 4);
    for (std::int32_t i = 0; i < count; ++i) Statement(indent, depth, loops);
  }

  std::mt19937& random_;
  CommandList list_;
  std::int32_t labels_ = 0;
};

TEST_F(LoopJumpFormsTest, RandomLoopNestsRunAsTheirPlainLists) {
  std::mt19937 random(84);
  for (std::int32_t n = 0; n < 300; ++n) {
    const CommandList list = LoopNestGenerator(random).List();
    ExpectRunsAlike(("list " + std::to_string(n)).c_str(), list);
    if (HasFatalFailure()) return;
  }
  for (const std::int32_t code : {CmdFastLoopStart, CmdFastLoopCount, CmdFastLoopCountRead, CmdFastJump,
                                  CmdFastBranchEnd, CmdFastLoopContinue, CmdFastLoopBreak}) {
    EXPECT_EQ(codesSeen.count(code), 1u) << "no pre-compiled list has code " << code;
  }
}

}  // namespace
}  // namespace interpreter_test
