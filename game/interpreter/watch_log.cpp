// The lines the picture and value watches add to the debug log.

#include "game/interpreter/debug_watches.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/errors/event_position.h"

// An event number of -1 stands for none and leaves its part out, while the line number is written
// in either case.
std::string WatchLogPlace() {
  std::string place = "\r\n     -->[";
  if (g_RunningMapEvent != -1) place += FormatText("MapEv%d/", g_RunningMapEvent);
  if (g_RunningCommonEvent != -1) place += FormatText(LookupMessage("ｺﾓﾝ%d/"), g_RunningCommonEvent);
  place += FormatText(LookupMessage("%d行]"), g_RunningLine);
  place += "\r\n";
  return place;
}

void LogPictureWatch(std::int32_t first, std::int32_t last, const char* operation) {
  if (g_DebugWindowOpen == 0 || g_WatchedPictures.empty()) return;
  const std::string name = LookupMessage(operation);
  // The watched numbers are kept in order, so the walk starts at the first one not below `first`:
  // with 2, 5 and 9 watched, a call for 3 to 9 logs 5 and 9.
  for (auto n = g_WatchedPictures.lower_bound(first); n != g_WatchedPictures.end() && *n <= last; ++n) {
    AppendDebugLog(FormatText(LookupMessage("# PictureWatch=> %d <%s>"), *n, name.c_str()) + WatchLogPlace());
  }
}
