#include "game/shell/errors/event_position.h"

#include "game/interpreter/event_interpreter.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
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

std::string CallChainEntry(const EventInterpreter& interpreter) {
  std::string entry;
  if (interpreter.mapEvent != -1) entry += "Ev" + std::to_string(interpreter.mapEvent) + " ";
  if (interpreter.commonEvent != -1) entry += "Common" + std::to_string(interpreter.commonEvent);
  const std::int32_t line = interpreter.children.empty() ? interpreter.line : interpreter.line - 1;
  return entry + " line" + std::to_string(line);
}

std::string WithoutLineBreaks(std::string text) {
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.erase(at, 2);
  }
  return text;
}

}  // namespace

std::string GetEventPositionText() {
  const EventInterpreter* current = g_RunState.g_CurrentInterpreter;
  if (current == nullptr) return PositionText(g_RunningMapEvent, g_RunningCommonEvent, g_RunningLine);
  std::string text = PositionText(current->mapEvent, current->commonEvent, current->line);
  if (current->caller != nullptr) {
    text += "       <=[ " + WithoutLineBreaks(FormatEventCallChain(current->caller, true)) + " ]";
  }
  return text;
}

std::string FormatEventCallChain(const EventInterpreter* interpreter, bool upward) {
  if (interpreter == nullptr) return "";
  std::string chain;
  if (upward) {
    for (const EventInterpreter* link = interpreter; link != nullptr; link = link->caller) {
      if (link != interpreter) chain += " <- \r\n";
      chain += CallChainEntry(*link);
    }
    return chain;
  }
  const EventInterpreter* link = interpreter;
  while (link->caller != nullptr) link = link->caller;
  for (;; link = &link->children.front()) {
    if (!chain.empty()) chain += " -> \r\n";
    chain += CallChainEntry(*link);
    if (link->children.empty()) return chain;
  }
}

std::string RunningPositionTag() {
  std::string tag = " -->[";
  if (g_RunningMapEvent != -1) tag += FormatText("MapEv%d/", g_RunningMapEvent);
  if (g_RunningCommonEvent != -1) tag += FormatText(LookupMessage("ｺﾓﾝ%d/"), g_RunningCommonEvent);
  tag += FormatText(LookupMessage("%d行]"), g_RunningLine);
  return tag;
}
