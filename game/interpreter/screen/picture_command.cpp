// The picture command: shows image files, window images, shapes, images on
// four free corners and texts over a range of picture numbers, moves and
// erases them, and drops their queued commands. In test play the numbers
// under the picture watch log each command that reaches them.

#include <array>

#include "game/interpreter/command_handlers.h"
#include "game/interpreter/debug_watches.h"
#include "game/interpreter/screen/picture_command_request.h"

namespace {

constexpr std::array<const char*, 4> kOperationNames{"New", "Move", "Delete", "Delay Reset"};

}  // namespace

CommandResult ExecPicture(EventInterpreter& interpreter) {
  const PictureCommandRequest request = ReadPictureCommand(interpreter, *interpreter.current);
  if (request.operation >= 0 && request.operation < static_cast<std::int32_t>(kOperationNames.size()))
    LogPictureWatch(request.first, request.last,
                    kOperationNames[static_cast<std::size_t>(request.operation)]);
  RunPictureCommand(request);
  return CommandResult::Next;
}
