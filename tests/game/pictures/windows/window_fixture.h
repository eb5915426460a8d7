#pragma once
// The text tests' plain 640 x 480 game on a 640 x 480 software screen, with
// the window settings at their defaults, a data folder of the test's own for
// the window images, and the system database's window-image type written by
// the test. Everything is put back.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/pictures/windows/window_images.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/core/system/RzSystem.h"
#include "tests/game/pictures/text/text_fixture.h"
#include "tests/support/png_pixels.h"
#include "tests/support/temp_dir.h"

namespace window_test {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

class WindowTest : public text_test::TextTest {
 protected:
  WindowTest()
      : TextTest(kScreenWidth, kScreenHeight),
        savedRun_(g_RunState),
        savedSystem_(g_SystemState),
        savedDatabase_(g_SystemDatabase),
        savedInput_(g_GameInput),
        savedRoot_(g_DataRoot),
        savedWidth_(g_ScreenWidth),
        savedHeight_(g_ScreenHeight),
        savedStarted_(RuZiv::g_SystemWin.started) {
    // Whole-graph draws ask for a started layer.
    RuZiv::g_SystemWin.started = 1;
    g_ScreenWidth = kScreenWidth;
    g_ScreenHeight = kScreenHeight;
    g_DataRoot = dir_.path().string() + "/";
    g_SystemState.messageWindowX = -1;
    g_SystemState.messageWindowY = -1;
    g_SystemState.choiceWindowX = -1;
    g_SystemState.choiceWindowY = -1;
    g_SystemState.messageWindowWidth = 320;
    g_SystemState.messageWindowHeight = 137;
    g_SystemState.messageSpeed = 120;
    g_SystemState.textLayout = 0;
    g_SystemState.mouseOperation = 0;
    g_SystemState.nextChoiceCursor = 0;
    g_SystemState.choiceWindowFlag = 1;
    g_RunState.messageText.clear();
    g_RunState.choiceText.clear();
    g_SystemDatabase = Database();
    g_SystemDatabase.types.assign(kWindowImageType + 1, DatabaseType());
    g_SystemDatabase.typeInfos.assign(kWindowImageType + 1, DatabaseTypeInfo());
    g_GameInput = GameInput();
  }
  ~WindowTest() override {
    g_RunState = savedRun_;
    g_SystemState = savedSystem_;
    g_SystemDatabase = savedDatabase_;
    g_GameInput = savedInput_;
    g_DataRoot = savedRoot_;
    g_ScreenWidth = savedWidth_;
    g_ScreenHeight = savedHeight_;
    RuZiv::g_SystemWin.started = savedStarted_;
  }

  // Writes an image of `width` x `height` whose pixel (x, y) is
  // colour(x, y), and makes it window-image entry `data` with `cells`.
  template <typename Colour>
  void SetWindowImage(std::int32_t data, const std::string& name, int width, int height, std::int32_t cells,
                      Colour colour) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels.push_back(colour(x, y));
    ASSERT_TRUE(test_support::WritePngPixels(dir_ / name, width, height, pixels));
    DatabaseType& type = g_SystemDatabase.types[kWindowImageType];
    type.itemCodes = {2000, 1000};
    if (static_cast<std::int32_t>(type.data.size()) <= data) type.data.resize(data + 1);
    for (DatabaseData& entry : type.data) {
      entry.strings.resize(1);
      entry.numbers.resize(1);
    }
    type.data[data].strings[0] = name;
    type.data[data].numbers[0] = cells;
  }

  // One frame's input: the decision or cancel button going down.
  static void PressDecision() { g_GameInput.gameButtonPressed[0] = 1; }
  static void PressCancel() { g_GameInput.gameButtonPressed[1] = 1; }
  static void ReleaseAll() { g_GameInput = GameInput(); }

 private:
  test_support::TempDir dir_;
  RunState savedRun_;
  SystemState savedSystem_;
  Database savedDatabase_;
  GameInput savedInput_;
  std::string savedRoot_;
  std::int32_t savedWidth_;
  std::int32_t savedHeight_;
  int savedStarted_;
};

}  // namespace window_test
