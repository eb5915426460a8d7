#include "game/interpreter/text/window_owners.h"

#include "game/interpreter/event_interpreter.h"
#include "game/shell/state/run_state.h"

void SetMessageOwner(std::int32_t active, EventInterpreter* owner) {
  g_RunState.messageActive = active;
  g_RunState.messageOwner = owner;
}

void SetChoiceOwner(EventInterpreter* owner, std::int32_t indent) {
  g_RunState.choiceOwner = owner;
  g_RunState.choiceOwnerIndent = indent;
}

void DeliverChoiceResult(std::int32_t result) {
  EventInterpreter* owner = g_RunState.choiceOwner;
  if (owner == nullptr) return;
  // The indent of damaged data keeps its level as an unsigned byte, as the
  // case labels read it.
  const auto level = static_cast<std::uint8_t>(g_RunState.choiceOwnerIndent);
  if (level >= owner->branchLevelsUsed) owner->branchLevelsUsed = static_cast<std::uint16_t>(level + 1);
  owner->branchResult[level] = result;
  owner->messageWait = 0;
}

void ClearMessageOwnerWait() {
  if (g_RunState.messageActive == 1 && g_RunState.messageOwner != nullptr)
    g_RunState.messageOwner->messageWait = 0;
}

void MoveWindowOwnerships(const EventInterpreter* from, EventInterpreter* to) {
  if (g_RunState.messageOwner == from) g_RunState.messageOwner = to;
  if (g_RunState.choiceOwner == from) g_RunState.choiceOwner = to;
}
