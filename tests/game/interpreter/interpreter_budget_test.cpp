// The shared per-frame budget of commands: where a long list stops, what is
// reported, when it goes on, and that all interpreters of a frame draw on
// the one budget.

#include <gtest/gtest.h>

#include <string>

#include "game/interpreter/event_interpreter.h"
#include "game/shell/state/run_state.h"
#include "tests/game/interpreter/interpreter_test_kit.h"

namespace interpreter_test {
namespace {

using BudgetTest = InterpreterTest;

std::string OverflowReport(std::int32_t mapEvent, std::int32_t commonEvent, std::int32_t line) {
  return "1フレームあたりの処理が500000個を越えました！ イベント" + std::to_string(mapEvent) + " (コモン" +
         std::to_string(commonEvent) + ") " + std::to_string(line) + "行||";
}

TEST_F(BudgetTest, ALongListStopsAtTheBudgetAndGoesOnFiveFramesLaterAfterTheLastLineRun) {
  const CommandList commands = Comments(600000);
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&commands, 12, -1);

  RunFrame({&interpreter});
  // The step's first pass and 499,999 commands spend the 500,000; the next
  // pass finds the budget spent.
  EXPECT_EQ(interpreter.line, 499999);
  EXPECT_EQ(reports(), std::vector<std::string>{OverflowReport(12, -1, 499999)});
  // The counter starts again for the interpreters after this one.
  EXPECT_EQ(g_RunState.g_CommandsThisFrame, 0);

  for (int frame = 2; frame <= 5; ++frame) {
    RunFrame({&interpreter});
    EXPECT_TRUE(interpreter.IsInterpreterRunning()) << "frame " << frame;
    EXPECT_EQ(interpreter.line, 499999) << "frame " << frame;
  }
  RunFrame({&interpreter});
  EXPECT_FALSE(interpreter.IsInterpreterRunning());
  EXPECT_EQ(reports().size(), 1u);
}

TEST_F(BudgetTest, InterpretersOfOneFrameShareTheBudget) {
  const CommandList first = Comments(300000);
  const CommandList second = Comments(300000);
  const CommandList third = Comments(10);
  EventInterpreter a;
  EventInterpreter b;
  EventInterpreter c;
  a.StartInterpreter(&first, 0, -1);
  b.StartInterpreter(&second, -1, 2);
  c.StartInterpreter(&third, 7999, -1);

  RunFrame({&a, &b, &c});
  // a runs its 300,000 commands and ends; b alone would have fitted too, but
  // it gets only what a left over.
  EXPECT_FALSE(a.IsInterpreterRunning());
  EXPECT_TRUE(b.IsInterpreterRunning());
  const std::int32_t spentBeforeB = 1 + 300000 + 1 + 1;  // a's passes and commands, b's first pass
  EXPECT_EQ(b.line, kMaxCommandsPerFrame - spentBeforeB);
  EXPECT_EQ(reports(), std::vector<std::string>{OverflowReport(-1, 2, b.line)});
  // c comes after the overflow and runs on the fresh budget.
  EXPECT_FALSE(c.IsInterpreterRunning());
}

TEST_F(BudgetTest, AnIdleInterpreterStillCountsOnePassPerFrame) {
  EventInterpreter idle;
  RunFrame({&idle});
  EXPECT_EQ(g_RunState.g_CommandsThisFrame, 1);
  EXPECT_FALSE(idle.IsInterpreterRunning());
}

}  // namespace
}  // namespace interpreter_test
