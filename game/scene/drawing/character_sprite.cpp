/*
 * Keeps a character's drawing record in step with its graphic and works out which sheet cell,
 * shadow cell and effect colour it shows. RefreshCharacterGraphic compares the record with the
 * character, loads a changed sheet or tile image into the graphics cache, then sees to the shadow.
 * The two cell choosers read the column counts it stored, so it has to run before them. Both use
 * the same direction rule, which keeps shadow and body facing alike.
 */
#include "game/scene/drawing/character_sprite.h"

#include <algorithm>
#include <cstdlib>

#include "game/data/database/database.h"
#include "game/data/files/game_info.h"
#include "game/pictures/graphic_cache.h"
#include "game/scene/current_map.h"
#include "game/scene/map/passability.h"
#include "game/scene/map_queries.h"
#include "game/shell/state/startup_globals.h"
#include "library/graphics/RzGraphicsGraph.h"

namespace {

constexpr std::int32_t kSheetRows = 4;
// The system-database type that names the shadow images.
constexpr std::int32_t kShadowImageType = 9;

std::int32_t WalkPatterns() { return g_GameInfo.setting(kGameSettingWalkPatterns) == 5 ? 5 : 3; }

bool ShadowsDrawn() { return g_GameInfo.setting(kGameSettingSpriteDrawing) == 1; }

// Negative graphic numbers all compare as -1, the form the record stores, so a character without a
// tile graphic is not reloaded every frame.
bool NeedsReload(const CharacterSprite& sprite, const MapCharacter& character) {
  if (sprite.loaded == 0 ||
      sprite.tileNumber != (character.graphicNumber >= 0 ? character.graphicNumber : -1))
    return true;
  return sprite.fileName != character.graphicFileName || sprite.sheetMode != character.graphicMode;
}

// Component `index` (0 red, 1 green, 2 blue) of a colour stored as three
// bytes of 0-200, 100 neutral, red in the lowest.
std::int32_t Component(std::int32_t colour, std::int32_t index) { return (colour >> (8 * index)) & 0xFF; }

bool IsBushTile(std::int32_t tile) {
  const std::vector<std::int32_t>& passability = g_CurrentMap.passability;
  return tile >= 0 && static_cast<std::size_t>(tile) < passability.size() &&
         (passability[static_cast<std::size_t>(tile)] & kBushTile) != 0;
}

// The shadow number of the character's page (its first page flag, a signed
// byte: 255 is -1, no shadow).
std::int32_t ShadowNumberOf(const MapCharacter& character) {
  return character.pageFlags.empty() ? -1 : static_cast<std::int8_t>(character.pageFlags[0]);
}

// The shadow image named by entry `number` of the system database's shadow
// type; empty when the database has no such entry (no shadow, no report).
std::string ShadowFileName(std::int32_t number) {
  const Database& db = g_SystemDatabase;
  if (db.DbGetTypeCount() <= kShadowImageType || db.DbGetDataCount(kShadowImageType) <= number ||
      db.DbGetItemCount(kShadowImageType) < 1 || db.DbGetItemKind(kShadowImageType, 0) != kDbTextItemKind)
    return {};
  return db.DbGetString(kShadowImageType, number, 0);
}

void LoadShadow(CharacterSprite& sprite, MapCharacter& character) {
  const std::int32_t number = ShadowNumberOf(character);
  // Remembered before any early return, so a number with no usable image is not looked up again
  // each frame.
  character.rememberedShadowNumber = static_cast<std::int16_t>(number);
  // Six columns with three patterns, the right half being the diagonals; a four-direction sheet
  // has only three.
  sprite.shadowColumns = 2 * WalkPatterns();
  if (character.eightDirectionGraphic == 0) sprite.shadowColumns /= 2;
  // Cleared first, so each early return below leaves the character without a shadow instead of
  // with the previous one.
  sprite.shadowSlot = -1;
  if (number < 0 || !ShadowsDrawn()) return;
  const std::string name = ShadowFileName(number);
  if (name.empty() || !LoadGraphic(name, sprite.shadowColumns, kSheetRows, kDivideByCounts)) return;
  sprite.shadowSlot = GraphicSlotOf(name);
  int width = 0;
  int height = 0;
  RuZiv::Graphics_Graph_QuerySize(g_GraphicHandles[static_cast<std::size_t>(sprite.shadowSlot)][0], &width,
                                  &height);
  sprite.shadowOriginX = width / sprite.shadowColumns / 2;
  sprite.shadowHeight = height / kSheetRows;
}

// The sheet row of the character's direction, and the shift to the right
// half of an eight-direction sheet for a diagonal (in halves of a row).
struct SheetRow {
  std::int32_t row;
  bool diagonal;
};

// Directions lie as on a number pad. The straight ones 2, 4, 6, 8 give rows 0 to 3; on an
// eight-direction sheet 1, 3, 7, 9 give the same rows in the right half. On a four-direction sheet
// 1 and 3 fall back on row 0, 7 on row 2 and 9 on row 3.
SheetRow SheetRowOf(const MapCharacter& character) {
  const std::int32_t d = character.direction;
  if (character.eightDirectionGraphic != 0 && d % 2 == 1)
    return {d == 1 || d == 3 ? (d - 1) / 2 : (d - 3) / 2, true};
  return {(d - 2) / 2, false};
}

}  // namespace

