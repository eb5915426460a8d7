// The settings tool and the player keep one Game.ini: whatever either
// writes, the other reads the same for every setting; what the player
// wrote comes through the tool unchanged but for the start marker; and the
// tool rewrites its own file byte for byte.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "config/config_game_ini.h"
#include "game/messages/message_lookup.h"
#include "game/shell/files/game_ini.h"
#include "tests/support/temp_dir.h"

namespace {

struct Case {
  const char* name;
  ConfigGameIni values;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

}  // namespace

// Settings show as the file the tool would write for them.
void PrintTo(const ConfigGameIni& values, std::ostream* os) { *os << "\n" << ConfigFormatGameIni(values); }

namespace {

// Starts from the defaults, so a case names only the settings it changes. The lambdas passed in
// must capture nothing, or they would not convert to this plain function pointer.
ConfigGameIni With(void (*change)(ConfigGameIni&)) {
  ConfigGameIni values;
  change(values);
  return values;
}

const Case kCases[] = {
    {"Defaults", ConfigGameIni{}},
    {"EverySettingOffItsDefault", With([](ConfigGameIni& v) {
       v.SoftModeFlag = 1;
       v.WindowModeFlag = -1;
       v.SEandBGM = 0;
       v.FrameSkip = 2;
       v.Proxy = "proxy.example";
       v.ProxyPort = "8080";
       v.ScreenShotFlag = 0;
       v.F12_Reset = 0;
       v.Display_Number = 3;
       v.Old_DirectX_Use = 1;
       v.ClipBoard_Use = 0;
       v.MainText_to_ClipBoard = 1;
     })},
    {"FullScreenMusicOnly", With([](ConfigGameIni& v) {
       v.WindowModeFlag = 0;
       v.SEandBGM = 2;
       v.FrameSkip = 1;
       v.Proxy = "10.0.0.1";
       v.ProxyPort = "3128";
     })},
    {"SoundEffectsOnlyAndAProxyWithItsPort", With([](ConfigGameIni& v) {
       v.SEandBGM = 1;
       v.Proxy = "proxy:8080";
     })},
    {"APortWithoutAProxy", With([](ConfigGameIni& v) { v.ProxyPort = "81"; })},
    {"ADisplayPastNine", With([](ConfigGameIni& v) { v.Display_Number = 12; })},
    // "ソ" ends in the byte of a backslash.
    {"AShiftJisProxy", With([](ConfigGameIni& v) { v.Proxy = "ソフト.example"; })},
};

GameIniSettings ForThePlayer(const ConfigGameIni& v) {
  // The values go in by position, so their order must follow the one GameIniSettings takes them
  // in; two neighbours of the same type could be swapped without a compile error.
  return GameIniSettings{
      v.Start,           v.SoftModeFlag,  v.WindowModeFlag,       v.SEandBGM,  v.FrameSkip,
      v.Proxy,           v.ProxyPort,     v.ScreenShotFlag,       v.F12_Reset, v.Display_Number,
      v.Old_DirectX_Use, v.ClipBoard_Use, v.MainText_to_ClipBoard};
}

// Both sides' settings and the player's language are put back.
class GameIniSidesTest : public test_support::TempDirTest {
 protected:
  void TearDown() override {
    g_GameIni = savedPlayer_;
    g_GameIniRead = savedRead_;
    g_Language = savedLanguage_;
    g_ConfigSettings = savedTool_;
  }

  std::string path() const { return dir / "Game.ini"; }

  void PlayerWrites(const ConfigGameIni& values) {
    // The player keeps its settings in globals, so they are filled before the write; only three
    // values are passed as arguments as well.
    g_GameIni = ForThePlayer(values);
    g_GameIniRead = true;
    // A failed ASSERT returns from this helper only: the failure is recorded, but the calling test
    // runs on.
    ASSERT_TRUE(WriteGameIniTo(path(), values.Start, values.SoftModeFlag, values.FrameSkip));
  }

  ConfigGameIni PlayerReads() {
    ConfigGameIni read;
    // Five values come back through the pointers; the other eight are picked up from g_GameIni
    // afterwards, so the read has to come first.
    ReadGameIniFrom(path(), &read.Start, &read.SoftModeFlag, &read.WindowModeFlag, &read.SEandBGM,
                    &read.FrameSkip);
    read.Proxy = g_GameIni.Proxy;
    read.ProxyPort = g_GameIni.ProxyPort;
    read.ScreenShotFlag = g_GameIni.ScreenShotFlag;
    read.F12_Reset = g_GameIni.F12_Reset;
    read.Display_Number = g_GameIni.Display_Number;
    read.Old_DirectX_Use = g_GameIni.Old_DirectX_Use;
    read.ClipBoard_Use = g_GameIni.ClipBoard_Use;
    read.MainText_to_ClipBoard = g_GameIni.MainText_to_ClipBoard;
    return read;
  }

