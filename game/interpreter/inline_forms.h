#pragma once
// The pre-compiled forms of common-event commands, run by the dispatcher
// itself without a handler call: their jumps and operands were worked out
// ahead and stored in each command's cache and pointers. The two that loops
// of arithmetic run most, the loop end and the variable operation, are
// inline here so that the dispatcher's loop holds them; the others run out
// of line (inline_forms.cpp). Only the dispatcher includes this.

#include <cstdint>
#include <vector>

#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_codes.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/event_command.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/variables/any_variable_operation.h"
#include "game/interpreter/variables/relative_variables.h"

// Every code from here up is a pre-compiled form (or unknown).
inline constexpr std::int32_t kFirstInlineCode = 100000;

// The pre-compiled forms other than the two below; a code of no form does
// nothing.
void RunOtherInlineForm(EventInterpreter& interpreter, const EventCommand& command, std::int32_t code);

// x = P1 c P2, then the target op= x, with the plain command's range clamp.
// Division only comes with a non-zero constant x. A slot that is gone (its
// set shrunk by a load, its data removed) makes the plain command run.
[[gnu::always_inline]] inline void RunFastVariableOperation(EventInterpreter& interpreter,
                                                            const EventCommand& command, std::int32_t code) {
  // The pre-compiler gives the form its three pointers: the list's size is
  // checked once.
  const CompactList<CachedPointer>& pointers = command.pointers;
  std::int32_t* target = pointers.size() >= 3 ? SlotOf(pointers[0]) : nullptr;
  std::int32_t first = 0;
  std::int32_t second = 0;
  if (target == nullptr || !ReadOperand(command, pointers[1], first) || !ReadOperand(command, pointers[2], second)) {
    RunVariableOperationPlain(interpreter);
    return;
  }
  const std::int32_t form = code - CmdFastVariableOperation;
  const std::int64_t calculated = form % 10 == 0   ? std::int64_t{first} + second
                                  : form % 10 == 1 ? std::int64_t{first} - second
                                                   : std::int64_t{first} * second;
  const std::int32_t x = ClampToVariableRange(calculated);
  const std::int64_t self = *target;
  switch (form / 10) {
    case 0:
      *target = x;
      break;
    case 1:
      *target = ClampToVariableRange(self + x);
      break;
    case 2:
      *target = ClampToVariableRange(self - x);
      break;
    case 3:
      *target = ClampToVariableRange(self * x);
      break;
    default:
      // Only the most negative number divided by -1 leaves the 32-bit range.
      if (x != 0) *target = static_cast<std::int32_t>(static_cast<std::uint32_t>(self / x));
      break;
  }
  // As the plain command's relative write leaves it: the interpreter's map
  // pending after a database cell's write, none after any other.
  g_VariableStore.oneShotMapNumber = pointers[0].slot.IsDatabaseCell() ? interpreter.startMap : -1;
}

// Runs `command`, the interpreter's current command, in its pre-compiled
// form. Always goes on within the step.
[[gnu::always_inline]] inline void RunInlineForm(EventInterpreter& interpreter, const EventCommand& command, std::int32_t code) {
  if (code == CmdFastLoopEnd) {
    interpreter.line = CacheAt(command, 0);
  } else if (IsFastVariableOperationCode(code)) {
    RunFastVariableOperation(interpreter, command, code);
  } else if (code == CmdFastVariableOperationAny) {
    if (!RunAnyVariableOperation(interpreter, command)) RunVariableOperationPlain(interpreter);
  } else {
    RunOtherInlineForm(interpreter, command, code);
  }
}
