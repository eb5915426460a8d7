#pragma once
// The pre-compiler's passes over one command list (inner to the
// pre-compiler). Lines are indexes into the list.

#include <cstddef>
#include <cstdint>

#include "game/data/commands/event_command.h"

// Pass 1: a run of two or more comment lines (outside test play debug texts
// too) becomes one CmdSkipComments that jumps to the run's last line.
void MarkCommentRuns(CommandList& list, bool testPlay);
// Whether every loop of the list is whole: after its opening, lines at least
// one indent deeper, then a loop end at the opening's indent; no loop end
// stands outside a loop; and no code of the loop ends' range is one that
// does not run as a loop end. The plain loop commands find a loop's end, and its
// start again, by indent; passes 2 and 3 pair them by nesting. Only in whole
// loops do both find the same lines, so only there do those passes run.
bool HasWholeLoops(const CommandList& list);
// Pass 2: a loop continue inside a loop learns its loop start.
void LinkLoopContinues(CommandList& list);
// Pass 3 (backward): loop ends learn their starts; breaks, continues and
// counted loops their ends. Loop starts and counted loops take their
// pre-compiled forms (a counted loop's by its count operand's kind).
void LinkLoopEnds(CommandList& list);
// Pass 4: labels, jumps, branch ends, debug texts, number conditions,
// variable and database operations. False when a "ValWatch:" debug text in
// test play stops the pre-compiler.
bool RunMainPass(CommandList& list, std::int32_t position, bool testPlay);

// Parts of pass 4, each leaving its command plain when it cannot be
// rewritten safely.
void PrecompileNumberCondition(CommandList& list, std::size_t line, std::int32_t position);
void PrecompileVariableOperation(EventCommand& command, std::int32_t position);
void PrecompileDbOperation(EventCommand& command, std::int32_t position);

// The first line after `line` whose indent is that of `line`; the list's
// last line when none is.
std::int32_t NextLineOfSameIndent(const CommandList& list, std::size_t line);

// The pointer through which a command reads operand `argument`: the argument
// itself for a constant (below 1,000,000), else the slot its ID names for
// the common event at `position`. False when the ID names no lasting slot.
bool ResolveOperand(const EventCommand& command, std::size_t argument, std::int32_t position,
                    CachedPointer& pointer);
// The slot the ID in `argument` names; false when there is none.
bool ResolveSlot(const EventCommand& command, std::size_t argument, std::int32_t position, CachedPointer& pointer);
// The field of the system state that the system variable whose ID is in
// `argument` reads, for an operand only read; false for every other ID and
// for a system variable whose read is more than its field's.
bool ResolveSystemVariableRead(const EventCommand& command, std::size_t argument, CachedPointer& pointer);
