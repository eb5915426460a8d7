// Drawing one character sprite: its shadow, then its cell with the opacity
// and blend type, the flash and colour effect, the map zoom and, in a bush,
// the bottom half tile at a third of the opacity.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/data/files/game_info.h"
#include "game/pictures/graphic_cache.h"
#include "game/pictures/picture_screen_reach.h"
#include "game/scene/current_map.h"
#include "game/scene/drawing/character_sprite.h"
#include "game/scene/drawing/draw_order.h"
#include "game/scene/frame/later_frame_parts.h"
#include "game/scene/map/map_zoom.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/graph/RzGraphCreate.h"

namespace {

// The layer's multiply mode that keeps the sprite's alpha.
constexpr std::int32_t kBlendMultiplyAlpha = 11;
// ApplyScreenTone's mode that sets the tone's darkening tint.
constexpr std::int32_t kScreenToneTint = 0;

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

// Whether a sprite centred on x, `halfWidth` to each side, shows in the
// view (a tile of slack each side). The extended tile mode's bounds follow
// its map zoom about the zoom centre.
bool InHorizontalView(std::int64_t x, std::int64_t halfWidth) {
  const std::int64_t tile = g_TileSize;
  const std::int64_t z = std::max(1, g_ScreenZoom);
  const std::int64_t width = g_ScreenWidth / z;
  // A strong map zoom outgrows 64 bits in the first bound's product.
  __int128 low = -tile;
  __int128 high = width + 1 + tile;
  if (g_SystemState.tileSetValue == 1) {
    const std::int64_t zoom = std::max(1, g_CurrentMap.zoom.zoom);
    const std::int64_t centre = g_CurrentMap.zoom.centreX;
    low = static_cast<__int128>((zoom - 100) * centre / z) * zoom / 10000 - tile;
    high = ((width - centre) * 100 / zoom + centre) / z + tile;
  }
  return low <= x + halfWidth && x - halfWidth <= high;
}

// A size under the map zoom.
std::int64_t ZoomedSize(std::int32_t size, std::int32_t zoom) { return std::int64_t{size} * zoom / 100; }

// Where and how big the sprite is drawn: unscaled, its cell's top-left;
// scaled, the zoomed foot line centre and the zoomed sizes. Worked out in
// 64 bits: the characters' y offset may name a place the whole int range
// beyond the screen, and the screen zoom doubles it.
struct SpritePlace {
  bool scaled = false;
  std::int64_t z = 1;
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t base = 0;
  std::int64_t originX = 0;
  std::int64_t originY = 0;
  std::int64_t shadowHalfWidth = 0;
  std::int64_t shadowHeight = 0;
  std::int64_t bottomHeight = 0;
};

SpritePlace PlaceSprite(const CharacterSprite& sprite, std::int64_t x, std::int64_t y, std::int64_t base) {
  const CurrentMap& map = g_CurrentMap;
  const std::int32_t zoom = map.zoom.zoom;
  const std::int64_t offsetY = g_SystemState.characterOffsetY;
  SpritePlace place;
  place.z = std::max(1, g_ScreenZoom);
  place.scaled = place.z != 1 || zoom != 100;
  place.left = x - sprite.originX;
  place.top = y + offsetY - sprite.originY;
  // A far offset or a strong zoom takes the place beyond the int range.
  place.x = MovedByMapZoom(x, map.zoom.centreX, zoom);
  place.y = MovedByMapZoom(y, map.zoom.centreY, zoom) + offsetY;
  place.base = MovedByMapZoom(base, map.zoom.centreY, zoom) + offsetY;
  place.originX = ZoomedSize(sprite.originX, zoom);
  place.originY = ZoomedSize(sprite.originY, zoom);
  place.shadowHalfWidth = ZoomedSize(sprite.shadowOriginX, zoom);
  place.shadowHeight = ZoomedSize(sprite.shadowHeight, zoom);
  place.bottomHeight = ZoomedSize(g_TileSize, zoom) / 2;
  return place;
}

// A rectangle of window pixels, drawn into only where it meets the draw
// area: one wholly off it is not handed over, the rest is handed over
// within reach of the origin.
struct WindowBox {
  std::int64_t left;
  std::int64_t top;
  std::int64_t right;
  std::int64_t bottom;

