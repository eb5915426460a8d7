// The debug-text commands: texts for the game's author in the debug window of
// test play, a system message box, and the switches of the picture and value
// watches.

#include <algorithm>
#include <cctype>
#include <climits>
#include <string_view>

#include "game/data/text/text_escapes.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/debug_watches.h"
#include "game/interpreter/variables/relative_variables.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/errors/message_boxes.h"
#include "game/shell/state/startup_globals.h"

std::set<std::int32_t> g_WatchedPictures;

namespace {

constexpr std::string_view kMessageBoxPrefix = "MessageBox:";
constexpr std::string_view kPictureWatchPrefix = "PictureWatch:";
constexpr std::string_view kValueWatchPrefix = "ValWatch:";

// "ON=" switches a watch on and "OFF=" off; with neither it is switched off.
// Takes the switch off the front of `rest`.
bool TakeWatchSwitch(std::string_view& rest) {
  if (rest.starts_with("ON=")) {
    rest.remove_prefix(3);
    return true;
  }
  if (rest.starts_with("OFF=")) rest.remove_prefix(4);
  return false;
}

// The number the text begins with: an optional sign and decimal digits; 0
// when there are none. Digits past the 32-bit range saturate.
std::int32_t LeadingNumber(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  std::int64_t value = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) {
    value = std::min<std::int64_t>(value * 10 + (text[at++] - '0'), std::int64_t{1} << 31);
  }
  value = negative ? -value : value;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

std::string Expand(const EventInterpreter& interpreter, std::string_view text) {
  return ExpandTextEscapes(std::string(text), interpreter.mapEvent, interpreter.commonEvent,
                           interpreter.startMap);
}

void LogWatchChange(const std::string& line) {
  if (g_DebugWindowOpen != 0) AppendDebugLog(line + "\r\n");
  g_DebugLogChanged = 1;
}

void SwitchPictureWatch(const EventInterpreter& interpreter, std::string_view rest) {
  const bool on = TakeWatchSwitch(rest);
  const std::int32_t number = LeadingNumber(Expand(interpreter, rest));
  if (on) {
    g_WatchedPictures.insert(number);
  } else {
    g_WatchedPictures.erase(number);
  }
  LogWatchChange(
      FormatText(LookupMessage(on ? "# 開始 ﾋﾟｸﾁｬ番号監視 %d" : "# 終了 ﾋﾟｸﾁｬ番号監視 %d"), number));
}

void SwitchValueWatch(const EventInterpreter& interpreter, std::string_view rest) {
  const bool on = TakeWatchSwitch(rest);
  std::int32_t id = 0;
  if (!interpreter.AbsoluteIdForWrite(LeadingNumber(Expand(interpreter, rest)), id)) return;
  if (on) {
    g_WatchedVariables.insert(id);
  } else {
    g_WatchedVariables.erase(id);
  }
  LogWatchChange(FormatText(LookupMessage(on ? "# 開始 変数監視=> %d" : "# 停止 変数監視=> %d"), id));
}

// The text with CRLF line ends and the place it came from.
void LogDebugText(const EventInterpreter& interpreter, std::string_view text) {
  const std::string expanded = Expand(interpreter, text);
  std::string line;
  line.reserve(expanded.size());
  for (const char c : expanded) {
    if (c == '\n') line += '\r';
    line += c;
  }
  line += RunningPositionTag();
  line += "\r\n";
  AppendDebugLog(line);
  g_DebugLogChanged = 1;
}

}  // namespace

CommandResult ExecDebugText(EventInterpreter& interpreter) {
  const std::string& text = StringAt(*interpreter.current, 0);
  const std::string_view view = text;
  if (view.starts_with(kMessageBoxPrefix))
    ShowMessageBox("Message", Expand(interpreter, view.substr(kMessageBoxPrefix.size())));
  if (view.starts_with(kPictureWatchPrefix)) {
    SwitchPictureWatch(interpreter, view.substr(kPictureWatchPrefix.size()));
  } else if (view.starts_with(kValueWatchPrefix)) {
    SwitchValueWatch(interpreter, view.substr(kValueWatchPrefix.size()));
  } else if (g_DebugWindowOpen != 0) {
    LogDebugText(interpreter, view);
  }
  return CommandResult::Next;
}

CommandResult ExecClearDebugText(EventInterpreter&) {
  if (g_DebugWindowOpen != 0) {
    g_DebugLogText.clear();
    g_DebugLogChanged = 1;
  }
  return CommandResult::Next;
}
