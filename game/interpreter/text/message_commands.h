#pragma once
// What the message and choice commands share with each other and with the
// windows' tests.

#include <cstdint>
#include <string>

#include "game/data/commands/event_command.h"
#include "game/interpreter/event_interpreter.h"

// Fills the run state's choice part from a choice command and records the
// interpreter as the one that waits for it: 1 when the choice window will
// show it, 0 when the choice was decided at once (all texts empty: the
// branch gets the cancel setting).
std::int32_t SetUpChoices(EventInterpreter& interpreter, const EventCommand& command);

// A text longer than typing can reach is cut before the character or code
// that crosses the limit, with a report; a shorter one stays as it is.
void CutToTypedLimit(std::string& text);
