// The interpreter's answers to what the ground asks of it
// (game/shell/state/interpreter_hooks.h). Put in place while the program
// starts, before any event runs: every program that links game_interpreter
// keeps this file (see its CMakeLists.txt).

#include "game/interpreter/call_chain_text.h"
#include "game/interpreter/event_interpreter.h"
#include "game/shell/state/interpreter_hooks.h"
#include "game/shell/state/system_state.h"

namespace {

InterpreterPosition PositionOf(const EventInterpreter& interpreter) {
  return {interpreter.mapEvent, interpreter.commonEvent, interpreter.line, interpreter.caller};
}

bool MainInterpreterRunning() { return g_MainInterpreter.IsInterpreterRunning(); }

void EndWindowWait(EventInterpreter& interpreter) { interpreter.messageWait = 0; }

void TakeChoiceResult(EventInterpreter& interpreter, std::uint8_t level, std::int32_t result) {
  if (level >= interpreter.branchLevelsUsed) interpreter.branchLevelsUsed = static_cast<std::uint16_t>(level + 1);
  interpreter.branchResult[level] = result;
  interpreter.messageWait = 0;
}

int InstallInterpreterHooks() {
  g_InterpreterHooks = InterpreterHooks{
      .positionOf = &PositionOf,
      .callChain = &FormatEventCallChain,
      .mainInterpreterRunning = &MainInterpreterRunning,
      .endWindowWait = &EndWindowWait,
      .takeChoiceResult = &TakeChoiceResult,
  };
  return 0;
}

[[maybe_unused]] const int g_Installed = InstallInterpreterHooks();

}  // namespace

// Named by game_interpreter's link options so that the linker keeps this
// file in every program that links the room, and with it the hooks above.
extern "C" const int Game_InterpreterHooksAnchor = 0;
