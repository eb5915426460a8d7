#include "tools/sample_game/scenes/sample_effects.h"

#include <algorithm>
#include <cmath>

#include "game/data/commands/command_codes.h"
#include "tests/support/gamedata/event_commands.h"
#include "tools/sample_game/scenes/sample_glow_moss.h"
#include "tools/sample_game/art/png_encoding.h"
#include "tools/sample_game/event_words.h"

namespace sample_game {

namespace {

using test_gamedata::Command;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The screen-tone command's word: red, green and blue percentages (100
// unchanged) in bits 0-7, 8-15 and 16-23; bit 24 makes it a flash.
constexpr std::int32_t ToneWord(std::int32_t red, std::int32_t green, std::int32_t blue) {
  return red | green << 8 | blue << 16;
}
constexpr std::int32_t kFlash = 1 << 24;
// The fog's image number is system variable 61.
constexpr std::int32_t kFogImageVariable = 9000061;
constexpr std::int32_t kChangeFrames = 30;

// An autotile chip of the first slot: a cell with no tile.
constexpr std::int32_t kNoTile = 100000;

}  // namespace

void OpenSkyGrate(MapData& cellar) {
  for (std::int32_t x = 5; x <= 7; ++x) cellar.layers[0].at(x, 0) = kNoTile;
}

CommandList GoingDownEffects() {
  return {Command({CmdTransitionSettings, kDissolveTransition, kChangeFrames}, 0),
          Command({CmdScreenTone, ToneWord(60, 60, 85), kChangeFrames}, 0),
          Command({CmdVariableOperation, kFogImageVariable, kMistFog, 0, kAssignConstants}, 0)};
}

CommandList GoingUpEffects() {
  return {Command({CmdTransitionSettings, -1, kChangeFrames}, 0),
          Command({CmdScreenTone, kFlash | ToneWord(100, 100, 100), 20}, 0),
          Command({CmdScreenTone, ToneWord(100, 100, 100), kChangeFrames}, 0),
          Command({CmdVariableOperation, kFogImageVariable, -1, 0, kAssignConstants}, 0),
          StandardTilesCommand()};
}

Canvas DrawSkyPanorama(int width, int height) {
  Canvas sky(width, height);
  for (int y = 0; y < height; ++y) {
    // Light at the middle, deep at the top and bottom: the image wraps
    // round without a seam.
    const int fromMiddle = y < height / 2 ? height / 2 - y : y - height / 2;
    const Rgba row = Mix(Rgba{170, 200, 235}, Rgba{40, 70, 150}, fromMiddle * 256 / (height / 2 + 1));
    for (int x = 0; x < width; ++x) sky.Put(x, y, row);
  }
  // A few clouds, wrapping nowhere near the edges; placed and sized for a
  // 640 x 480 sky and scaled to this one.
  const int clouds[5][3] = {{90, 80, 40}, {300, 140, 55}, {520, 60, 35}, {200, 320, 45}, {470, 380, 50}};
  for (const auto& c : clouds) {
    const int x = c[0] * width / kWidth;
    const int y = c[1] * height / kHeight;
    const int r = c[2] * width / kWidth;
    sky.FillEllipse(x, y, r * 2, r / 2, Rgba{245, 245, 250, 200});
    sky.FillEllipse(x + r / 2, y - r / 4, r, r / 2, Rgba{255, 255, 255, 220});
  }
  return sky;
}

Canvas DrawMistFog(int width, int height) {
  Canvas mist(width, height);
  for (int i = 0; i < 40; ++i) {
    const int x = Speckle(i, 1, 77) * width / 256;
    const int y = Speckle(i, 2, 77) * height / 256;
    const int r = (30 + Speckle(i, 3, 77) % 50) * width / kWidth;
    // Drawn at the image's size apart as well, so that the mist wraps round
    // without a seam.
    for (int dx : {-width, 0, width}) {
      for (int dy : {-height, 0, height}) mist.FillEllipse(x + dx, y + dy, r * 2, r / 2, Rgba{210, 215, 225, 70});
    }
  }
  return mist;
}

Canvas DrawDissolveRule() {
  Canvas rule(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double d = std::hypot(x - kWidth / 2, y - kHeight / 2);
      const auto v =
          static_cast<std::uint8_t>(std::min(255, static_cast<int>(d * 240 / 400) + Speckle(x, y, 5) / 16));
      rule.Put(x, y, Rgba{v, v, v});
    }
  }
  return rule;
}

std::vector<GameFile> ScreenSizedLayerFiles(const std::string& dataFolder, int width, int height) {
  return {{dataFolder + kSkyPanoramaFile, EncodePng(DrawSkyPanorama(width, height))},
          {dataFolder + kMistFogFile, EncodePng(DrawMistFog(width, height))}};
}

std::vector<GameFile> EffectFiles(const std::string& dataFolder) {
  std::vector<GameFile> files = ScreenSizedLayerFiles(dataFolder, kWidth, kHeight);
  files.push_back({dataFolder + kDissolveRuleFile, EncodePng(DrawDissolveRule())});
  return files;
}

}  // namespace sample_game