bool IsBushTileAt(std::int32_t x, std::int32_t y) {
  if (g_CurrentMap.mapId < 0) return false;
  // Both tiles must be bush on the same layer; one half on one layer and one on another do not
  // count.
  for (std::int32_t layer = 2; layer >= 0; --layer) {
    if (IsBushTile(GetTileAt(x, y + 1, layer)) && IsBushTile(GetTileAt(x + 1, y + 1, layer))) return true;
  }
  return false;
}

EffectColour CharacterEffectColour(const MapCharacter& character) {
  EffectColour effect;
  if (character.flashRemaining <= 0 && character.colourEffectPeriod <= 0) return effect;
  effect.active = true;
  // The flash's remaining share in thousandths, 10 of 20 frames giving 500; the lower bound of 1
  // prevents a division by zero.
  const std::int64_t flash = static_cast<std::int64_t>(std::max(0, character.flashRemaining)) * 1000 /
                             std::max(1, character.flashTotal);
  const std::int32_t period = character.colourEffectPeriod;
  std::int64_t level = 0;
  if (period > 0) {
    // Mode 0 falls from full at phase 0 to nothing at the period and rises again beyond it; other
    // modes go below zero there, which reverses the colour's sign.
    const std::int64_t distance =
        character.colourEffectMode == 0
            ? std::llabs(static_cast<std::int64_t>(character.colourEffectPhase) - period)
            : static_cast<std::int64_t>(period) - character.colourEffectPhase;
    level = distance * 1000 / std::max(1, period);
  }
  std::int32_t* out[3] = {&effect.red, &effect.green, &effect.blue};
  for (std::int32_t i = 0; i < 3; ++i) {
    // The distance from the neutral 100 is cut to a whole number before it is scaled: component
    // 150 at half flash gives 25, then about 63.75. The flash is cut to 63 before the sum, the
    // effect only together with it.
    const double flashPart =
        character.flashRemaining > 0
            ? static_cast<double>(static_cast<std::int64_t>(Component(character.flashColour, i) - 100) *
                                  flash / 1000) *
                  2.55
            : 0.0;
    const double effectPart =
        period > 0 ? static_cast<double>(
                         static_cast<std::int64_t>(Component(character.colourEffectColour, i) - 100) * level /
                         1000) *
                         2.55
                   : 0.0;
    *out[i] = static_cast<std::int32_t>(effectPart + static_cast<std::int32_t>(flashPart));
  }
  return effect;
}

