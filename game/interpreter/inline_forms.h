#pragma once
// The pre-compiled forms of common-event commands, run by the dispatcher
// itself without a handler call: their jumps and operands were worked out
// ahead and stored in each command's cache and pointers.

#include <cstdint>

#include "game/interpreter/event_command.h"
#include "game/interpreter/event_interpreter.h"

// Every code from here up is a pre-compiled form (or unknown).
inline constexpr std::int32_t kFirstInlineCode = 100000;

// Runs `command`, the interpreter's current command, in its pre-compiled
// form. Always goes on within the step; a code of no form does nothing.
void RunInlineForm(EventInterpreter& interpreter, const EventCommand& command);
