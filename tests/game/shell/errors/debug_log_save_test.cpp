/*
 * Checks what saving the debug log leaves behind. SaveDebugLog takes the global log text, writes
 * it to DebugLog.txt, hands that file to the shell opener and reports the save. The fixture puts
 * its own opener in place, so no viewer starts and the paths gather in a list.
 */
#include "game/shell/errors/debug_log_save.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/shell/errors/debug_log.h"
#include "platform/win32/windows/shell_execute.h"
#include "tests/game/support/report_recorder.h"

namespace {

// Runs in the recorder's folder; the opener only notes what it was given.
class DebugLogSaveTest : public ::testing::Test {
 protected:
  DebugLogSaveTest() {
    win32::SetShellOpenLauncher([this](const std::string& diskPath) {
      opened.push_back(diskPath);
      return true;
    });
  }
  // The launcher captures this fixture, so it must be removed before the object is gone.
  ~DebugLogSaveTest() override { win32::SetShellOpenLauncher(nullptr); }

  game_test_support::ReportRecorder recorder;
  std::vector<std::string> opened;
};

TEST_F(DebugLogSaveTest, TheLogIsWrittenWithOneCrLfPerLineOpenedAndTheSaveReported) {
  g_DebugLogText = std::string("a\r\nb\nc ") + "\x01\x02\x01" + "n";
  SaveDebugLog();
  EXPECT_EQ(recorder.dir().ReadFile("DebugLog.txt"), "a\r\nb\r\nc \\n");
  EXPECT_EQ(opened,
            (std::vector<std::string>{std::filesystem::canonical(recorder.dir().path() / "DebugLog.txt").string()}));
  EXPECT_EQ(recorder.reports(),
            (std::vector<std::string>{"デバッグウィンドウの内容をDebugLog.txtにセーブしました||"}));
  // The report appends the save line to the log itself.
  EXPECT_NE(g_DebugLogText.find("デバッグウィンドウの内容をDebugLog.txtにセーブしました"), std::string::npos);
}

TEST_F(DebugLogSaveTest, ASaveReplacesTheOldFileWhole) {
  // The old file is far longer than the new text, so any bytes left from it would show.
  recorder.dir().WriteFile("DebugLog.txt", std::string(5000, 'o'));
  g_DebugLogText = "new\r\n";
  SaveDebugLog();
  EXPECT_EQ(recorder.dir().ReadFile("DebugLog.txt"), "new\r\n");
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
