#include "game/shell/errors/debug_log_text.h"

#include <algorithm>
#include <utility>

#include "game/shell/text/control_code_text.h"

namespace {

constexpr win32::LONG kGapBesideGameWindow = 2;
constexpr win32::LONG kShownWidthAtMonitorEdge = 200;

}  // namespace

std::string DebugLogViewText(std::string_view log) {
  const std::size_t start = log.size() > kDebugLogViewBytes ? log.size() - kDebugLogViewBytes : 0;
  return UnescapeBackslashCodes(std::string(log.substr(start)));
}

std::string DebugLogFileText(std::string_view log) {
  // Replacing "\r\n" and searching again from the start removes every CR
  // directly before a line feed, also those a replacement brought next to it.
  std::string text;
  text.reserve(log.size());
  for (const char c : log) {
    if (c == '\n') {
      while (!text.empty() && text.back() == '\r') text.pop_back();
    }
    text.push_back(c);
  }
  return UnescapeBackslashCodes(std::move(text));
}

win32::LONG DebugWindowLeft(const win32::RECT& gameWindow, const win32::RECT& monitor) {
  return std::min(gameWindow.right + kGapBesideGameWindow, monitor.right - kShownWidthAtMonitorEdge);
}
