/*
 * Supplies the interpreter hook table with default entries that answer from the running-event
 * globals or with nothing.
 */
#include "game/shell/state/interpreter_hooks.h"

#include "game/shell/errors/event_position.h"

namespace {

InterpreterPosition RunningPosition(const EventInterpreter&) {
  return {g_RunningMapEvent, g_RunningCommonEvent, g_RunningLine, nullptr};
}

std::string NoCallChain(const EventInterpreter*, bool) { return {}; }

bool NoMainInterpreter() { return false; }

void NoWaitToEnd(EventInterpreter&) {}

void NoChoiceToTake(EventInterpreter&, std::uint8_t, std::int32_t) {}

}  // namespace

// Constant initialisation has the table ready before dynamic initialisers run, so it cannot
// overwrite entries that one of them installed.
constinit InterpreterHooks g_InterpreterHooks{
    .positionOf = &RunningPosition,
    .callChain = &NoCallChain,
    .mainInterpreterRunning = &NoMainInterpreter,
    .endWindowWait = &NoWaitToEnd,
    .takeChoiceResult = &NoChoiceToTake,
};
