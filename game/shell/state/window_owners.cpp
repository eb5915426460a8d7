/*
 * Records in g_RunState which interpreter owns each window, and reaches that interpreter through
 * g_InterpreterHooks. The pointers are borrowed, so an owner must be moved or dropped with
 * MoveWindowOwnerships before it goes away.
 */
#include "game/shell/state/window_owners.h"

#include "game/shell/state/interpreter_hooks.h"
#include "game/shell/state/run_state.h"

void SetMessageOwner(std::int32_t active, EventInterpreter* owner) {
  g_RunState.messageActive = active;
  g_RunState.messageOwner = owner;
}

void SetChoiceOwner(EventInterpreter* owner, std::int32_t indent) {
  g_RunState.choiceOwner = owner;
  g_RunState.choiceOwnerIndent = indent;
}

// Only the low byte of the recorded indent reaches the hook: 258 arrives as level 2, and -1 as
// 255.
void DeliverChoiceResult(std::int32_t result) {
  EventInterpreter* owner = g_RunState.choiceOwner;
  if (owner == nullptr) return;
  // The indent of damaged data keeps its level as an unsigned byte, as the
  // case labels read it.
  const auto level = static_cast<std::uint8_t>(g_RunState.choiceOwnerIndent);
  g_InterpreterHooks.takeChoiceResult(*owner, level, result);
}

void ClearMessageOwnerWait() {
  if (g_RunState.messageActive == 1 && g_RunState.messageOwner != nullptr)
    g_InterpreterHooks.endWindowWait(*g_RunState.messageOwner);
}

void MoveWindowOwnerships(const EventInterpreter* from, EventInterpreter* to) {
  if (g_RunState.messageOwner == from) g_RunState.messageOwner = to;
  if (g_RunState.choiceOwner == from) g_RunState.choiceOwner = to;
}
