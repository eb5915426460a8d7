/*
 * Supplies the default game information and the screen size taken from it. The constructor fills
 * the global instance, so its indexed accessors have elements to read before any file is loaded.
 */
#include "game/data/files/game_info.h"

#include <iterator>
#include <random>

#include "game/messages/message_lookup.h"

GameInfo g_GameInfo;

std::int32_t GameScreenSize(bool vertical) {
  return g_GameInfo.value(vertical ? kGameValueScreenHeight : kGameValueScreenWidth);
}

namespace {

// Ordered by GameInfoSetting. The entry for the frame rate is a placeholder that SetDefaults
// overwrites.
constexpr std::int8_t kDefaultSettings[kGameSettingDefaultCount] = {
    32, 8, 8, 1, 0 /* frame rate: kept */, 1, 0, 3, 0, 0, 0, 6, 6, 0, 0, 4, 4, 1, 0, 1, 0, 0};

std::int16_t RandomGameNumber() {
  // The mask keeps the number within 0 to 32767, so it never turns negative as an int16.
  std::random_device source;
  return static_cast<std::int16_t>(source() & 0x7FFF);
}

}  // namespace

GameInfo::GameInfo() { SetDefaults(); }

void GameInfo::SetDefaults() {
  // Saved before the assign below replaces it; during construction the array is still empty, which
  // gives 0.
  const std::int8_t frameRate =
      settingBytes.size() > kGameSettingFrameRate ? settingBytes[kGameSettingFrameRate] : 0;
  settingBytes.assign(std::begin(kDefaultSettings), std::end(kDefaultSettings));
  settingBytes[kGameSettingFrameRate] = frameRate;

  shortValues.assign(kGameValueDefaultCount, 0);
  shortValues[kGameValueGameNumber] = RandomGameNumber();
  for (std::int32_t level = 0; level < kSpeedLevelCount; ++level) {
    // Speeds double per level from 1 to 64. Level 3 puts 8 at indexes 7 and 8, as the two tables
    // are interleaved.
    const auto amount = static_cast<std::int16_t>(1 << level);
    shortValues[kGameValueFirstSpeedTable + 2 * level] = amount;
    shortValues[kGameValueSecondSpeedTable + 2 * level] = amount;
  }
  shortValues[kGameValueCompatibilityVersion] = 10000;
  shortValues[kGameValueScreenWidth] = 640;
  shortValues[kGameValueScreenHeight] = 480;
  shortValues[kGameValueEditorVersion] = kPlayerDataVersion;

  texts.assign(kGameTextDefaultCount, std::string());
  texts[kGameTextTitle] = LookupMessage("新規ゲーム名");
  texts[kGameTextSerial] = "0000-0000";
}
