/*
 * Raises errors through ReportError and checks the traces they leave: the bytes of the log file,
 * the debug log text, the last error text and the reports shown on screen. A ReportRecorder takes
 * the place of the screen and also owns the folder the log is written to. The scene state and the
 * title restart flag decide whether a report is taken at all. A report that is taken goes to the
 * file before it is shown, so closing the window, or an error raised while another is displayed,
 * still leaves a log entry.
 */
#include "game/shell/errors/error_report.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/messages/message_lookup.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/errors/error_log.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/run_state.h"
#include "tests/game/support/report_recorder.h"

namespace {

using game_test_support::ReportRecorder;

// googletest builds a new fixture for each test, so no test sees the reports of another.
class ErrorReportTest : public ::testing::Test {
 protected:
  ReportRecorder recorder;
};

// An empty text still takes a line of its own, so a report adds three texts and the dashes
// whatever it is given.
TEST_F(ErrorReportTest, EachReportAddsFourLinesToTheLogThroughATextModeFile) {
  ReportError("最初のエラー", GetEventPositionText(), "");
  ReportError("two", "lines\nin one", "three");

  // "\r\n" written through a text-mode file ends every line in 0D 0D 0A, and
  // a "\n" inside a line gains a CR of its own.
  EXPECT_EQ(recorder.ErrorLogBytes(),
            "最初のエラー\r\r\n"
            "処理地点:【行 0 】\r\r\n"
            "\r\r\n"
            "--------------------\r\r\n"
            "two\r\r\n"
            "lines\r\nin one\r\r\n"
            "three\r\r\n"
            "--------------------\r\r\n");
  EXPECT_EQ(recorder.reports().size(), 2u);
}

TEST_F(ErrorReportTest, TheLogIsAppendedToAcrossReportsAndDeletedOnRequest) {
  // Starting with a line already in the file shows that a report appends and does not begin the
  // log anew.
  recorder.dir().WriteFile(kErrorLogFileName, "old\r\r\n");
  ReportError("a", "b", "c");
  EXPECT_EQ(recorder.ErrorLogBytes(), "old\r\r\na\r\r\nb\r\r\nc\r\r\n--------------------\r\r\n");

  EXPECT_TRUE(DeleteErrorLog());
  EXPECT_FALSE(recorder.dir().Exists(kErrorLogFileName));
  // Deleting when there is no log also succeeds: the result says that the log is gone, not that a
  // file was removed.
  EXPECT_TRUE(DeleteErrorLog());
}

TEST_F(ErrorReportTest, ReportsOutsideTheMapSceneOrDuringATitleRestartLeaveNoTrace) {
  struct Case {
    std::int32_t sceneState;
    bool titleRestart;
  };
  // State 1 is the one in which the other tests get their reports through. The third case pairs it
  // with a title restart, so the flag alone is enough to drop a report.
  for (const Case& c : {Case{0, false}, Case{-1, false}, Case{1, true}}) {
    g_RunState.SceneState = c.sceneState;
    g_RunState.g_TitleRestart = c.titleRestart;
    ReportError("dropped", "", "");
    EXPECT_FALSE(recorder.dir().Exists(kErrorLogFileName)) << c.sceneState << " " << c.titleRestart;
  }
  EXPECT_TRUE(recorder.reports().empty());
  EXPECT_TRUE(g_DebugLogText.empty());
  EXPECT_TRUE(g_RunState.lastErrorText.empty());
}

TEST_F(ErrorReportTest, TheDebugLogGetsTheLinesWithTheShortRunningPosition) {
  ReportError("a", "b", "c");
  // The numbers set here appear in the second entry as [MapEv5/ｺﾓﾝ12/30行]; the first report ran
  // with no event and shows the line alone.
  g_RunningMapEvent = 5;
  g_RunningCommonEvent = 12;
  g_RunningLine = 30;
  ReportError("d", "e", "f");
  g_Language = 1;
  // Without a map event its part falls away along with the slash, and language 1 changes the
  // labels: [Common12/30line].
  g_RunningMapEvent = -1;
  ReportError("g", "h", "i");

  EXPECT_EQ(g_DebugLogText,
            "a\r\nb\r\nc -->[0行]\r\n"
            "d\r\ne\r\nf -->[MapEv5/ｺﾓﾝ12/30行]\r\n"
            "g\r\nh\r\ni -->[Common12/30line]\r\n");
  EXPECT_EQ(g_DebugLogChanged, 1);
  // The debug log grows with each report, but this text holds just the latest one, joined by bare
  // "\n" and without the position.
  EXPECT_EQ(g_RunState.lastErrorText, "g\nh\ni");
  EXPECT_EQ(recorder.reports(), (std::vector<std::string>{"a|b|c", "d|e|f", "g|h|i"}));
  EXPECT_EQ(g_RunState.SceneState, 1);
}

TEST_F(ErrorReportTest, AReportWhileTheWindowClosesIsLoggedAndEndsTheScene) {
  recorder.closePosted = true;
  ReportError("closing", "b", "c");

  // The file entry is complete although nothing was shown and the debug log stayed empty, so the
  // file is written before the close is acted on.
  EXPECT_EQ(recorder.ErrorLogBytes(), "closing\r\r\nb\r\r\nc\r\r\n--------------------\r\r\n");
  EXPECT_TRUE(recorder.reports().empty());
  EXPECT_TRUE(g_DebugLogText.empty());
  EXPECT_EQ(g_RunState.SceneState, -1);
  EXPECT_EQ(g_RunState.g_CommandsThisFrame, 5000000);

  // The first report left the scene state at -1, so this one is dropped like those outside the map
  // scene and the file stays as it was.
  ReportError("after the end", "", "");
  EXPECT_EQ(recorder.ErrorLogBytes(), "closing\r\r\nb\r\r\nc\r\r\n--------------------\r\r\n");
}

// Unlike a close posted beforehand, the end comes after the report was shown. The report is
// therefore recorded and the last error text set before the scene state goes to -1.
TEST_F(ErrorReportTest, ALibraryEndDuringTheWaitEndsTheScene) {
  recorder.libraryEndsWhileWaiting = true;
  ReportError("a", "b", "c");

  EXPECT_EQ(recorder.reports().size(), 1u);
  EXPECT_EQ(g_RunState.lastErrorText, "a\nb\nc");
  EXPECT_EQ(g_RunState.SceneState, -1);
  EXPECT_EQ(g_RunState.g_CommandsThisFrame, 5000000);
}

TEST_F(ErrorReportTest, ALogThatCannotBeWrittenLosesTheLineAndSaysSo) {
  // A folder that bears the log's name makes opening it as a file fail.
  std::filesystem::create_directory(recorder.dir().path() / kErrorLogFileName);
  EXPECT_FALSE(AppendErrorLog("lost"));

  ReportError("still shown", "", "");
  EXPECT_EQ(recorder.reports().size(), 1u);
}

// A screen whose drawing and waiting raise reports of their own, as a failing
// draw call or a function key run from the wait may.
class ReportingScreen : public ReportRecorder {
 public:
  void Show(const std::string& line1, const std::string& line2, const std::string& line3) override {
    // Recording comes first, so a nested report that did get shown would add to reports() as well
    // as to the count.
    ReportRecorder::Show(line1, line2, line3);
    // Bounded, so that a report that shows itself again ends all the same.
    if (++shows < 3) ReportError("from the drawing", "", "");
  }
  bool WaitForConfirmation() override {
    ++waits;
    if (waits < 3) ReportError("from the wait", "", "");
    return true;
  }
  int shows = 0;
  int waits = 0;
};

TEST(ErrorReportNestingTest, AReportRaisedWhileOneIsOnScreenIsLoggedButNotShownAgain) {
  ReportingScreen screen;
  ReportError("first", "", "");

  EXPECT_EQ(screen.shows, 1);
  EXPECT_EQ(screen.waits, 1);
  EXPECT_EQ(screen.reports().size(), 1u);
  // The order of the entries follows the course of one report: its own lines, then what the
  // drawing raised, then what the wait raised.
  EXPECT_EQ(screen.ErrorLogBytes(),
            "first\r\r\n\r\r\n\r\r\n--------------------\r\r\n"
            "from the drawing\r\r\n\r\r\n\r\r\n--------------------\r\r\n"
            "from the wait\r\r\n\r\r\n\r\r\n--------------------\r\r\n");
  // Nested reports are kept from the screen but still replace the last error text; two empty texts
  // leave the two line breaks.
  EXPECT_EQ(g_RunState.lastErrorText, "from the wait\n\n");

  // Once the report is done, the next one shows again.
  ReportError("second", "", "");
  // The second Show raises a nested report too, as the count is then 2 and below 3. That one stays
  // off the screen, so the count ends at 2.
  EXPECT_EQ(screen.shows, 2);
}

}  // namespace
