/*
 * Builds the text that tells where event scripts are running, in a long form for reports and a
 * short tag for the debug log. The long form asks the current interpreter through the hooks and
 * falls back to the three globals, while the tag reads only the globals.
 */
#include "game/shell/errors/event_position.h"

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/state/interpreter_hooks.h"
#include "game/shell/state/run_state.h"

std::int32_t g_RunningMapEvent = -1;
std::int32_t g_RunningCommonEvent = -1;
std::int32_t g_RunningLine = 0;

namespace {

std::string PositionText(std::int32_t mapEvent, std::int32_t commonEvent, std::int32_t line) {
  std::string text = LookupMessage("処理地点:【");
  if (mapEvent != -1) text += FormatText(LookupMessage("マップEv %d "), mapEvent);
  if (commonEvent != -1) text += FormatText(LookupMessage("コモンEv %d "), commonEvent);
  text += FormatText(LookupMessage("行 %d 】"), line);
  return text;
}

std::string WithoutLineBreaks(std::string text) {
  // The search resumes at the same index because the erase pulls the following text there:
  // "A\r\nB\r\n" becomes "AB".
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.erase(at, 2);
  }
  return text;
}

}  // namespace

std::string GetEventPositionText() {
  const EventInterpreter* current = g_RunState.g_CurrentInterpreter;
  if (current == nullptr) return PositionText(g_RunningMapEvent, g_RunningCommonEvent, g_RunningLine);
  const InterpreterPosition position = g_InterpreterHooks.positionOf(*current);
  std::string text = PositionText(position.mapEvent, position.commonEvent, position.line);
  // Only a called interpreter has a caller; its chain is flattened so that it stays on one line.
  if (position.caller != nullptr) {
    text += "       <=[ " + WithoutLineBreaks(g_InterpreterHooks.callChain(position.caller, true)) + " ]";
  }
  return text;
}

std::string RunningPositionTag() {
  std::string tag = " -->[";
  // Only -1 means none, so event 0 is still named.
  if (g_RunningMapEvent != -1) tag += FormatText("MapEv%d/", g_RunningMapEvent);
  if (g_RunningCommonEvent != -1) tag += FormatText(LookupMessage("ｺﾓﾝ%d/"), g_RunningCommonEvent);
  tag += FormatText(LookupMessage("%d行]"), g_RunningLine);
  return tag;
}