  bool MissesDrawArea() const { return ::MissesDrawArea({{left, top}, {right, bottom}}); }
};

void DrawStretchedBox(const WindowBox& box, std::int32_t graph) {
  DrawStretchedWithinReach(box.left, box.top, box.right, box.bottom, graph, 1);
}

void DrawShadow(const CharacterSprite& sprite, const MapCharacter& character, const SpritePlace& place) {
  if (sprite.shadowSlot < 0 || g_GameInfo.setting(kGameSettingSpriteDrawing) != 1) return;
  const std::vector<std::int32_t>& cells = g_GraphicHandles[static_cast<std::size_t>(sprite.shadowSlot)];
  if (cells.size() < 2) return;
  const std::int32_t last = static_cast<std::int32_t>(cells.size()) - 1;
  const std::int32_t cell = std::clamp(ChooseShadowCell(sprite, character), 1, last);
  const ShadowRect rect =
      CharacterShadowRect(place.x, place.base, place.shadowHalfWidth, place.shadowHeight, character.height);
  const std::int64_t z = place.z;
  DrawStretchedBox({rect.left * z, rect.top * z, rect.right * z, rect.bottom * z},
                   cells[static_cast<std::size_t>(cell)]);
}

// The two tints of an effect: the darkening one the sprite is drawn with,
// the brightening one its second, additive drawing gets.
void SetDarkeningTint(const EffectColour& effect) {
  RuZiv::Graphics_DrawState_SetTint(std::min(255, effect.red + 255), std::min(255, effect.green + 255),
                                    std::min(255, effect.blue + 255));
}

void SetBrighteningTint(const EffectColour& effect) {
  RuZiv::Graphics_DrawState_SetTint(std::clamp(effect.red, 0, 255), std::clamp(effect.green, 0, 255),
                                    std::clamp(effect.blue, 0, 255));
}

void RestoreScreenToneTint() {
  RuZiv::Graphics_DrawState_SetTint(255, 255, 255);
  ApplyScreenTone(kScreenToneTint);
}

void DrawWholeCell(const CharacterSprite& sprite, std::int32_t graph, const SpritePlace& place) {
  if (!place.scaled) {
    const WindowBox cell{place.left, place.top, place.left + sprite.cellWidth, place.top + sprite.cellHeight};
    if (cell.MissesDrawArea()) return;
    RuZiv::Graphics_Graph_DrawAt(WithinScreenReach(place.left), WithinScreenReach(place.top), graph, 1);
    return;
  }
  const std::int64_t z = place.z;
  DrawStretchedBox({(place.x - place.originX) * z, (place.y - place.originY) * z, (place.x + place.originX) * z,
                    place.y * z},
                   graph);
}

// One band of the cell's rows (`sy`, `height` within the cell) drawn at its
// place: unscaled from the whole sheet, scaled through a graph cut out of
// it for the drawing (from `top` to `bottom`, zoomed screen rows).
void DrawCellBand(const CharacterSprite& sprite, std::int32_t sheet, std::int32_t cell, std::int32_t sy,
                  std::int32_t height, const SpritePlace& place, std::int64_t top, std::int64_t bottom) {
  if (height <= 0) return;
  const std::int32_t sheetX = (cell - 1) % sprite.columns * sprite.cellWidth;
  const std::int32_t sheetY = (cell - 1) / sprite.columns * sprite.cellHeight + sy;
  if (!place.scaled) {
    const WindowBox rows{place.left, place.top + sy, place.left + sprite.cellWidth, place.top + sy + height};
    if (rows.MissesDrawArea()) return;
    RuZiv::Graphics_Graph_DrawRect(WithinScreenReach(rows.left), WithinScreenReach(rows.top), sheetX, sheetY,
                                   sprite.cellWidth, height, sheet, 1, 0, 0);
    return;
  }
  const std::int64_t z = place.z;
  const WindowBox rows{(place.x - place.originX) * z, top * z, (place.x + place.originX) * z, bottom * z};
  if (rows.MissesDrawArea()) return;
  const std::int32_t band = RuZiv::Graphics_Graph_Derive(sheetX, sheetY, sprite.cellWidth, height, sheet);
  if (band < 0) return;
  DrawStretchedBox(rows, band);
  RuZiv::Graphics_Graph_Delete(band);
}

// In a bush the bottom half tile is drawn first at the blend already set
// (a third of the opacity), then the rest above it at the full opacity.
void DrawInBush(const CharacterSprite& sprite, const MapCharacter& character, std::int32_t sheet,
                std::int32_t cell, std::int32_t opacity, const SpritePlace& place,
                const EffectColour& effect) {
  const std::int32_t bottomRows = std::min(g_TileSize / 2, sprite.cellHeight);
  const std::int32_t upperRows = sprite.cellHeight - bottomRows;
  const std::int64_t split = place.y - place.bottomHeight;
  const auto drawBottom = [&] {
    DrawCellBand(sprite, sheet, cell, upperRows, bottomRows, place, split, place.y);
  };
  const auto drawUpper = [&] {
    DrawCellBand(sprite, sheet, cell, 0, upperRows, place, place.y - place.originY, split);
  };
  if (effect.active) SetDarkeningTint(effect);
  drawBottom();
  RuZiv::Graphics_DrawState_SetBlend(character.blendType + 1, opacity);
  drawUpper();
  if (!effect.active) return;
  SetBrighteningTint(effect);
  RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAdd, 255);
  drawBottom();
  RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAdd, opacity);
  drawUpper();
  RestoreScreenToneTint();
}

}  // namespace

