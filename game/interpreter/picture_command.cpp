// The picture command: shows image files, window images, shapes, images on
// four free corners and texts over a range of picture numbers, moves and
// erases them, and drops their queued commands. In test play the numbers
// under the picture watch log each command that reaches them.

#include <array>

#include "game/interpreter/command_handlers.h"
#include "game/interpreter/debug_watches.h"
#include "game/interpreter/picture_command_request.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/errors/event_position.h"

namespace {

void LogWatchedPictures(const PictureCommandRequest& request) {
  if (g_DebugWindowOpen == 0 || g_WatchedPictures.empty()) return;
  static constexpr std::array<const char*, 4> kOperationNames{"New", "Move", "Delete", "Delay Reset"};
  if (request.operation < 0 || request.operation >= static_cast<std::int32_t>(kOperationNames.size())) return;
  const std::string operation = LookupMessage(kOperationNames[static_cast<std::size_t>(request.operation)]);
  const auto from = g_WatchedPictures.lower_bound(request.first);
  const auto to = g_WatchedPictures.upper_bound(request.last);
  for (auto number = from; number != to; ++number) {
    AppendDebugLog(FormatText(LookupMessage("# PictureWatch=> %d <%s>"), *number, operation.c_str()) +
                   "\r\n    " + RunningPositionTag() + "\r\n");
    g_DebugLogChanged = 1;
  }
}

}  // namespace

CommandResult ExecPicture(EventInterpreter& interpreter) {
  const PictureCommandRequest request = ReadPictureCommand(interpreter, *interpreter.current);
  LogWatchedPictures(request);
  RunPictureCommand(request);
  return CommandResult::Next;
}
