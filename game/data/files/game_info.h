#pragma once
// The game's basic information from Game.dat: screen and tile size, frame
// rate, movement settings, text code and language, font faces, the title
// and the compatibility version that switches older behaviours elsewhere.
// One instance, g_GameInfo, lives for the whole run; it holds the defaults
// until Game.dat is read.
//
// The three arrays only grow: a Game.dat that lists fewer elements leaves
// the rest as they were, one that lists more enlarges them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Positions in GameInfo::settingBytes.
enum GameInfoSetting : std::size_t {
  kGameSettingTileSize = 0,          // tile size in pixels (16, 32, 40 or 48)
  kGameSettingCharacterFlag = 1,     // 8 sets a flag of every new map character
  kGameSettingMoveDirections = 2,    // 8 or 4
  kGameSettingMidiPlayback = 3,      // MIDI through the outside player; 1 after every load
  kGameSettingFrameRate = 4,         // frames per second; the frame step is 60 divided by it
  kGameSettingSpriteDrawing = 5,     // compared with 1 by the character drawing
  kGameSettingMidiDevice = 6,        // option handed to the MIDI player
  kGameSettingWalkPatterns = 7,      // walking-animation patterns: 3 or 5
  kGameSettingMoveUnit = 8,          // 1: a step is a whole tile, otherwise half a tile
  kGameSettingCharacterDisplay = 9,  // compared with 1
  kGameSettingTextRenderer = 10,     // read by the text renderer
  kGameSettingTextSpacing1 = 11,     // text spacing, scaled as value * size / 32
  kGameSettingTextSpacing2 = 12,     // second text spacing, scaled the same way
  kGameSettingUnused13 = 13,         // not read by the player
  kGameSettingFontSelection = 14,    // 0, 1 or 2: which font settings apply
  kGameSettingAtLeast4First = 15,    // raised to at least 4 by the start-up
  kGameSettingAtLeast4Second = 16,   // raised to at least 4 by the start-up
  kGameSettingTextCode = 17,         // text code of the data; 2 or more means English messages
  kGameSettingSmoothScaling = 18,    // 1: smooth scaling of the screen, otherwise nearest point
  kGameSettingRunInBackground = 19,  // keep running while the window is inactive
  kGameSettingLanguage = 20,         // message language: 0 Japanese, 1 English
  kGameSettingFixedScreenSize = 21,  // 0: the screen is 20 x 15 tiles; otherwise the stored size
};

// Positions in GameInfo::shortValues.
enum GameInfoValue : std::size_t {
  kGameValueGameNumber = 0,
  kGameValueFirstSpeedTable = 1,   // values 1, 3, ... 13: movement per frame for speed levels 0-6
  kGameValueSecondSpeedTable = 2,  // values 2, 4, ... 14: the second table
  kGameValueCompatibilityVersion = 15,
  kGameValueScreenWidth = 16,
  kGameValueScreenHeight = 17,
  kGameValueEditorVersion = 18,  // 237 reads as version 2.37
};

// Positions in GameInfo::texts.
enum GameInfoText : std::size_t {
  kGameTextTitle = 0,
  kGameTextSerial = 1,         // kept, not read by the player
  kGameTextScattered = 2,      // kept, not read by the player
  kGameTextFirstFontFace = 3,  // texts 3 to 6: font faces
  kGameTextHeroGraphic = 7,    // the hero's graphic at the start
  kGameTextTestPlayInfo = 8,   // text of the test-play information overlay
};

inline constexpr std::size_t kGameSettingDefaultCount = 22;
inline constexpr std::size_t kGameValueDefaultCount = 19;
inline constexpr std::size_t kGameTextDefaultCount = 9;
inline constexpr std::int32_t kSpeedLevelCount = 7;

// The editor version this program was made for; newer data gets a warning.
inline constexpr std::int16_t kPlayerDataVersion = 237;

class GameInfo {
 public:
  // Empty arrays, then the defaults.
  GameInfo();

  // Sizes the arrays to 22, 19 and 9 elements and sets every default; the
  // frame rate keeps its value (0 after construction). The default title is
  // looked up in the message catalogue, the default game number is random.
  void SetDefaults();

  std::int8_t setting(GameInfoSetting index) const { return settingBytes[index]; }
  std::int16_t value(GameInfoValue index) const { return shortValues[index]; }
  const std::string& text(GameInfoText index) const { return texts[index]; }

  // Movement per frame at a speed level 0-6, from the first or second table.
  std::int16_t FirstSpeedTable(std::int32_t level) const { return shortValues[1 + 2 * level]; }
  std::int16_t SecondSpeedTable(std::int32_t level) const { return shortValues[2 + 2 * level]; }

  bool operator==(const GameInfo&) const = default;

  std::vector<std::int8_t> settingBytes;
  std::vector<std::int16_t> shortValues;
  std::vector<std::string> texts;  // Shift-JIS
};

extern GameInfo g_GameInfo;

// The game screen in pixels across (or down): the game's own size, before
// a small screen is magnified into the window.
std::int32_t GameScreenSize(bool vertical);
