#pragma once
// Common events that run beside the map: one slot per common event whose
// trigger kind is 2 (parallel while its condition holds) or 3 (parallel
// always), kept by the current map. A slot holds an interpreter while the
// common event is active; each frame the map scene steps it, starting the
// common event again from its first line when it has ended.

#include <cstdint>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "game/interpreter/event_interpreter.h"

struct ParallelCommonEvent {
  // Position in the common-event list.
  std::int32_t commonEvent = 0;
  // Holds one interpreter while the common event is active, none otherwise.
  std::vector<EventInterpreter> interpreters;
};

// Whether the record's start condition holds: its condition variable against
// its condition value by the operator in the trigger byte's high nibble.
bool CommonEventStartConditionHolds(const CommonEventRecord& record);
bool ParallelCommonEventConditionHolds(const ParallelCommonEvent& slot);

ParallelCommonEvent ConstructParallelCommonEvent(std::int32_t position);
// Gives the slot an idle interpreter when the common event is active, or
// drops the slot's interpreter (where its script is) when not.
void RefreshParallelCommonEvent(ParallelCommonEvent& slot);
std::int32_t ParallelCommonEventTriggerKind(const ParallelCommonEvent& slot);
// The frame's step: an idle interpreter starts the common event's list.
void StepParallelCommonEvent(ParallelCommonEvent& slot);
// The frame's step of every slot, in order. With thousands of slots their
// interpreters, records, commands and self variables no longer fit in the
// caches; while one slot runs, the memory of the slots a few places on is
// fetched ahead, so that a slot's step does not wait for each of them in turn.
void StepParallelCommonEvents(std::vector<ParallelCommonEvent>& slots);