  // As the dialog does: the five values to the caller, the rest kept.
  ConfigGameIni ToolReads() {
    // ToolWrites leaves its values in this global. Resetting it keeps a setting that the read
    // failed to fill from passing with what was written earlier.
    g_ConfigSettings = ConfigGameIni{.WindowModeFlag = 0, .Proxy = {}, .ProxyPort = {}};
    ConfigGameIni read;
    EXPECT_EQ(ConfigReadGameIni(path(), &read.Start, &read.SoftModeFlag, &read.WindowModeFlag, &read.SEandBGM,
                                &read.FrameSkip),
              1);
    const ConfigGameIni kept = g_ConfigSettings;
    read.Proxy = kept.Proxy;
    read.ProxyPort = kept.ProxyPort;
    read.ScreenShotFlag = kept.ScreenShotFlag;
    read.F12_Reset = kept.F12_Reset;
    read.Display_Number = kept.Display_Number;
    read.Old_DirectX_Use = kept.Old_DirectX_Use;
    read.ClipBoard_Use = kept.ClipBoard_Use;
    read.MainText_to_ClipBoard = kept.MainText_to_ClipBoard;
    // FrameSkip comes back both ways, through the pointer and in the kept settings, and the two
    // must agree.
    EXPECT_EQ(kept.FrameSkip, read.FrameSkip);
    return read;
  }

  // As Apply does when nothing was changed: the values read go back.
  void ToolWrites(const ConfigGameIni& values) {
    g_ConfigSettings = values;
    // The start marker is written as -2 whatever values.Start holds, which is why the tests set
    // Start to -2 in what they expect after a tool write.
    ASSERT_TRUE(ConfigWriteGameIni(path(), -2, values.SoftModeFlag, values.FrameSkip));
  }

 private:
  // These initialisers run when the fixture is built, before the test body touches a global;
  // GoogleTest builds a new fixture for each test, so TearDown restores the state from just before
  // it.
  GameIniSettings savedPlayer_ = g_GameIni;
  bool savedRead_ = g_GameIniRead;
  std::int32_t savedLanguage_ = g_Language;
  ConfigGameIni savedTool_ = g_ConfigSettings;
};

class AgreementTest : public GameIniSidesTest, public ::testing::WithParamInterface<Case> {};

TEST_P(AgreementTest, WhatThePlayerWritesTheToolReads) {
  // The tool must read the same values whichever of the two languages the player wrote the file
  // in.
  for (const std::int32_t language : {0, 1}) {
    SCOPED_TRACE(language);
    g_Language = language;
    ConfigGameIni values = GetParam().values;
    // A marker other than the tool's own -2, so the test shows that the tool reads the one in the
    // file.
    values.Start = 1;
    PlayerWrites(values);
    EXPECT_EQ(ToolReads(), values);
  }
}

TEST_P(AgreementTest, WhatTheToolWritesThePlayerReads) {
  ConfigGameIni values = GetParam().values;
  ToolWrites(values);
  values.Start = -2;
  EXPECT_EQ(PlayerReads(), values);
}

TEST_P(AgreementTest, NothingThePlayerWroteIsLostThroughTheTool) {
  ConfigGameIni values = GetParam().values;
  PlayerWrites(values);
  // The tool's write replaces the player's file with what it has just read, so a setting lost in
  // either step shows up in the player's read below.
  ToolWrites(ToolReads());
  values.Start = -2;
  EXPECT_EQ(PlayerReads(), values);
}

TEST_P(AgreementTest, ThePlayerInEnglishAndTheToolWriteTheSameBytes) {
  g_Language = 1;
  ConfigGameIni values = GetParam().values;
  // The tool will write -2, so the player has to write it too, or the files would differ in the
  // marker alone.
  values.Start = -2;
  PlayerWrites(values);
  // Taken now because ToolWrites overwrites the same path.
  const std::string player = dir.ReadFile("Game.ini");
  ToolWrites(values);
  EXPECT_EQ(dir.ReadFile("Game.ini"), player);
}

TEST_P(AgreementTest, TheToolRewritesAnUnchangedFileByteForByte) {
  // The first write goes out from the case's values and the second from what was read back, so the
  // bytes match only if reading and formatting undo each other.
  ToolWrites(GetParam().values);
  const std::string first = dir.ReadFile("Game.ini");
  ToolWrites(ToolReads());
  EXPECT_EQ(dir.ReadFile("Game.ini"), first);
}

// A NUL byte ends the text for both: a key after it counts for neither, so
// the tool never writes its defaults over what the player read.
TEST_F(GameIniSidesTest, BothStopReadingAtTheFirstNulByte) {
  using namespace std::string_literals;
  struct File {
    const char* name;
    std::string bytes;
    ConfigGameIni read;
  };
  // The s suffix keeps the bytes after the NUL; a plain literal would end the string there and
  // leave nothing to test. In the first case Display_Number and Proxy stand before the NUL and
  // count, while FrameSkip and SoftModeFlag after it stay at their defaults.
  const File files[] = {
      {"KeysOnBothSides", "Display_Number=2\r\nProxy=near\r\n\0FrameSkip=2\r\nSoftModeFlag=1\r\n"s,
       With([](ConfigGameIni& v) {
         v.Display_Number = 2;
         v.Proxy = "near";
       })},
      {"NulFirst", "\0WindowModeFlag=0\r\nSEandBGM=1\r\n"s, ConfigGameIni{}},
      {"NulInsideAValue", "FrameSkip=1\r\nProxy=ne\0ar\r\nProxyPort=81\r\n"s,
       With([](ConfigGameIni& v) {
         v.FrameSkip = 1;
         v.Proxy = "ne";
       })},
  };
  for (const File& file : files) {
    SCOPED_TRACE(file.name);
    dir.WriteFile("Game.ini", file.bytes);
    // Neither read changes the file, so both sides see the same bytes.
    EXPECT_EQ(PlayerReads(), file.read);
    EXPECT_EQ(ToolReads(), file.read);
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, AgreementTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // The case name becomes part of the test's name in place of an index,
                           // so it has to be unique and made of letters and digits.
                           return std::string(info.param.name);
                         });

}  // namespace
