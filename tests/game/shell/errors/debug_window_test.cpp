/*
 * Follows the log text, its changed mark and the open flag through opening, refreshing and closing
 * the debug window. Opening empties the text and sets the mark, and a refresh takes the mark away,
 * whether the window is open or closed.
 */
#include "game/shell/errors/debug_window.h"

#include <gtest/gtest.h>

#include <string>

#include "game/shell/errors/debug_log.h"

namespace {

class DebugWindowTest : public ::testing::Test {
 protected:
  ~DebugWindowTest() override {
    CloseDebugWindow();
    g_DebugLogText = savedText_;
    g_DebugLogChanged = savedChanged_;
  }

 private:
  std::string savedText_ = g_DebugLogText;
  std::int32_t savedChanged_ = g_DebugLogChanged;
};

TEST_F(DebugWindowTest, OpeningEmptiesTheLogAppendedBeforeAndMarksItChanged) {
  AppendDebugLog("before\r\n");
  // Cleared so that the 1 expected below can come only from opening.
  g_DebugLogChanged = 0;
  OpenDebugWindow(nullptr);
  EXPECT_EQ(g_DebugLogText, "");
  EXPECT_EQ(g_DebugLogChanged, 1);
  EXPECT_EQ(g_DebugWindowOpen, 1);
  RefreshDebugWindow();
  EXPECT_EQ(g_DebugLogChanged, 0);
  CloseDebugWindow();
  EXPECT_EQ(g_DebugWindowOpen, 0);
  // Closed, appends go on and the next refresh still takes the mark.
  AppendDebugLog("after\r\n");
  EXPECT_EQ(g_DebugLogText, "after\r\n");
  RefreshDebugWindow();
  EXPECT_EQ(g_DebugLogChanged, 0);
}

}  // namespace
