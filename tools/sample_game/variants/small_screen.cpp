#include "tools/sample_game/variants/small_screen.h"

#include "game/data/files/game_info.h"
#include "tools/sample_game/sample_game_data.h"
#include "tools/sample_game/scenes/sample_effects.h"
#include "tools/sample_game/scenes/sample_pictures.h"

namespace sample_game {

namespace {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

}  // namespace

std::vector<GameFile> SmallScreenFiles() {
  GameInfo info = SampleGameInfo();
  // Its own size rather than 20 x 15 of its 32-pixel tiles.
  info.settingBytes[kGameSettingFixedScreenSize] = 1;
  info.shortValues[kGameValueScreenWidth] = kScreenWidth;
  info.shortValues[kGameValueScreenHeight] = kScreenHeight;
  std::vector<GameFile> files = ScreenSizedLayerFiles(kDataFolder, kScreenWidth, kScreenHeight);
  files.push_back(GameDatFile(info));
  // Pictures in the four corners: the whole small screen shows pictures.
  files.push_back(CommonEventGameFile(ScreenCornerPictureCommands(1, kScreenWidth, kScreenHeight)));
  return files;
}

}  // namespace sample_game
