/*
 * Logs a picture operation, with the running position, for each watched number in its range while
 * the debug window is open.
 */
#include "game/interpreter/debug_watches.h"

#include <string>

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/errors/event_position.h"

void LogPictureWatch(std::int32_t first, std::int32_t last, const char* operation) {
  if (g_DebugWindowOpen == 0 || g_WatchedPictures.empty()) return;
  const std::string name = LookupMessage(operation);
  // Both ends count: with 3, 7 and 12 watched, a range of 5 to 12 logs 7 and 12.
  const auto from = g_WatchedPictures.lower_bound(first);
  const auto to = g_WatchedPictures.upper_bound(last);
  for (auto number = from; number != to; ++number) {
    AppendDebugLog(FormatText(LookupMessage("# PictureWatch=> %d <%s>"), *number, name.c_str()) + "\r\n    " +
                   RunningPositionTag() + "\r\n");
    g_DebugLogChanged = 1;
  }
}
