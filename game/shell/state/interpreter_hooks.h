#pragma once
// What the ground asks of the event interpreter, which stands above it:
// where an interpreter is and who called it, the chain of its callers as
// text, whether the main interpreter runs, and the end of an interpreter's
// wait for the message or choice window (window_owners.h). The interpreter room fills
// this table in while the program starts (a static initialiser that
// game_interpreter's link options keep in every program linking it); until
// then the ground's own entries answer as if no interpreter ran.

#include <cstdint>
#include <string>

class EventInterpreter;

// Where an interpreter is: the map event and the common event it runs (-1
// when none), the line in its command list, and the interpreter that
// called it (null when none).
struct InterpreterPosition {
  std::int32_t mapEvent;
  std::int32_t commonEvent;
  std::int32_t line;
  const EventInterpreter* caller;
};

struct InterpreterHooks {
  // Alone, the ground gives the running position (event_position.h) and no
  // caller.
  InterpreterPosition (*positionOf)(const EventInterpreter& interpreter);
  // The call chain of `interpreter` as FormatEventCallChain writes it; ""
  // for null and, alone, for every interpreter.
  std::string (*callChain)(const EventInterpreter* interpreter, bool upward);
  // The live game's main interpreter runs commands (system variable 13);
  // alone, false.
  bool (*mainInterpreterRunning)();
  // Ends the interpreter's wait for its window.
  void (*endWindowWait)(EventInterpreter& interpreter);
  // A choice's result: stored as the interpreter's branch result at
  // `level` (the branch levels in use grow to hold it), and its wait ends.
  void (*takeChoiceResult)(EventInterpreter& interpreter, std::uint8_t level, std::int32_t result);
};

extern InterpreterHooks g_InterpreterHooks;
