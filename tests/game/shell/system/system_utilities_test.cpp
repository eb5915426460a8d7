// The shell's ties to the system: the clipboard, the window callbacks and
// the system's language.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/shell/system/clipboard_text.h"
#include "game/shell/system/system_language.h"
#include "game/shell/system/window_callbacks.h"
#include "tests/support/scoped_environment.h"

namespace {

TEST(ClipboardTextTest, AnEmptyTextLeavesTheClipboardAlone) {
  ASSERT_EQ(SetClipboardText("kept"), 1);
  EXPECT_EQ(SetClipboardText(""), 0);
  EXPECT_EQ(GetClipboardText(), "kept");
  ASSERT_EQ(SetClipboardText("表示"), 1);
  EXPECT_EQ(GetClipboardText(), "表示");
}

TEST(WindowCallbacksTest, TheHookFollowsMaximiseAndRestore) {
  const std::int32_t saved = g_WindowMaximized;
  EXPECT_EQ(TrackWindowMaximize(nullptr, win32::WM_SYSCOMMAND, win32::SC_MAXIMIZE, 0), 0);
  EXPECT_EQ(g_WindowMaximized, 1);
  TrackWindowMaximize(nullptr, win32::WM_SYSCOMMAND, win32::SC_MAXIMIZE + 1, 0);
  // Both the message and its wParam must match: SC_RESTORE inside a WM_KEYDOWN leaves the flag at
  // 1.
  TrackWindowMaximize(nullptr, win32::WM_KEYDOWN, win32::SC_RESTORE, 0);
  EXPECT_EQ(g_WindowMaximized, 1);
  EXPECT_EQ(TrackWindowMaximize(nullptr, win32::WM_SYSCOMMAND, win32::SC_RESTORE, 0), 0);
  EXPECT_EQ(g_WindowMaximized, 0);
  g_WindowMaximized = saved;
}

TEST(WindowCallbacksTest, MonitorRectanglesAreCollectedUpToTheCapacity) {
  win32::RECT rects[2] = {};
  // Room for two rectangles, none stored yet. The table travels through the LPARAM, the one
  // argument of the callback that the caller can choose freely.
  MonitorTable table{rects, 0, 2};
  win32::RECT first{0, 0, 1920, 1080};
  win32::RECT second{1920, 0, 3840, 1080};
  win32::RECT third{-1280, 0, 0, 1024};
  const auto data = reinterpret_cast<win32::LPARAM>(&table);
  EXPECT_EQ(CollectMonitorRect(nullptr, nullptr, &first, data), 1);
  EXPECT_EQ(CollectMonitorRect(nullptr, nullptr, &second, data), 1);
  // The third rectangle finds the table full: it is dropped and the count stays at 2. The callback
  // still returns 1, which tells Windows to go on with the enumeration.
  EXPECT_EQ(CollectMonitorRect(nullptr, nullptr, &third, data), 1);
  EXPECT_EQ(table.count, 2);
  EXPECT_EQ(rects[1].left, 1920);
  EXPECT_EQ(ReturnZero(), 0);
  EXPECT_EQ(ReturnOne(5, "x"), 1);
}

TEST(SystemLanguageTest, NamesTheLanguageOfTheProcessLocale) {
  test_support::ScopedEnvironment all("LC_ALL", "ja_JP.UTF-8");
  EXPECT_EQ(SystemLanguageName(), "Japanese");
  // Changing the variable changes the next answer, so the language is looked up again and not kept
  // from the first call.
  all.Set("C.UTF-8");
  EXPECT_EQ(SystemLanguageName(), "English");
}

}  // namespace
