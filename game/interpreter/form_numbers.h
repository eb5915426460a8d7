#pragma once
// The pre-compiler's last step: each command of a pre-compiled list gets the
// number of the routine the dispatcher runs for it (EventCommand::form), so
// that a run goes straight to that routine; a variable operation on the
// narrow pass's slots gets the number of its slots' kinds instead
// (KindedFormNumberOf), which the dispatcher runs inline.

#include <cstdint>

#include "game/data/commands/event_command.h"

// The number of the routine that runs `command`'s pre-compiled form, 0 for a
// plain command or a code of no form.
std::uint16_t FormNumberOf(const EventCommand& command);

// Numbers every command of `list`.
void NumberForms(CommandList& list);