void RefreshCharacterGraphic(CharacterSprite& sprite, MapCharacter& character, bool force) {
  bool sheetLoaded = false;
  if (force || NeedsReload(sprite, character)) {
    // Set even when the load then fails, so a missing image is tried again only after the graphic
    // changes or on force.
    sprite.loaded = 1;
    sprite.loadFailed = 0;
    sprite.tileNumber = character.graphicNumber >= 0 ? character.graphicNumber : -1;
    sprite.fileName = character.graphicFileName;
    sprite.sheetMode = character.graphicMode;
    const std::int32_t tile = g_TileSize;
    if (sprite.tileNumber >= 0) {
      const std::string& base = g_CurrentMap.baseTileImageName;
      if (base.empty() || !LoadGraphic(base, tile, tile, kDivideBySizes)) {
        sprite.loadFailed = 1;
      } else {
        sprite.graphicSlot = GraphicSlotOf(base);
        sprite.cell = sprite.tileNumber + 1;
        sprite.originX = tile / 2;
        sprite.originY = tile;
        sprite.cellWidth = sprite.cellHeight = tile;
        sprite.columns = 8;
      }
    } else if (sprite.fileName.empty()) {
      sprite.graphicSlot = -1;
      sprite.shadowSlot = -1;
    } else {
      const std::int32_t p = WalkPatterns();
      // With three patterns an eight-direction sheet has 8, 12 or 6 columns, a four-direction one
      // half of that.
      std::int32_t columns = sprite.sheetMode == kTileSheetGraphic           ? 2 * p + 2
                             : sprite.sheetMode == kExtendedTileSheetGraphic ? 4 * p
                                                                             : 2 * p;
      if (character.eightDirectionGraphic == 0) columns /= 2;
      const bool single = sprite.sheetMode == kSingleImageGraphic;
      sprite.columns = single ? 1 : columns;
      const std::int32_t rows = single ? 1 : kSheetRows;
      if (!LoadGraphic(sprite.fileName, sprite.columns, rows, kDivideByCounts)) {
        sprite.loadFailed = 1;
      } else {
        sprite.graphicSlot = GraphicSlotOf(sprite.fileName);
        int width = 0;
        int height = 0;
        RuZiv::Graphics_Graph_QuerySize(g_GraphicHandles[static_cast<std::size_t>(sprite.graphicSlot)][0],
                                        &width, &height);
        sprite.cellWidth = width / sprite.columns;
        sprite.cellHeight = height / rows;
        sprite.originX = sprite.cellWidth / 2;
        sprite.originY = sprite.cellHeight;
        sprite.cell = 1;
        sheetLoaded = true;
      }
    }
  }
  character.cellWidth = sprite.cellWidth;
  character.cellHeight = sprite.cellHeight;
  if (sprite.loadFailed != 0) return;
  // A new sheet may have another layout, so its shadow is looked at again.
  if (sheetLoaded ||
      (ShadowNumberOf(character) != character.rememberedShadowNumber && !character.graphicFileName.empty()))
    LoadShadow(sprite, character);
}

// Cells count from 1, row by row. On a plain eight-direction sheet of 6 columns, direction 9 with
// pattern 1 gives 3 * 6 + 1 + 1 + 3 = 23, the middle cell of the last three.
std::int32_t ChooseCharacterCell(const CharacterSprite& sprite, const MapCharacter& character) {
  if (sprite.tileNumber >= 0) return sprite.cell;
  if (sprite.sheetMode == kSingleImageGraphic) return 1;
  const std::int32_t p = character.pattern;
  const std::int32_t c = sprite.columns;
  const SheetRow sheetRow = SheetRowOf(character);
  const bool busy = character.IsCharacterBusy();
  std::int32_t column = p;
  // The first column is the standing pose, and the walking patterns follow it.
  if (sprite.sheetMode == kTileSheetGraphic) column = busy ? p + 1 : 0;
  // The idle patterns come first and the busy ones after them, so a standing character uses its
  // pattern too.
  if (sprite.sheetMode == kExtendedTileSheetGraphic) column = p + (busy ? WalkPatterns() : 0);
  return sheetRow.row * c + 1 + column + (sheetRow.diagonal ? c / 2 : 0);
}

// Uses the shadow sheet's own columns, which have no standing pose, so the pattern is the column
// whatever the character's sheet mode.
std::int32_t ChooseShadowCell(const CharacterSprite& sprite, const MapCharacter& character) {
  const std::int32_t s = sprite.shadowColumns;
  const SheetRow sheetRow = SheetRowOf(character);
  return sheetRow.row * s + 1 + character.pattern + (sheetRow.diagonal ? s / 2 : 0);
}
