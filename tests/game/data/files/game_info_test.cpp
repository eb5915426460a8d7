/*
 * Checks the values a GameInfo holds before any file is read, and that SetDefaults brings a
 * changed one back to them, apart from the frame rate.
 */
#include "game/data/files/game_info.h"

#include <gtest/gtest.h>

#include "game/messages/message_lookup.h"

namespace {

TEST(GameInfoTest, StartsWithTheDefaultsOfEveryElement) {
  const std::int32_t language = g_Language;
  // The default title is text in the current language, so English is set while the object is built
  // and the previous language is put back at once.
  g_Language = 1;
  const GameInfo info;
  g_Language = language;

  EXPECT_EQ(info.settingBytes,
            (std::vector<std::int8_t>{32, 8, 8, 1, 0, 1, 0, 3, 0, 0, 0, 6, 6, 0, 0, 4, 4, 1, 0, 1, 0, 0}));
  ASSERT_EQ(info.shortValues.size(), kGameValueDefaultCount);
  for (std::int32_t level = 0; level < kSpeedLevelCount; ++level) {
    // Speeds double with each level: level 0 gives 1, level 3 gives 8.
    EXPECT_EQ(info.FirstSpeedTable(level), 1 << level);
    EXPECT_EQ(info.SecondSpeedTable(level), 1 << level);
  }
  EXPECT_GE(info.value(kGameValueGameNumber), 0);
  EXPECT_EQ(info.value(kGameValueCompatibilityVersion), 10000);
  EXPECT_EQ(info.value(kGameValueScreenWidth), 640);
  EXPECT_EQ(info.value(kGameValueScreenHeight), 480);
  EXPECT_EQ(info.value(kGameValueEditorVersion), 237);
  EXPECT_EQ(info.texts, (std::vector<std::string>{"New Game Name", "0000-0000", "", "", "", "", "", "", ""}));
}

TEST(GameInfoTest, DefaultsKeepTheFrameRateAndShrinkGrownArrays) {
  GameInfo info;
  info.settingBytes[kGameSettingFrameRate] = 30;
  info.settingBytes[kGameSettingTileSize] = 16;
  // Grows the arrays past their default sizes, which SetDefaults has to cut back.
  info.settingBytes.resize(30, 5);
  info.texts.resize(12, "x");
  info.SetDefaults();
  EXPECT_EQ(info.setting(kGameSettingFrameRate), 30);
  EXPECT_EQ(info.setting(kGameSettingTileSize), 32);
  EXPECT_EQ(info.settingBytes.size(), kGameSettingDefaultCount);
  EXPECT_EQ(info.texts.size(), kGameTextDefaultCount);
}

}  // namespace
