/*
 * Runs the reload after a device loss and the one after a screen-mode change, and compares the
 * calls each leaves in the library's call trace. Both must make the same six calls in the same
 * order; only the mode passed to ReLoadGraphic and RePictureControl differs, 0 or 1. The fixture
 * points g_GameFolder at a temporary folder, and each reload must leave that folder current and a
 * tile set reload requested.
 */
#include "game/app/system/graphics_reload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "library/core/system/RzCallTrace.h"
#include "tests/support/call_recording.h"
#include "tests/support/current_folder.h"
#include "tests/support/temp_dir.h"

namespace {

class GraphicsReloadTest : public ::testing::Test {
 protected:
  GraphicsReloadTest() {
    g_GameFolder = dir_.path().string() + "/";
    g_RunState.g_TileSetReloadRequest = 0;
    RuZiv::CallTrace_Clear();
  }
  ~GraphicsReloadTest() override {
    RuZiv::CallTrace_Clear();
    g_GameFolder = savedGameFolder_;
    g_RunState.g_TileSetReloadRequest = savedRequest_;
  }

  // Declared before folder_, so it is destroyed after it; the reload leaves the process inside
  // this folder.
  test_support::TempDir dir_;

 private:
  test_support::CallRecording callRecording_;
  test_support::CurrentFolderGuard folder_;
  std::string savedGameFolder_ = g_GameFolder;
  std::uint8_t savedRequest_ = g_RunState.g_TileSetReloadRequest;
};

TEST_F(GraphicsReloadTest, BothFlavoursReloadEveryKindInTheGameFolderWithTheirMode) {
  struct Case {
    const char* name;
    void (*reload)();
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"after a device loss",
       RestoreGraphicsAfterLoss,
       {"ReloadWindowImages", "ReLoadGraphic 0", "LoadIconImages", "RePictureControl 0", "ReloadWorkScreens",
        "LoadSystemGraphic -2 0 0"}},
      {"after a screen-mode change",
       ReloadAllGraphics,
       {"ReloadWindowImages", "ReLoadGraphic 1", "LoadIconImages", "RePictureControl 1", "ReloadWorkScreens",
        "LoadSystemGraphic -2 0 0"}},
  };
  for (const Case& c : cases) {
    // Starting outside the game folder shows that the reload itself changes into it, also for the
    // second case.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    RuZiv::CallTrace_Clear();
    g_RunState.g_TileSetReloadRequest = 0;
    c.reload();
    EXPECT_EQ(RuZiv::CallTrace_Get(), c.calls) << c.name;
    // Both paths are made canonical, so a temporary folder reached through a symbolic link still
    // compares equal.
    EXPECT_EQ(std::filesystem::canonical(std::filesystem::current_path()), std::filesystem::canonical(dir_.path()))
        << c.name;
    EXPECT_EQ(g_RunState.g_TileSetReloadRequest, 1) << c.name;
  }
}

}  // namespace
