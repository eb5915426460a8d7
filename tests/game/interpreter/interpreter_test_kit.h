#pragma once
// What the interpreter tests share: command lists built in code, a frame of
// the map scene's interpreter stepping, and a fixture that installs the
// variable tests' small game, records error reports and puts every global
// the interpreter touches back afterwards.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/data/commands/event_command.h"
#include "game/interpreter/event_interpreter.h"
#include "tests/game/data/variables/variable_world.h"
#include "tests/game/support/report_recorder.h"

namespace interpreter_test {

// Absolute IDs in the small game: normal variables 0-4, string variables
// 0-3, the running common event's self variable 0 and 3, and HP (type 0,
// item 0) of user-database data 1.
inline constexpr std::int32_t kV0 = 2000000;
inline constexpr std::int32_t kV1 = 2000001;
inline constexpr std::int32_t kV2 = 2000002;
inline constexpr std::int32_t kV3 = 2000003;
inline constexpr std::int32_t kV4 = 2000004;
inline constexpr std::int32_t kS0 = 3000000;
inline constexpr std::int32_t kS1 = 3000001;
inline constexpr std::int32_t kThisCommonSelf = 1600000;
inline constexpr std::int32_t kThisSelf3 = 1600003;
inline constexpr std::int32_t kUserHpOfData1 = 1000000100;

// A command with this code and these arguments after the code.
EventCommand Command(std::int32_t code, std::vector<std::int32_t> arguments = {});
// The command with these strings.
EventCommand WithStrings(EventCommand command, std::vector<std::string> strings);
// The commands, then the list end.
CommandList ListOf(std::initializer_list<EventCommand> commands);
// `count` comments (commands that do nothing and go on), then the list end.
CommandList Comments(std::size_t count);

// One frame of the map scene as the interpreters see it: the shared budget
// set to 0, then each interpreter stepped in the order given.
void RunFrame(std::initializer_list<EventInterpreter*> interpreters);
// Steps the interpreter frame by frame until it is idle; the number of frames
// that took, or -1 when it still runs after `limit` frames.
std::int32_t FramesUntilIdle(EventInterpreter& interpreter, std::int32_t limit);

class InterpreterTest : public ::testing::Test {
 protected:
  InterpreterTest();
  ~InterpreterTest() override;

  const std::vector<std::string>& reports() const { return recorder_.reports(); }
  void ClearReports() { recorder_.ClearReports(); }

 private:
  game_test_support::ReportRecorder recorder_;
  game_test_support::VariableWorld world_;
};

}  // namespace interpreter_test
