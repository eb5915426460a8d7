/*
 * Builds command lists, steps interpreters frame by frame and resets the globals they share.
 * Command puts the code in front of its arguments, and ListOf and Comments close their lists with
 * CmdEndOfList. RunFrame clears the shared count once for all its interpreters, and
 * FramesUntilIdle repeats it up to a limit.
 */
#include "tests/game/interpreter/interpreter_test_kit.h"

#include <utility>

#include "game/data/database/database.h"
#include "game/data/files/game_info.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/variables/relative_variables.h"
#include "game/scene/current_map.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "library/input/RzInputString.h"

namespace interpreter_test {

namespace {

void ResetInterpreterGlobals() {
  g_StopEventsThisFrame = 0;
  g_FrameStep = 1;
  g_GameInput = GameInput();
  g_TextInputActive = 0;
  RuZiv::g_InputStrings.fill(RuZiv::InputStringEntry());
  g_WatchedVariables.clear();
  g_DebugWindowOpen = 0;
  g_EventPagesDirty = 0;
  g_DbReadError = 0;
  g_GameInfo = GameInfo();
}

}  // namespace

EventCommand Command(std::int32_t code, std::vector<std::int32_t> arguments) {
  EventCommand command;
  command.args = {code};
  command.args.insert(command.args.end(), arguments.begin(), arguments.end());
  return command;
}

EventCommand WithStrings(EventCommand command, std::vector<std::string> strings) {
  command.strings = std::move(strings);
  return command;
}

CommandList ListOf(std::initializer_list<EventCommand> commands) {
  CommandList list(commands);
  list.push_back(Command(CmdEndOfList));
  return list;
}

CommandList Comments(std::size_t count) {
  CommandList list(count, Command(CmdComment));
  list.push_back(Command(CmdEndOfList));
  return list;
}

void RunFrame(std::initializer_list<EventInterpreter*> interpreters) {
  g_RunState.g_CommandsThisFrame = 0;
  for (EventInterpreter* interpreter : interpreters) interpreter->RunInterpreter();
}

// The frame in which the list ends counts too, so a list that ends at once gives 1, not 0.
std::int32_t FramesUntilIdle(EventInterpreter& interpreter, std::int32_t limit) {
  for (std::int32_t frames = 1; frames <= limit; ++frames) {
    RunFrame({&interpreter});
    if (!interpreter.IsInterpreterRunning()) return frames;
  }
  return -1;
}

// Members are built before this body runs, so the reset follows the world's set-up; in the
// destructor it comes before the world is taken down.
InterpreterTest::InterpreterTest() { ResetInterpreterGlobals(); }

InterpreterTest::~InterpreterTest() { ResetInterpreterGlobals(); }

}  // namespace interpreter_test
