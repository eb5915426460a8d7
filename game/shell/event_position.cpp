#include "game/shell/event_position.h"

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"

std::int32_t g_RunningMapEvent = -1;
std::int32_t g_RunningCommonEvent = -1;
std::int32_t g_RunningLine = 0;

std::string GetEventPositionText() {
  std::string text = LookupMessage("処理地点:【");
  if (g_RunningMapEvent != -1) text += FormatText(LookupMessage("マップEv %d "), g_RunningMapEvent);
  if (g_RunningCommonEvent != -1) text += FormatText(LookupMessage("コモンEv %d "), g_RunningCommonEvent);
  text += FormatText(LookupMessage("行 %d 】"), g_RunningLine);
  return text;
}
