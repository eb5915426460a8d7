#pragma once
// Catches the error reports of a test. While it exists the test runs in a
// folder of its own (the error log is written to the current folder), the
// game is in the map scene so that reports are made, messages are in
// Japanese, and every report that reaches the screen is recorded. Everything
// is put back afterwards.

#include <filesystem>
#include <string>
#include <vector>

#include "game/shell/errors/error_report.h"
#include "tests/support/temp_dir.h"

namespace game_test_support {

class ReportRecorder : public ErrorReportScreen {
 public:
  ReportRecorder();
  ~ReportRecorder() override;
  ReportRecorder(const ReportRecorder&) = delete;
  ReportRecorder& operator=(const ReportRecorder&) = delete;

  // Each report shown, as "line 1|line 2|line 3".
  const std::vector<std::string>& reports() const { return reports_; }
  void ClearReports() { reports_.clear(); }
  // The error log's bytes; empty when there is none.
  std::string ErrorLogBytes() const;
  const test_support::TempDir& dir() const { return dir_; }

  // How the screen behaves for the next reports.
  bool closePosted = false;
  bool libraryEndsWhileWaiting = false;

  bool IsWindowClosePosted() override { return closePosted; }
  void Show(const std::string& line1, const std::string& line2, const std::string& line3) override;
  bool WaitForConfirmation() override { return !libraryEndsWhileWaiting; }

 private:
  test_support::TempDir dir_;
  std::filesystem::path previousFolder_;
  std::int32_t previousLanguage_;
  std::vector<std::string> reports_;
};

// The position line of a report made while no event runs.
inline const std::string kNoEventPosition = "処理地点:【行 0 】";

}  // namespace game_test_support
