#include "game/scene/drawing/character_sprite.h"

#include <algorithm>
#include <cstdlib>

#include "game/data/files/game_info.h"
#include "game/pictures/graphic_cache.h"
#include "game/scene/current_map.h"
#include "game/scene/map/passability.h"
#include "game/scene/map_queries.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"

namespace {

constexpr std::int32_t kSheetRows = 4;
// The layer's multiply mode that keeps the sprite's alpha.
constexpr std::int32_t kBlendMultiplyAlpha = 11;

std::int32_t WalkPatterns() { return g_GameInfo.setting(kGameSettingWalkPatterns) == 5 ? 5 : 3; }

bool NeedsReload(const CharacterSprite& sprite, const MapCharacter& character) {
  if (sprite.loaded == 0 ||
      sprite.tileNumber != (character.graphicNumber >= 0 ? character.graphicNumber : -1))
    return true;
  return sprite.fileName != character.graphicFileName || sprite.sheetMode != character.graphicMode;
}

// Component `index` (0 red, 1 green, 2 blue) of a colour stored as three
// bytes of 0-200, 100 neutral, red in the lowest.
std::int32_t Component(std::int32_t colour, std::int32_t index) { return (colour >> (8 * index)) & 0xFF; }

void DrawCell(std::int32_t x, std::int32_t y, std::int32_t graph) {
  RuZiv::Graphics_Graph_DrawAt(x, y, graph, 1);
}

bool IsBushTile(std::int32_t tile) {
  const std::vector<std::int32_t>& passability = g_CurrentMap.passability;
  return tile >= 0 && static_cast<std::size_t>(tile) < passability.size() &&
         (passability[static_cast<std::size_t>(tile)] & kBushTile) != 0;
}

void SetSpriteBlend(std::int32_t blendType, std::int32_t opacity, std::int32_t divisor) {
  switch (blendType) {
    case 1:
      RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAdd, opacity / divisor);
      break;
    case 2:
      RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendSubtract, opacity / divisor);
      break;
    case 3:
      RuZiv::Graphics_DrawState_SetBlend(kBlendMultiplyAlpha, opacity / divisor);
      break;
    default:
      if (opacity >= 255 && divisor == 1) {
        RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendNone, 255);
      } else {
        RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAlpha, opacity / divisor);
      }
  }
}

}  // namespace

bool IsBushTileAt(std::int32_t x, std::int32_t y) {
  if (g_CurrentMap.mapId < 0) return false;
  for (std::int32_t layer = 2; layer >= 0; --layer) {
    if (IsBushTile(GetTileAt(x, y + 1, layer)) && IsBushTile(GetTileAt(x + 1, y + 1, layer))) return true;
  }
  return false;
}

EffectColour CharacterEffectColour(const MapCharacter& character) {
  EffectColour effect;
  if (character.flashRemaining <= 0 && character.colourEffectPeriod <= 0) return effect;
  effect.active = true;
  const std::int64_t flash = static_cast<std::int64_t>(std::max(0, character.flashRemaining)) * 1000 /
                             std::max(1, character.flashTotal);
  const std::int32_t period = character.colourEffectPeriod;
  std::int64_t level = 0;
  if (period > 0) {
    const std::int64_t distance =
        character.colourEffectMode == 0
            ? std::llabs(static_cast<std::int64_t>(character.colourEffectPhase) - period)
            : static_cast<std::int64_t>(period) - character.colourEffectPhase;
    level = distance * 1000 / std::max(1, period);
  }
  std::int32_t* out[3] = {&effect.red, &effect.green, &effect.blue};
  for (std::int32_t i = 0; i < 3; ++i) {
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
  if (force || NeedsReload(sprite, character)) {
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
    } else {
      const std::int32_t p = WalkPatterns();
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
      }
    }
  }
  character.cellWidth = sprite.cellWidth;
  character.cellHeight = sprite.cellHeight;
}

std::int32_t ChooseCharacterCell(const CharacterSprite& sprite, const MapCharacter& character) {
  if (sprite.tileNumber >= 0) return sprite.cell;
  if (sprite.sheetMode == kSingleImageGraphic) return 1;
  const std::int32_t d = character.direction;
  const std::int32_t p = character.pattern;
  const std::int32_t c = sprite.columns;
  std::int32_t row = (d - 2) / 2;
  std::int32_t shift = 0;
  if (character.eightDirectionGraphic != 0 && d % 2 == 1) {
    row = d == 1 || d == 3 ? (d - 1) / 2 : (d - 3) / 2;
    shift = c / 2;
  }
  const bool busy = character.IsCharacterBusy();
  std::int32_t column = p;
  if (sprite.sheetMode == kTileSheetGraphic) column = busy ? p + 1 : 0;
  if (sprite.sheetMode == kExtendedTileSheetGraphic) column = p + (busy ? WalkPatterns() : 0);
  return row * c + 1 + column + shift;
}

