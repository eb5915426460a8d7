// Command 124, the extended variable operation: target op= a value read from
// the running game (a character's field, a map position, a system item or a
// picture's property), with the integer assignments of command 121. It
// never reports: what it cannot find reads as -1 or 0.

#include <cstdint>
#include <optional>

#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/variables/extended_value_sources.h"
#include "game/interpreter/variables/relative_variables.h"
#include "game/interpreter/variables/variable_arithmetic.h"
#include "game/pictures/picture_info.h"
#include "game/scene/current_map.h"

namespace {

// Option word, argument 2.
constexpr std::int32_t kClampToConstants = 1 << 0;
constexpr std::int32_t kIndirectTarget = 1 << 4;
constexpr std::int32_t kHalfTiles = 1 << 5;

enum SourceKind : std::int32_t { kCharacter = 1, kPosition = 2, kSystem = 3, kPicture = 4 };

// The assignments this command knows: those of command 121 up to abs().
constexpr std::int32_t kLastAssignment = 8;

// An indirect target below this names normal variable n.
constexpr std::int32_t kFirstVariableId = 1000000;
constexpr std::int64_t kNormalVariables = 2000000;

std::optional<std::int32_t> SourceValue(EventInterpreter& interpreter, const EventCommand& command,
                                        std::int32_t options) {
  const std::int32_t third = ArgAt(command, 3);
  const std::int32_t fourth = ArgAt(command, 4);
  switch ((options >> 12) & 15) {
    case kCharacter:
      return CharacterSourceValue(interpreter, third, fourth);
    case kPosition: {
      // x before y: a read can draw a random number or report, and the
      // order of a call's arguments is not fixed.
      const std::int32_t x = interpreter.GetVarRelative(third);
      const std::int32_t y = interpreter.GetVarRelative(fourth);
      return PositionSourceValue(x, y, (options & kHalfTiles) != 0, (options >> 16) & 15);
    }
    case kSystem:
      return SystemSourceValue(interpreter, third);
    case kPicture:
      return GetPictureInfo(interpreter.GetVarRelative(third), fourth);
    default:
      return std::nullopt;
  }
}

}  // namespace

CommandResult ExecVariableOperationExtended(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const std::int32_t options = ArgAt(command, 2);
  std::int32_t target = ArgAt(command, 1);
  std::int32_t current = interpreter.GetVarRelative(target);
  if ((options & kIndirectTarget) != 0) {
    // Unlike command 121, a small number held here is a normal variable.
    target = current < kFirstVariableId ? static_cast<std::int32_t>(kNormalVariables + current) : current;
    current = interpreter.GetVarRelative(target);
  }
  const std::optional<std::int32_t> value = SourceValue(interpreter, command, options);
  if (!value) return CommandResult::Next;
  g_EventPagesDirty = 1;
  const std::int32_t assignment = (options >> 8) & 15;
  if (assignment > kLastAssignment) return CommandResult::Next;
  const std::optional<std::int32_t> stored =
      AssignInteger(assignment, current, *value, 0, 0);
  if (stored)
    interpreter.SetVarRelative(target, ClampToConstantRange((options & kClampToConstants) != 0, *stored));
  return CommandResult::Next;
}
