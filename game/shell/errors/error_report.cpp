#include "game/shell/errors/error_report.h"

#include <cstdint>

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/errors/error_log.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/run_state.h"

namespace {

// Marks every interpreter's budget as spent, so the frame ends at once.
constexpr std::int32_t kFrameBudgetSpent = 5000000;
constexpr char kReportSeparator[] = "--------------------";

ErrorReportScreen* g_ErrorReportScreen = nullptr;
// Set while a report is on the screen. A report raised meanwhile (by a draw
// call of the report itself, or by a function key run from its wait) is
// logged but not shown: showing it would start the report again from within
// itself, without end.
bool g_ReportOnScreen = false;

class ReportOnScreen {
 public:
  ReportOnScreen() { g_ReportOnScreen = true; }
  ~ReportOnScreen() { g_ReportOnScreen = false; }
  ReportOnScreen(const ReportOnScreen&) = delete;
  ReportOnScreen& operator=(const ReportOnScreen&) = delete;
};

void EndGameFromReport() {
  g_RunState.g_CommandsThisFrame = kFrameBudgetSpent;
  g_RunState.SceneState = -1;
}

// The report as the debug log keeps it: the three lines, then a short form of
// the running position.
std::string DebugLogEntry(const std::string& line1, const std::string& line2, const std::string& line3) {
  std::string entry = line1 + "\r\n" + line2 + "\r\n" + line3 + RunningPositionTag();
  entry += "\r\n";
  return entry;
}

}  // namespace

void SetErrorReportScreen(ErrorReportScreen* screen) { g_ErrorReportScreen = screen; }

void ReportError(std::string line1, std::string line2, std::string line3) {
  if (g_RunState.g_TitleRestart || g_RunState.SceneState <= 0) return;

  // The log is written before anything is shown, so it holds the report even
  // when the process ends while the report waits.
  AppendErrorLog(line1);
  AppendErrorLog(line2);
  AppendErrorLog(line3);
  AppendErrorLog(kReportSeparator);

  ErrorReportScreen* screen = g_ReportOnScreen ? nullptr : g_ErrorReportScreen;
  if (screen != nullptr && screen->IsWindowClosePosted()) {
    EndGameFromReport();
    return;
  }
  if (screen == nullptr) {
    AppendDebugLog(DebugLogEntry(line1, line2, line3));
    g_RunState.lastErrorText = line1 + "\n" + line2 + "\n" + line3;
    return;
  }

  const ReportOnScreen onScreen;
  screen->Show(line1, line2, line3);
  AppendDebugLog(DebugLogEntry(line1, line2, line3));
  g_RunState.lastErrorText = line1 + "\n" + line2 + "\n" + line3;
  if (!screen->WaitForConfirmation()) EndGameFromReport();
}
