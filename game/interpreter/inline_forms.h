#pragma once
// The pre-compiled forms of common-event commands, run by the dispatcher
// itself without a handler's route: their jumps and operands were worked out
// ahead and stored in each command's cache and pointers. Each form has its
// own routine, made for its operators where the code names them, and the
// dispatcher finds it in one step from the code: a table indexed by a hash
// of the codes, without collisions, so that a run costs one indirect call
// and no chain of tests. Only the dispatcher includes this.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "game/interpreter/command_codes.h"
#include "game/interpreter/event_command.h"

class EventInterpreter;

// Every code from here up is a pre-compiled form (or unknown).
inline constexpr std::int32_t kFirstInlineCode = 100000;

namespace inline_form_table {

// Every code that is a form.
inline constexpr auto kCodes = [] {
  std::array<std::int32_t, 64> codes{};
  std::size_t count = 0;
  for (const std::int32_t code : std::initializer_list<std::int32_t>{
           CmdSkipComments, CmdFastLoopBreak, CmdFastLoopContinue, CmdFastLoopSkip,
           CmdFastVariableOperationAny, CmdFastDbOperation, CmdFastDbOperation + 1, CmdFastCaseLabel,
           CmdFastLoopEnd, CmdFastCountedLoopEnd}) {
    codes[count++] = code;
  }
  for (std::int32_t op = 0; op < kFastConditionOperators; ++op) codes[count++] = FastConditionCode(op);
  for (std::int32_t offset = 0; offset < 64; ++offset) {
    if (IsFastVariableOperationCode(CmdFastVariableOperation + offset)) {
      codes[count++] = CmdFastVariableOperation + offset;
    }
  }
  return codes;
}();
inline constexpr std::size_t kCodeCount = [] {
  std::size_t count = 0;
  while (count < kCodes.size() && kCodes[count] != 0) ++count;
  return count;
}();

inline constexpr std::size_t kSlotBits = 7;
inline constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;

constexpr std::size_t SlotBy(std::uint32_t multiplier, std::int32_t code) {
  return static_cast<std::size_t>((static_cast<std::uint32_t>(code) * multiplier) >> (32 - kSlotBits));
}

// The first odd multiplier from a fixed start that gives every form a slot
// of its own.
inline constexpr std::uint32_t kMultiplier = [] {
  for (std::uint32_t multiplier = 0x9E3779B1u;; multiplier += 2) {
    std::array<bool, kSlots> taken{};
    bool collides = false;
    for (std::size_t i = 0; i < kCodeCount && !collides; ++i) {
      const std::size_t slot = SlotBy(multiplier, kCodes[i]);
      collides = taken[slot];
      taken[slot] = true;
    }
    if (!collides) return multiplier;
  }
}();

}  // namespace inline_form_table

using InlineFormRunner = void (*)(EventInterpreter&, const EventCommand&);

struct InlineForm {
  std::int32_t code = 0;
  InlineFormRunner run = nullptr;
};

// The forms by InlineFormSlot of their codes; the other slots hold code 0.
extern const std::array<InlineForm, inline_form_table::kSlots> kInlineForms;

constexpr std::size_t InlineFormSlot(std::int32_t code) {
  return inline_form_table::SlotBy(inline_form_table::kMultiplier, code);
}

// Runs `command`, the interpreter's current command, of code `code` (at
// least kFirstInlineCode) in its pre-compiled form; a code of no form does
// nothing. Always goes on within the step.
[[gnu::always_inline]] inline void RunInlineForm(EventInterpreter& interpreter, const EventCommand& command,
                                                 std::int32_t code) {
  const InlineForm& form = kInlineForms[InlineFormSlot(code)];
  if (form.code == code) form.run(interpreter, command);
}
