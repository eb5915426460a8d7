// The dialog's corner on the monitor under the cursor, found among the
// first 32 monitors the enumeration lists.

#include "config/config_placement.h"

#include <gtest/gtest.h>

namespace {

// Lays `count` screens side by side from `firstLeft`, each 1920 wide, by calling the enumeration
// callback directly with the list's address as its LPARAM.
ConfigMonitorList Listed(int count, win32::LONG firstLeft) {
  ConfigMonitorList list;
  for (int i = 0; i < count; ++i) {
    win32::RECT rect{firstLeft + i * 1920, 0, firstLeft + (i + 1) * 1920, 1080};
    ConfigCollectMonitorRect(nullptr, nullptr, &rect, reinterpret_cast<win32::LPARAM>(&list));
  }
  return list;
}

TEST(ConfigPlacementTest, TheCornerIsTwoHundredPixelsUpAndLeftOfTheCursorMonitorsCentre) {
  const ConfigMonitorList list = Listed(2, 0);
  // The second screen's centre is at (2880, 540), so taking 200 from each gives 2680 and 340.
  const std::optional<win32::POINT> corner = ConfigDialogCorner(list, {1920, 0, 3840, 1080});
  ASSERT_TRUE(corner.has_value());
  EXPECT_EQ(corner->x, 2680);
  EXPECT_EQ(corner->y, 340);
}

TEST(ConfigPlacementTest, HalvesAreTruncatedTowardZero) {
  ConfigMonitorList list;
  // -1281 / 2 gives -640 and -3 / 2 gives -1; rounding down would give -641 and -2.
  win32::RECT odd{-1281, -3, 0, 0};
  ConfigCollectMonitorRect(nullptr, nullptr, &odd, reinterpret_cast<win32::LPARAM>(&list));
  const std::optional<win32::POINT> corner = ConfigDialogCorner(list, odd);
  ASSERT_TRUE(corner.has_value());
  EXPECT_EQ(corner->x, -640 - 200);
  EXPECT_EQ(corner->y, -1 - 200);
}

TEST(ConfigPlacementTest, OnlyTheFirstThirtyTwoMonitorsAreListedAndCompared) {
  const ConfigMonitorList list = Listed(40, 0);
  EXPECT_EQ(list.count, 32);
  // Index 31 is the last screen kept; index 32 was offered too but dropped, so it finds no match.
  EXPECT_TRUE(ConfigDialogCorner(list, {31 * 1920, 0, 32 * 1920, 1080}).has_value());
  EXPECT_FALSE(ConfigDialogCorner(list, {32 * 1920, 0, 33 * 1920, 1080}).has_value());
}

TEST(ConfigPlacementTest, AMonitorThatMatchesOnlyInPartIsNoMatch) {
  const ConfigMonitorList list = Listed(1, 0);
  // Only the bottom edge differs, 1200 against 1080.
  EXPECT_FALSE(ConfigDialogCorner(list, {0, 0, 1920, 1200}).has_value());
}

}  // namespace
