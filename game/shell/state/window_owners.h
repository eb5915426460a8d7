#pragma once
// Who waits for the message and choice windows: the interpreter that opened a
// message waits until the message window releases it, and the one that asked
// a choice receives the chosen number in the branch result of its choice's
// indent. The run state names them; the windows call these when they close,
// and what they do to the waiting interpreter goes through
// interpreter_hooks.h.

#include <cstdint>

class EventInterpreter;

// `active` 1 while the message is owned (-1 after release); null none.
void SetMessageOwner(std::int32_t active, EventInterpreter* owner);
void SetChoiceOwner(EventInterpreter* owner, std::int32_t indent);
// The owner's branch result at the recorded indent becomes `result`, and
// its window wait ends. Nothing without an owner.
void DeliverChoiceResult(std::int32_t result);
// Ends the message owner's window wait while the message is owned.
void ClearMessageOwnerWait();
// An interpreter that moves or goes away hands or drops its ownerships, so
// that no window releases an interpreter that is gone.
void MoveWindowOwnerships(const EventInterpreter* from, EventInterpreter* to);