ShadowRect CharacterShadowRect(std::int64_t x, std::int64_t base, std::int64_t halfWidth, std::int64_t height,
                               std::int32_t characterHeight) {
  const std::int64_t h = std::max(0, characterHeight);
  const std::int64_t a = std::min(h / 8, halfWidth / 2);
  const std::int64_t b = std::min(h / 4, halfWidth * 4 / 5);
  return {x - halfWidth + b, base - height + a, x + halfWidth - b, base - a};
}

void DrawCharacterSprite(CharacterSprite& sprite, MapCharacter& character) {
  RefreshCharacterGraphic(sprite, character, false);
  if (sprite.loadFailed != 0 || sprite.graphicSlot < 0) return;
  const std::int32_t cell = ChooseCharacterCell(sprite, character);
  const CurrentMap& map = g_CurrentMap;
  const std::int64_t x = std::int64_t{character.CharacterScreenX(true)} + map.shake.offsetX;
  const std::int64_t y = std::int64_t{character.CharacterScreenY(true)} + map.shake.offsetY;
  const std::int64_t base = std::int64_t{CharacterBaseScreenY(character, true)} + map.shake.offsetY;
  std::int32_t opacity = std::min<std::int32_t>(character.opacity, 255 - g_GameIni.SoftModeFlag);
  opacity += character.CurrentOpacityShift();
  if (opacity <= 0) return;
  const bool inBush =
      IsBushTileAt(character.x, character.y) && !character.IsJumping() && character.height < 1;
  SetSpriteBlend(character.blendType, opacity, inBush ? 3 : 1);
  const std::vector<std::int32_t>& cells = g_GraphicHandles[static_cast<std::size_t>(sprite.graphicSlot)];
  if (cell < 1 || static_cast<std::size_t>(cell) >= cells.size()) return;
  if (!InHorizontalView(x, sprite.originX)) return;
  const SpritePlace place = PlaceSprite(sprite, x, y, base);
  DrawShadow(sprite, character, place);
  const EffectColour effect = CharacterEffectColour(character);
  if (inBush) {
    DrawInBush(sprite, character, cells[0], cell, opacity, place, effect);
    return;
  }
  const std::int32_t graph = cells[static_cast<std::size_t>(cell)];
  if (!effect.active) {
    DrawWholeCell(sprite, graph, place);
    return;
  }
  // Negative components darken the sprite as it is drawn, positive ones
  // are added by a second, additive drawing of the same cell.
  SetDarkeningTint(effect);
  DrawWholeCell(sprite, graph, place);
  RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAdd, 255);
  SetBrighteningTint(effect);
  DrawWholeCell(sprite, graph, place);
  RestoreScreenToneTint();
}
