// The run state and the system state: their defaults, the message and
// choice reset, and the defaults that follow the screen and the tile size.

#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <string>

#include "game/data/files/game_info.h"
#include "game/interpreter/event_interpreter.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/state/frame_skip.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"

namespace {

// Puts back the globals the states are built from.
class StateTest : public ::testing::Test {
 protected:
  // Building a SystemState also writes the limited frame skip back into g_GameIni, so the settings
  // need restoring even after a test that sets none of them.
  void TearDown() override {
    g_ScreenWidth = width_;
    g_ScreenZoom = zoom_;
    g_TileSize = tile_;
    g_GameIni = settings_;
    g_GameInfo.shortValues[kGameValueCompatibilityVersion] = compatibility_;
  }

 private:
  // These initialisers run while the fixture is constructed, before the test body can change a
  // global.
  std::int32_t width_ = g_ScreenWidth;
  std::int32_t zoom_ = g_ScreenZoom;
  std::int32_t tile_ = g_TileSize;
  GameIniSettings settings_ = g_GameIni;
  std::int16_t compatibility_ = g_GameInfo.shortValues[kGameValueCompatibilityVersion];
};

TEST_F(StateTest, ARunStateStartsWithItsDefaults) {
  const RunState state;
  EXPECT_EQ(state.SceneState, 0);
  // ResetRunState puts back these same ten values, so the defaults and the reset have to change
  // together.
  EXPECT_EQ(state.messageChoiceValues, (std::array<std::int32_t, 10>{-1, 99, 0, 0, 0, -1, -1, 99, 0, 0}));
  EXPECT_EQ(state.g_ReservedCommonEvent, -1);
  EXPECT_EQ(state.reservedFlag, 1);
  EXPECT_EQ(state.transitionRemainingFrames, 20);
  EXPECT_EQ(state.transitionFrames, 20);
  EXPECT_EQ(state.g_TitleRestart, 0);
  EXPECT_EQ(state.g_InfoMode, 0);
  EXPECT_EQ(state.choiceCursor, -1);
  EXPECT_EQ(state.soundStartValue, -1);
  EXPECT_EQ(state.overlaySwitches, (std::array<std::int32_t, 3>{1, 0, 0}));
  EXPECT_EQ(state.autotileFlag, 1);
  EXPECT_EQ(state.g_CurrentInterpreter, nullptr);
  EXPECT_EQ(state.messageOwner, nullptr);
  EXPECT_TRUE(state.lastErrorText.empty());
  // The system's version record is read with its Windows size.
  EXPECT_EQ(state.windowsVersion.dwOSVersionInfoSize, 148u);
  EXPECT_EQ(state.windowsVersion.dwPlatformId, win32::VER_PLATFORM_WIN32_NT);
}

// A data version and the two words expected for it: of the versions listed, those up to 202 give
// {1, -1} and those from 203 on give {0, 0}.
struct CompatibilityCase {
  std::int16_t version;
  std::array<std::int32_t, 2> words;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of its
// type; without it a failure would show the parameter as raw bytes.
void PrintTo(const CompatibilityCase& c, std::ostream* os) { *os << c.version; }

// WithParamInterface is used because StateTest already brings ::testing::Test; TestWithParam would
// add a second one as a base.
class CompatibilityWordsTest : public StateTest, public ::testing::WithParamInterface<CompatibilityCase> {};

TEST_P(CompatibilityWordsTest, FollowTheDataAtEveryReset) {
  g_GameInfo.shortValues[kGameValueCompatibilityVersion] = GetParam().version;
  RunState state;
  EXPECT_EQ(state.compatibilityWords, GetParam().words);
  // Neither kind of case expects {7, 7}, so the check after the reset proves that the words are
  // worked out again from the data and not left alone.
  state.compatibilityWords = {7, 7};
  state.ResetRunState();
  EXPECT_EQ(state.compatibilityWords, GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(Versions, CompatibilityWordsTest,
                         ::testing::Values(CompatibilityCase{202, {1, -1}}, CompatibilityCase{100, {1, -1}},
                                           CompatibilityCase{203, {0, 0}}, CompatibilityCase{10000, {0, 0}}));

TEST_F(StateTest, ResettingClearsTheMessageAndChoicePartOnly) {
  RunState state;
  state.messageText = "a";
  state.messageText2 = "kept";
  state.choiceText = "kept";
  state.messageChoiceValues.fill(5);
  state.musicValues = {3, 4};
  state.windowFlags = {1, 1, 1, 1, 1};
  state.g_ReservedCommonEvent = 12;
  state.messageActive = 1;
  state.messageOwnerValue = 2;
  state.choiceCursor = 3;
  state.choiceFlags = {1, 1};
  state.windowFlags2 = {1, 1};
  state.systemVariableValues = {8, 9};
  state.SceneState = 1;
  state.ResetRunState();
  EXPECT_TRUE(state.messageText.empty());
  EXPECT_EQ(state.messageChoiceValues, (std::array<std::int32_t, 10>{-1, 99, 0, 0, 0, -1, -1, 99, 0, 0}));
  EXPECT_EQ(state.musicValues, (std::array<std::int32_t, 2>{0, 0}));
  // The reset is partial even inside an array: windowFlags goes from {1, 1, 1, 1, 1} to {0, 1, 1,
  // 1, 1}, losing only its first flag.
  EXPECT_EQ(state.windowFlags, (std::array<std::uint8_t, 5>{0, 1, 1, 1, 1}));
  EXPECT_EQ(state.g_ReservedCommonEvent, -1);
  EXPECT_EQ(state.messageActive, 0);
  EXPECT_EQ(state.messageOwnerValue, 0);
  EXPECT_EQ(state.choiceCursor, -1);
  EXPECT_EQ(state.choiceFlags, (std::array<std::uint8_t, 2>{0, 0}));
  EXPECT_EQ(state.windowFlags2, (std::array<std::uint8_t, 2>{1, 0}));
  EXPECT_EQ(state.systemVariableValues, (std::array<std::int32_t, 2>{0, 0}));
  EXPECT_EQ(state.messageText2, "kept");
  EXPECT_EQ(state.choiceText, "kept");
  // A new RunState has 0 here, so the 1 shows that the reset does not simply build the whole state
  // again.
  EXPECT_EQ(state.SceneState, 1);
}

struct ScreenCase {
  const char* name;
  std::int32_t width;
  std::int32_t zoom;
  std::int32_t fontSize;
  std::int32_t textDrawingValue;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class ScreenDefaultsTest : public StateTest, public ::testing::WithParamInterface<ScreenCase> {};

// The size that counts is the width divided by the zoom: 640 at zoom 2 is 320 and gets the small
// font, 640 at zoom 1 the middle one. In these cases the font is 12 below 640, 22 from 640 and 28
// from 800, while the text value changes only at 640, from 5 to 10. Both globals must be set
// before the state is built, since its construction reads them.
TEST_P(ScreenDefaultsTest, FontSizeAndTextValueFollowTheDataScreen) {
  g_ScreenWidth = GetParam().width;
  g_ScreenZoom = GetParam().zoom;
  const SystemState state;
  EXPECT_EQ(state.fontSize, GetParam().fontSize);
  EXPECT_EQ(state.textDrawingValue, GetParam().textDrawingValue);
}

// The last argument turns each case's name into part of the test's name, so the names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenDefaultsTest,
                         ::testing::Values(ScreenCase{"Small320Zoomed", 640, 2, 12, 5}, ScreenCase{"W639", 639, 1, 12, 5},
                                           ScreenCase{"W640", 640, 1, 22, 10}, ScreenCase{"W799", 799, 1, 22, 10},
                                           ScreenCase{"W800", 800, 1, 28, 10}, ScreenCase{"W1280", 1280, 1, 28, 10}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

struct TileCase {
  std::int32_t tile;
  std::int16_t width, height, inputX, inputY;
};

void PrintTo(const TileCase& c, std::ostream* os) { *os << c.tile; }

class TileDefaultsTest : public StateTest, public ::testing::WithParamInterface<TileCase> {};

// For a tile of 48 the products are 480, 206.4, 225.6 and 600, stored as 480, 206, 225 and 600. A
// tile of 40 gives exactly 172 and 188, where a product that came out a little low would be cut to
// one less.
TEST_P(TileDefaultsTest, WindowAndInputBoxSizesFollowTheTileSize) {
  g_TileSize = GetParam().tile;
  const SystemState state;
  EXPECT_EQ(state.messageWindowWidth, GetParam().width);
  EXPECT_EQ(state.messageWindowHeight, GetParam().height);
  EXPECT_EQ(state.textInputX, GetParam().inputX);
  EXPECT_EQ(state.textInputY, GetParam().inputY);
}

// t x 10, t x 4.3, t x 4.7 and t x 12.5, truncated.
INSTANTIATE_TEST_SUITE_P(Tiles, TileDefaultsTest,
                         ::testing::Values(TileCase{16, 160, 68, 75, 200}, TileCase{32, 320, 137, 150, 400},
                                           TileCase{40, 400, 172, 188, 500}, TileCase{48, 480, 206, 225, 600}));

TEST_F(StateTest, ASystemStateStartsWithItsDefaults) {
  // The speed factor depends on this setting, so it is fixed at 0 to make the 1.0 below hold
  // whatever the settings were.
  g_GameIni.FrameSkip = 0;
  const SystemState state;
  EXPECT_EQ(state.mainInterpreter->main, 1);
  EXPECT_EQ(state.mainInterpreter->depth, 0);
  EXPECT_FLOAT_EQ(state.speedFactor, 1.0f);
  EXPECT_EQ(state.currentBgm, -1);
  EXPECT_EQ(state.currentBgs, -1);
  EXPECT_EQ(state.messageWindowX, -1);
  EXPECT_EQ(state.choiceWindowY, -1);
  EXPECT_EQ(state.choiceSounds, (std::array<std::int32_t, 3>{-1, -1, -1}));
  EXPECT_EQ(state.panoramaImage, -1);
  EXPECT_EQ(state.fogImage, -1);
  EXPECT_EQ(state.fogOpacity, 255);
  EXPECT_EQ(state.keyRepeatDelay, 16);
  EXPECT_EQ(state.keyRepeatInterval, 5);
  EXPECT_EQ(state.saveSlot, -1);
  EXPECT_EQ(state.screenUpdate, 1);
  EXPECT_EQ(state.followerDistance, 2);
  EXPECT_EQ(state.messageSpeed, 120);
  EXPECT_EQ(state.defaultTextSpeed, 1000000);
  EXPECT_EQ(state.textLayout, 1);
  EXPECT_EQ(state.choiceWindowFlag, 1);
  EXPECT_EQ(state.transitionGraphic, -1);
  EXPECT_EQ(state.transitionTime, 20);
  // The parentheses matter: they make five entries of -1, while braces would make the two entries
  // 5 and -1.
  EXPECT_EQ(state.partyShadowNumbers, (std::vector<std::int32_t>(5, -1)));
  EXPECT_EQ(state.keyAssignments, (std::array<std::int32_t, 6>{144, 145, 146, 16, 32, 64}));
  EXPECT_EQ(state.bgmVolume, 100);
  EXPECT_EQ(state.bgsVolume, 100);
  EXPECT_EQ(state.seVolume, 100);
  EXPECT_EQ(state.cursorVisible, 1);
  EXPECT_EQ(state.partyFlag, 1);
  EXPECT_EQ(state.textInputDisplayMode, 1);
  EXPECT_EQ(state.fontThickness, 5);
  EXPECT_EQ(state.stepScales, (std::array<std::int32_t, 2>{100, 100}));
  EXPECT_EQ(state.reservedFlags2, (std::array<std::uint8_t, 2>{1, 1}));
  EXPECT_EQ(state.screenToneAndFlash[9], -1);
  EXPECT_EQ(state.screenToneAndFlash[15], -1);
  EXPECT_EQ(state.screenToneAndFlash[11], 0);
}

struct FrameSkipCase {
  std::int32_t setting;
  std::int32_t level;
  float speedFactor;
};

void PrintTo(const FrameSkipCase& c, std::ostream* os) { *os << c.setting; }

class FrameSkipTest : public StateTest, public ::testing::WithParamInterface<FrameSkipCase> {};

// The setting is limited to the range 0 to 2, and each level halves the speed factor: 1, 0.5,
// 0.25. A setting of 7 becomes 2 and -3 becomes 0, and the limited level is also written back to
// g_GameIni.
TEST_P(FrameSkipTest, TheSettingBecomesTheLevelWithItsSpeedFactor) {
  g_GameIni.FrameSkip = GetParam().setting;
  const SystemState state;
  EXPECT_EQ(state.frameSkipLevel, GetParam().level);
  EXPECT_FLOAT_EQ(state.speedFactor, GetParam().speedFactor);
  EXPECT_EQ(g_GameIni.FrameSkip, GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(Levels, FrameSkipTest,
                         ::testing::Values(FrameSkipCase{0, 0, 1.0f}, FrameSkipCase{1, 1, 0.5f},
                                           FrameSkipCase{2, 2, 0.25f}, FrameSkipCase{7, 2, 0.25f},
                                           FrameSkipCase{-3, 0, 1.0f}));

TEST_F(StateTest, SettingTheFrameSkipLevelChangesTheLiveState) {
  // The fixture does not save g_SystemState, so the test keeps its own copy. The checks use
  // EXPECT, which goes on after a failure, so the last line still puts it back; TearDown restores
  // g_GameIni.
  const SystemState saved = g_SystemState;
  SetFrameSkipLevel(2);
  EXPECT_EQ(g_SystemState.frameSkipLevel, 2);
  EXPECT_FLOAT_EQ(g_SystemState.speedFactor, 0.25f);
  EXPECT_EQ(g_GameIni.FrameSkip, 2);
  g_SystemState = saved;
}

}  // namespace
