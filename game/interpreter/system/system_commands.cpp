// The return to the title, the end of the game and the system command's
// sub-commands (restart, folders, screenshot, file copy, achievements, the
// extra chip-image table).

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "game/data/text/text_escapes.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/messages/format_text.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/startup/shutdown.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/shell/system/steam_stats.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "platform/win32/files/files.h"

namespace {

enum SystemSubCommand : std::int32_t {
  kRestart = 14,
  kCreateFolder = 16,
  kSaveScreenshot = 17,
  kCopyFile = 18,
  kAchievements = 19,
  kExtraChipImages = 20,
};

constexpr std::int32_t kReturnedToTitle = 2;
constexpr int kScreenshotQuality = 95;
// The extra chip-image table's highest entry. The map drawing names no
// higher one: a base chip (below 100,000) names its number + 17, an
// auto-tile chip its kind (at most 21,474). A higher number would only
// grow the lists, which every save holds, to any size a text names.
constexpr std::int32_t kHighestExtraChipEntry = 100000 + 16;
// The most patterns an entry keeps: a pattern is at least a pixel of its
// image's width, and 16,384 pixels, the widest texture a back end makes, is
// far wider than any tile image. Each pattern becomes a graph when the
// table's images load, at every map change, so a count of millions held up
// every load for many seconds.
constexpr std::int32_t kMostChipPatterns = 16384;

std::string Expanded(const EventInterpreter& interpreter, const std::string& text) {
  return ExpandTextEscapes(text, interpreter.mapEvent, interpreter.commonEvent, interpreter.startMap, true);
}

// The leading decimal number of `text` (as atoi reads it), kept in range;
// 0 when there is none.
std::int32_t LeadingNumber(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// The text before `separator` (all of it when missing); `rest` takes what
// follows it (empty when missing).
std::string TakeField(std::string& rest, char separator) {
  const std::size_t at = rest.find(separator);
  std::string field = rest.substr(0, at);
  rest = at == std::string::npos ? std::string() : rest.substr(at + 1);
  return field;
}

void CopyFile(const std::string& text) {
  const std::size_t separator = text.find(">>");
  if (separator == std::string::npos) {
    ReportError("[Copy Error] Not found \">>\"", GetEventPositionText(), "");
    return;
  }
  // The copy is made under a name of its own and renamed over the
  // destination when complete, so a missing source or a failed copy leaves
  // the destination as it was.
  win32::CopyFileA(text.substr(0, separator).c_str(), text.substr(separator + 2).c_str(), 0);
}

void SetExtraChipImage(const std::string& text) {
  SystemState& state = g_SystemState;
  if (text == "RESET") {
    for (std::vector<std::int32_t>& list : state.chipLists) list.clear();
    state.chipImageNames.clear();
    return;
  }
  const std::size_t arrow = text.find("=>");
  if (arrow == std::string::npos) {
    ReportError("[MapSetting Error] Not found \"=>\"", GetEventPositionText(), "");
    return;
  }
  std::string rest = text.substr(arrow + 2);
  const std::int32_t n = LeadingNumber(TakeField(rest, ','));
  const std::int32_t x = LeadingNumber(TakeField(rest, ','));
  const std::int32_t y = LeadingNumber(TakeField(rest, '/'));
  const std::int32_t patterns = LeadingNumber(TakeField(rest, ','));
  const std::int32_t frames = LeadingNumber(rest);
  if (n < 1) return;
  if (n >= kHighestExtraChipEntry) {
    ReportError(FormatText("[MapSetting Error] The number %d is above %d", n, kHighestExtraChipEntry - 1),
                GetEventPositionText(), "");
    return;
  }
  if (patterns > kMostChipPatterns) {
    ReportError(
        FormatText("[MapSetting Error] The pattern count %d is above %d", patterns, kMostChipPatterns),
        GetEventPositionText(), "");
  }
  const auto entry = static_cast<std::size_t>(n) + 1;
  if (entry >= state.chipImageNames.size()) {
    state.chipImageNames.resize(entry + 1);
    for (std::vector<std::int32_t>& list : state.chipLists) list.resize(entry + 1);
  }
  state.chipImageNames[entry] = text.substr(0, arrow);
  state.chipLists[kChipOffsetX][entry] = x;
  state.chipLists[kChipOffsetY][entry] = y;
  state.chipLists[kChipPatterns][entry] = std::clamp(patterns, 1, kMostChipPatterns);
  state.chipLists[kChipFramesPerPattern][entry] = frames > 0 ? frames : 1;
  // The map scene loads the table's images again at its next frame.
  g_RunState.g_TileSetReloadRequest = 1;
}

}  // namespace

CommandResult ExecReturnToTitle(EventInterpreter& interpreter) {
  g_RunState.SceneState = 0;
  g_RunState.returnToTitleValue = kReturnedToTitle;
  interpreter.EndScript();
  return CommandResult::Next;
}

CommandResult ExecEndGame(EventInterpreter& interpreter) {
  g_RunState.SceneState = -1;
  interpreter.EndScript();
  return CommandResult::Next;
}

CommandResult ExecSystem(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const std::string& text = StringAt(command, 0);
  switch (ArgAt(command, 1)) {
    case kRestart:
      RestartGame();
    case kCreateFolder:
      win32::CreateDirectoryA(text.c_str(), nullptr);
      break;
    case kSaveScreenshot:
      RuZiv::Graphics_Screen_SaveToFile(0, 0, g_ScreenWidth, g_ScreenHeight,
                                        Expanded(interpreter, text).c_str(), kScreenshotQuality, 1);
      break;
    case kCopyFile:
      CopyFile(Expanded(interpreter, text));
      break;
    case kAchievements:
      if (g_SteamStats == nullptr) break;
      if (text == "ResetALL") {
        g_SteamStats->ResetSteamAchievements();
      } else {
        g_SteamStats->RequestSteamAchievement(LeadingNumber(Expanded(interpreter, text)));
      }
      break;
    case kExtraChipImages:
      SetExtraChipImage(Expanded(interpreter, text));
      break;
    default:
      break;
  }
  return CommandResult::Next;
}
