/*
 * Gives the shell's error globals known values for one test and acts as the screen that error
 * reports are sent to. The constructor enters the temporary folder, resets the globals and
 * registers the object last; the destructor unregisters it first.
 */
#include "tests/game/support/report_recorder.h"

#include "game/messages/message_lookup.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/errors/error_log.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/run_state.h"

namespace game_test_support {

namespace {

// Runs at both ends of a recorder's life and sets defaults, with -1 as the running map and common
// event.
void ResetShellState() {
  g_RunState = RunState();
  g_DebugLogText.clear();
  g_DebugLogChanged = 0;
  g_RunningMapEvent = -1;
  g_RunningCommonEvent = -1;
  g_RunningLine = 0;
}

}  // namespace

ReportRecorder::ReportRecorder()
    : previousFolder_(std::filesystem::current_path()), previousLanguage_(g_Language) {
  std::filesystem::current_path(dir_.path());
  ResetShellState();
  // Set after the reset, which replaces the whole run state.
  g_RunState.SceneState = 1;
  g_Language = 0;
  SetErrorReportScreen(this);
}

ReportRecorder::~ReportRecorder() {
  SetErrorReportScreen(nullptr);
  ResetShellState();
  g_Language = previousLanguage_;
  // Leaves the folder before dir_ is destroyed, which happens after this body.
  std::filesystem::current_path(previousFolder_);
}

std::string ReportRecorder::ErrorLogBytes() const {
  return dir_.Exists(kErrorLogFileName) ? dir_.ReadFile(kErrorLogFileName) : std::string();
}

void ReportRecorder::Show(const std::string& line1, const std::string& line2, const std::string& line3) {
  reports_.push_back(line1 + "|" + line2 + "|" + line3);
}

}  // namespace game_test_support
