#pragma once
// A game folder of the least data the start-up reads (Game.dat, the three
// databases, the common events and the tile sets, all empty), made current
// for the test, with the start-up's globals put back afterwards. The process
// end of a shutdown throws ProcessEnded instead.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "game/shell/files/game_ini.h"
#include "tests/support/current_folder.h"
#include "tests/support/temp_dir.h"

namespace startup_test {

// The start position the game's system database holds, in tiles.
inline constexpr std::int32_t kStartMap = 3;
inline constexpr std::int32_t kStartX = 4;
inline constexpr std::int32_t kStartY = 5;
// The normal variables the game declares.
inline constexpr std::int32_t kNormalVariableCount = 3;

// Thrown where the shutdown would end the process.
struct ProcessEnded {
  int exitCode;
};

enum class GameParts { kAll, kWithoutCommonEvents, kCommonEventsWithWrongMarkers, kWithoutGameDat };

class GameFolderTest : public ::testing::Test {
 protected:
  GameFolderTest();
  ~GameFolderTest() override;

  // Writes the game's data files (under Data/) into the folder.
  void WriteGame(GameParts parts = GameParts::kAll, std::int8_t frameRate = 60);
  // The folder's Game.ini; empty when there is none.
  std::string GameIniBytes() const;
  void WriteGameIni(const std::string& bytes) const;
  // Runs the shutdown and checks that it ended the process.
  void ShutDown();

  test_support::TempDir dir_;

 private:
  test_support::CurrentFolderGuard folder_;
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace startup_test