void DrawCharacterSprite(CharacterSprite& sprite, MapCharacter& character) {
  RefreshCharacterGraphic(sprite, character, false);
  if (sprite.loadFailed != 0 || sprite.graphicSlot < 0) return;
  const std::int32_t cell = ChooseCharacterCell(sprite, character);
  const CurrentMap& map = g_CurrentMap;
  const std::int32_t x = character.CharacterScreenX(true) + map.shake.offsetX;
  const std::int32_t y = character.CharacterScreenY(true) + map.shake.offsetY;
  std::int32_t opacity = std::min<std::int32_t>(character.opacity, 255 - g_GameIni.SoftModeFlag);
  opacity += character.CurrentOpacityShift();
  if (opacity <= 0) return;
  const bool inBush =
      IsBushTileAt(character.x, character.y) && !character.IsJumping() && character.height < 1;
  SetSpriteBlend(character.blendType, opacity, inBush ? 3 : 1);
  const std::vector<std::int32_t>& cells = g_GraphicHandles[static_cast<std::size_t>(sprite.graphicSlot)];
  if (cell < 0 || static_cast<std::size_t>(cell) >= cells.size()) return;
  const std::int32_t tile = g_TileSize;
  const std::int32_t width = g_ScreenWidth / std::max(1, g_ScreenZoom);
  if (x + sprite.originX < -tile || x - sprite.originX > width + 1 + tile) return;
  const std::int32_t z = std::max(1, g_ScreenZoom);
  const std::int32_t zoom = map.zoom.zoom;
  const std::int32_t offsetY = g_SystemState.characterOffsetY;
  const EffectColour effect = CharacterEffectColour(character);
  if (z == 1 && zoom == 100) {
    const std::int32_t left = x - sprite.originX;
    const std::int32_t top = y + offsetY - sprite.originY;
    if (inBush) {
      // The bottom half tile shows through at a third of the opacity, the
      // rest above it at the full opacity.
      const std::int32_t half = tile / 2;
      const std::int32_t sx = (cell - 1) % sprite.columns * sprite.cellWidth;
      const std::int32_t sy = (cell - 1) / sprite.columns * sprite.cellHeight;
      const std::int32_t upper = sprite.cellHeight - half;
      RuZiv::Graphics_Graph_DrawRect(left, top + upper, sx, sy + upper, sprite.cellWidth, half, cells[0], 1,
                                     0, 0);
      RuZiv::Graphics_DrawState_SetBlend(character.blendType + 1, opacity);
      RuZiv::Graphics_Graph_DrawRect(left, top, sx, sy, sprite.cellWidth, upper, cells[0], 1, 0, 0);
      return;
    }
    if (!effect.active) {
      DrawCell(left, top, cells[cell]);
      return;
    }
    // Negative components darken the sprite as it is drawn, positive ones
    // are added by a second, additive drawing of the same cell.
    RuZiv::Graphics_DrawState_SetTint(std::min(255, effect.red + 255), std::min(255, effect.green + 255),
                                      std::min(255, effect.blue + 255));
    DrawCell(left, top, cells[cell]);
    RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAdd, 255);
    RuZiv::Graphics_DrawState_SetTint(std::clamp(effect.red, 0, 255), std::clamp(effect.green, 0, 255),
                                      std::clamp(effect.blue, 0, 255));
    DrawCell(left, top, cells[cell]);
    RuZiv::Graphics_DrawState_SetTint(255, 255, 255);
    return;
  }
  const std::int32_t zx = x + (x - map.zoom.centreX) * (zoom - 100) / 100;
  const std::int32_t zy = y + (y - map.zoom.centreY) * (zoom - 100) / 100 + offsetY;
  const std::int32_t ox = sprite.originX * zoom / 100;
  const std::int32_t oy = sprite.originY * zoom / 100;
  RuZiv::Graphics_Graph_DrawStretched((zx - ox) * z, (zy - oy) * z, (zx + ox) * z, zy * z, cells[cell], 1);
}
