// Why the player draws in software, said once on the standard error stream
// where a plain run writes no log.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "game/app/startup/run_game.h"
#include "game/app/startup/software_drawing_notice.h"
#include "game/shell/files/game_ini.h"
#include "library/app/RzLibrary.h"
#include "tests/game/app/startup/game_folder_fixture.h"

namespace startup_test {
namespace {

const std::string kMarkerLine =
    "Drawing in software: the last start did not finish (Start=1 in Game.ini), so this start and the later "
    "ones draw in software (SoftModeFlag=1 in Game.ini; set it to 0 to draw on the hardware again).\n";
const std::string kFlagLine =
    "Drawing in software: SoftModeFlag=1 in Game.ini (set it to 0 to draw on the hardware).\n";
const std::string kNoDevice = "Direct3D 11 made no device: no EGL display";

TEST(SoftwareDrawingNoticeTest, NamesTheReasonTheStartTookOrNothing) {
  struct Case {
    std::int32_t start;
    std::int32_t softModeFlag;
    std::string whyNoDevice;
    std::string expected;
  };
  const Case cases[] = {
      // The start marker left by a start that did not finish, which also
      // forbade the hardware: no back end was tried.
      {1, 1, "", kMarkerLine},
      {1, 0, "", kMarkerLine},
      // SoftModeFlag=1 from an earlier such start, or set by the user.
      {0, 1, "", kFlagLine},
      {INT_MIN, 1, "", kFlagLine},
      // Only 1 is the marker and only 1 switches software drawing on.
      {2, 0, "", ""},
      {INT_MAX, 2, "", ""},
      {-1, 9, "", ""},
      {0, INT_MIN, "", ""},
      // A hardware back end the platform offered made no device.
      {0, 0, kNoDevice, "Drawing in software: " + kNoDevice + ".\n"},
      {0, INT_MAX, kNoDevice, "Drawing in software: " + kNoDevice + ".\n"},
      // On hardware, or software drawing chosen.
      {0, 0, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SoftwareDrawingNotice(c.start, c.softModeFlag, c.whyNoDevice), c.expected)
        << "Start=" << c.start << " SoftModeFlag=" << c.softModeFlag << " why: " << c.whyNoDevice;
  }
}

class SoftwareDrawingStartTest : public GameFolderTest {};

// The start prints the line once, right after the library started; a start
// on the tests' chosen software path has nothing to say.
TEST_F(SoftwareDrawingStartTest, TheStartMarkerIsSaidOnceOnTheStandardErrorStream) {
  struct Case {
    std::int32_t start;
    std::string expected;
  };
  for (const Case& c : {Case{1, kMarkerLine}, Case{0, ""}}) {
    SCOPED_TRACE(c.start);
    WriteGame();
    GameIniSettings settings;
    settings.Start = c.start;
    WriteGameIni(FormatGameIni(settings));
    testing::internal::CaptureStderr();
    const StartupResult result = StartGame(nullptr, {});
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_EQ(result, StartupResult::kReady);
    RuZiv::Library_Shutdown();
    const std::size_t at = printed.find("Drawing in software");
    if (c.expected.empty()) {
      EXPECT_EQ(at, std::string::npos) << printed;
      continue;
    }
    EXPECT_EQ(printed.substr(at == std::string::npos ? 0 : at, c.expected.size()), c.expected) << printed;
    EXPECT_EQ(printed.rfind("Drawing in software"), at) << printed;
  }
}

}  // namespace
}  // namespace startup_test
