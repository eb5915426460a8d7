#include "tools/sample_game/scenes/sample_glow_moss.h"

#include "game/data/commands/command_codes.h"
#include "tests/support/gamedata/event_commands.h"
#include "tools/sample_game/art/canvas.h"
#include "tools/sample_game/art/png_encoding.h"
#include "tools/sample_game/art/sample_art.h"
#include "tools/sample_game/sample_maps.h"
#include "tools/sample_game/event_words.h"

namespace sample_game {

namespace {

using test_gamedata::Command;

// System variable 121: 1 draws the tiles from the extra chip-image table.
constexpr std::int32_t kExtendedTileModeVariable = 9000121;
// The system command's sub-command that sets an entry of the table.
constexpr std::int32_t kExtraChipImageCommand = 20;
// The table's entry for base tile n is n + this.
constexpr std::int32_t kEntryOfBaseTile = 16;

// The barrel stands half a tile taller than its cell.
constexpr int kBarrelRise = kTileSize / 2;
// The channel's two frames, each shown this many frames.
constexpr int kChannelFrames = 2;
constexpr int kFramesPerShimmer = 15;

constexpr Rgba kStone{92, 88, 80};
constexpr Rgba kMoss{70, 150, 80};
constexpr Rgba kGlow{170, 255, 170};

// The file name is relative to the data folder, and frames must match the number of pictures that
// draw places side by side in the image.
struct OvergrownTile {
  std::int32_t baseTile;
  const char* file;
  std::int32_t offsetY;
  std::int32_t frames;
  std::int32_t framesPerFrame;
  Canvas (*draw)();
};

// Glowing moss over the cell's lower part, thicker towards the bottom.
void GrowMoss(Canvas& tile, int top, std::uint32_t seed) {
  for (int y = top; y < tile.height(); ++y) {
    for (int x = 0; x < tile.width(); ++x) {
      const int speckle = Speckle(x, y, seed);
      // Depth climbs from 0 at top towards 256 at the bottom edge, so the moss threshold below
      // rises from 60 to at most 145.
      const int depth = (y - top) * 256 / (tile.height() - top + 1);
      if (speckle < 60 + depth / 3) tile.Blend(x, y, WithAlpha(kMoss, 200));
      // Every speckle under 8 has also passed the moss test, so glow points sit inside moss; they
      // are put last to stay unblended.
      if (speckle < 8) tile.Put(x, y, kGlow);
    }
  }
}

Canvas MossFloor() {
  Canvas tile(kTileSize, kTileSize, kStone);
  tile.FillRect(0, 15, kTileSize, 1, Rgba{64, 60, 56});
  tile.FillRect(15, 0, 1, 15, Rgba{64, 60, 56});
  GrowMoss(tile, 0, 31);
  return tile;
}

Canvas MossBricks() {
  Canvas tile(kTileSize, kTileSize, Rgba{50, 40, 40});
  for (int row = 0; row < 4; ++row) {
    const int shift = row % 2 == 0 ? 0 : 8;
    // Column -1 supplies the left part of a shifted row's cut brick: it starts at -16 + 8 + 1 = -7
    // and shows only pixels 0 to 6. The drawing relies on FillRect clipping at the canvas edge.
    for (int column = -1; column < 2; ++column)
      tile.FillRect(column * 16 + shift + 1, row * 8 + 1, 14, 6, Rgba{110, 70, 60});
  }
  GrowMoss(tile, kTileSize / 2, 32);
  return tile;
}

Canvas MossStairs() {
  Canvas tile(kTileSize, kTileSize);
  for (int step = 0; step < 4; ++step)
    tile.FillRect(0, step * 8, kTileSize, 8, Mix(Rgba{50, 60, 52}, Rgba{150, 190, 150}, 64 * step + 48));
  // Starts at step 1, so the top and darkest step carries no moss on its edge.
  for (int step = 1; step < 4; ++step) tile.FillRect(0, step * 8 + 6, kTileSize, 2, kMoss);
  return tile;
}

Canvas TallBarrel() {
  Canvas tile(kTileSize, kTileSize + kBarrelRise);
  // The floor starts kBarrelRise down, which the entry's offset of -kBarrelRise brings back onto
  // the cell itself.
  tile.Draw(MossFloor(), 0, kBarrelRise);
  const int bottom = tile.height() - 4;
  tile.FillEllipse(16, bottom, 12, 3, Rgba{0, 0, 0, 96});
  tile.FillRect(5, 4, 22, bottom - 4, Rgba{128, 80, 44});
  tile.FillEllipse(16, 4, 11, 3, Rgba{150, 100, 60});
  for (int y : {10, bottom / 2, bottom - 8}) tile.FillRect(5, y, 22, 2, Rgba{60, 56, 60});
  tile.FillEllipse(10, bottom - 3, 6, 3, WithAlpha(kMoss, 220));
  return tile;
}

Canvas GlowingChannel() {
  Canvas image(kTileSize * kChannelFrames, kTileSize);
  for (int frame = 0; frame < kChannelFrames; ++frame) {
    const int left = frame * kTileSize;
    image.FillRect(left, 0, kTileSize, kTileSize, Rgba{30, 90, 110});
    // Streaks start at most 17 pixels in and are 12 wide, so they end by pixel 29 and do not spill
    // into the neighbouring frame on a 32-pixel tile.
    for (int y = 4 + frame * 4; y < kTileSize; y += 9)
      image.FillRect(left + (y * 5 + frame * 11) % 18, y, 12, 2, Rgba{120, 240, 200});
  }
  return image;
}

const OvergrownTile kOvergrownTiles[] = {
    {kCellarFloor, "MapChip/MossFloor.png", 0, 1, 1, MossFloor},
    {kCellarBricks, "MapChip/MossBricks.png", 0, 1, 1, MossBricks},
    {kCellarStairs, "MapChip/MossStairs.png", 0, 1, 1, MossStairs},
    {kCellarBarrel, "MapChip/TallBarrel.png", -kBarrelRise, 1, 1, TallBarrel},
    {kCellarChannel, "MapChip/GlowChannel.png", 0, kChannelFrames, kFramesPerShimmer, GlowingChannel},
};

// The table entry's text: file, "=>", entry, x and y offsets, "/", frames
// and frames per frame.
std::string EntryText(const OvergrownTile& tile) {
  // The channel's entry ends in ",0,0/2,15": no offset, two frames of 15 each. A base tile 3 would
  // go to entry 19.
  return std::string(tile.file) + "=>" + std::to_string(tile.baseTile + kEntryOfBaseTile) + ",0," +
         std::to_string(tile.offsetY) + "/" + std::to_string(tile.frames) + "," +
         std::to_string(tile.framesPerFrame);
}

}  // namespace

MapEventData GlowMossSpring(std::int32_t id) {
  MapEventData event(id);
  event.name = "Spring";
  event.x = kSpringX;
  event.y = kSpringY;
  EventPage page;
  page.conditions.trigger = kTriggerHeroTouch;
  for (const OvergrownTile& tile : kOvergrownTiles)
    page.commands.push_back(Command({CmdSystem, kExtraChipImageCommand}, 0, {EntryText(tile)}));
  page.commands.push_back(Command({CmdVariableOperation, kExtendedTileModeVariable, 1, 0, kAssignConstants}, 0));
  page.commands.push_back(Command({CmdEndOfList}, 0));
  // Counted after the end-of-list command is added, so the count includes it.
  page.commandCount = static_cast<std::int32_t>(page.commands.size());
  event.pages = {page};
  event.pageCount = 1;
  return event;
}

// Only the mode variable changes; the table's entries stay filled.
EventCommand StandardTilesCommand() {
  return Command({CmdVariableOperation, kExtendedTileModeVariable, 0, 0, kAssignConstants}, 0);
}

// The names are appended directly, so dataFolder must already end in a separator.
std::vector<GameFile> GlowMossFiles(const std::string& dataFolder) {
  std::vector<GameFile> files;
  for (const OvergrownTile& tile : kOvergrownTiles)
    files.push_back({dataFolder + tile.file, EncodePng(tile.draw())});
  return files;
}

}  // namespace sample_game
