#pragma once
// The screen, view and transfer commands as the interpreter runs them: the
// variable tests' small game for the values, a 20 x 15 tile map (tile size
// 16) on the started 320 x 240 software screen for what the commands hand
// the map scene, and the work screens of the transitions.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/interpreter/event_interpreter.h"
#include "game/scene/effects/screen_transition.h"
#include "game/shell/state/run_state.h"
#include "tests/game/data/variables/variable_world.h"
#include "tests/game/interpreter/interpreter_test_kit.h"
#include "tests/game/scene/effects/effects_world.h"

namespace screen_command_test {

using interpreter_test::Command;
using interpreter_test::ListOf;

// Normal variables of the small game.
inline constexpr std::int32_t kV0 = 2000000;
inline constexpr std::int32_t kV1 = 2000001;
inline constexpr std::int32_t kV2 = 2000002;

class ScreenCommandTest : public effects_test::EffectsTest {
 protected:
  ScreenCommandTest() {
    // The small game replaced the map world's map: put it back.
    world.UseMap(20, 15);
    RecreateWorkScreens(g_RunState);
  }

  // Starts `commands` on `interpreter` (a map event's list when `mapEvent`
  // is not -1).
  void Start(EventInterpreter& interpreter, std::initializer_list<EventCommand> commands,
             std::int32_t mapEvent = -1) {
    list_ = ListOf(commands);
    interpreter.StartInterpreter(&list_, mapEvent, mapEvent < 0 ? 0 : -1);
  }
  // Runs `commands` for one frame on a fresh interpreter and gives it back.
  EventInterpreter Run(std::initializer_list<EventCommand> commands, std::int32_t mapEvent = -1) {
    EventInterpreter interpreter;
    Start(interpreter, commands, mapEvent);
    interpreter_test::RunFrame({&interpreter});
    return interpreter;
  }

  const std::vector<std::string>& reports() const { return world.recorder.reports(); }

  game_test_support::VariableWorld variables;

 private:
  CommandList list_;
};

}  // namespace screen_command_test
