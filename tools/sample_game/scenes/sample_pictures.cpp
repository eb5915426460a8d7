#include "tools/sample_game/scenes/sample_pictures.h"

#include <string>

#include "game/data/commands/command_codes.h"
#include "tests/support/gamedata/event_commands.h"
#include "tools/sample_game/art/png_encoding.h"
#include "tools/sample_game/event_words.h"

namespace sample_game {

namespace {

using test_gamedata::Command;

// The picture command's word: bits 0-3 the operation (0 show, 1 move,
// 2 erase), 4-7 the kind (0 an image file, 3 a sized picture: a window
// image or a shape), 12-15 the anchor (1 the centre), bit 25 the picture
// follows the map.
constexpr std::int32_t kShowFile = 0x00;
constexpr std::int32_t kShowSized = 0x30;
constexpr std::int32_t kMove = 0x01;
constexpr std::int32_t kCentred = 1 << 12;
constexpr std::int32_t kOnMap = 1 << 25;
// Colours: red, green and blue percentages (100 unchanged).
constexpr std::int32_t kUnchanged = 0x646464;
constexpr std::int32_t kWarm = 160 * 65536 + 130 * 256 + 60;

// Above the windows: numbers from 100000.
constexpr std::int32_t kBannerPicture = 100001;
constexpr std::int32_t kLanternPicture = 2;
// The corner lanterns, top left, top right, bottom left, bottom right.
constexpr std::int32_t kFirstCornerPicture = 11;
// Anchors: 0 top-left, 2 bottom-left, 3 top-right, 4 bottom-right.
constexpr std::int32_t kAnchorShift = 12;
constexpr std::int32_t kCornerMargin = 4;
constexpr std::int32_t kHalfSize = 50;

// Under the characters, over the ground: numbers -1 to -99999.
constexpr std::int32_t kGlowPicture = -10;

// Under the hero's feet on the screen as the game starts (its tile (20, 16)
// with the view at (336, 288)); a picture that follows the map is shown at
// screen coordinates and keeps its place on the map from then on.
constexpr std::int32_t kGlowX = 20 * 32 + 16 - 336;
constexpr std::int32_t kGlowY = 16 * 32 + 28 - 288;

}  // namespace

CommandList TitleBannerCommands(std::int8_t indent) {
  // A red-to-blue band across the middle of the screen, over the choice.
  return {Command({CmdPicture, kShowSized, kBannerPicture, 0, 640, 40, 1, 150, 0, 196, 100, 0, 0, kUnchanged},
                  indent, {"<GRADX-933-339>"})};
}

CommandList FieldPictureCommands(std::int8_t indent) {
  return {
      Command({CmdPicture, kErasePicture, kBannerPicture, 20}, indent),
      // The lantern appears at the top left and drifts to the bottom right
      // over three seconds, turning once, growing and fading.
      Command({CmdPicture, kShowFile | kCentred, kLanternPicture, 0, 1, 1, 1, 255, 90, 90, 100, 0, 0,
               kUnchanged},
              indent, {kLanternPictureFile}),
      Command({CmdPicture, kMove, kLanternPicture, 180, 0, 0, 1, 70, 560, 400, 180, 3600, 0, kUnchanged},
              indent),
      Command({CmdPicture, kShowSized | kCentred | kOnMap, kGlowPicture, 30, 96, 40, 1, 140, kGlowX, kGlowY,
               100, 0, 0, kWarm},
              indent, {"<CIRCLE>"}),
  };
}

CommandList ScreenCornerPictureCommands(std::int8_t indent, std::int32_t screenWidth, std::int32_t screenHeight) {
  const std::int32_t left = kCornerMargin;
  const std::int32_t top = kCornerMargin;
  const std::int32_t right = screenWidth - kCornerMargin;
  const std::int32_t bottom = screenHeight - kCornerMargin;
  struct Corner {
    std::int32_t anchor;
    std::int32_t x;
    std::int32_t y;
  };
  const Corner corners[] = {{0, left, top}, {3, right, top}, {2, left, bottom}, {4, right, bottom}};
  CommandList commands;
  std::int32_t number = kFirstCornerPicture;
  for (const Corner& c : corners) {
    commands.push_back(Command({CmdPicture, kShowFile | c.anchor << kAnchorShift, number++, 0, 1, 1, 1, 255, c.x,
                                c.y, kHalfSize, 0, 0, kUnchanged},
                               indent, {kLanternPictureFile}));
  }
  return commands;
}

Canvas DrawLanternPicture() {
  Canvas lantern(48, 48);
  lantern.FillCircle(24, 24, 22, Rgba{255, 210, 90, 70});
  lantern.FillEllipse(24, 26, 13, 16, Rgba{236, 96, 40});
  lantern.FillEllipse(24, 26, 8, 11, Rgba{255, 206, 110});
  lantern.FillRect(16, 8, 17, 4, Rgba{60, 40, 30});
  lantern.FillRect(16, 41, 17, 4, Rgba{60, 40, 30});
  lantern.FillRect(23, 2, 3, 6, Rgba{60, 40, 30});
  return lantern;
}

std::vector<GameFile> PictureFiles(const std::string& dataFolder) {
  return {{dataFolder + kLanternPictureFile, EncodePng(DrawLanternPicture())}};
}

}  // namespace sample_game
