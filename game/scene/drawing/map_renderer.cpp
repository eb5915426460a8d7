#include "game/scene/drawing/map_renderer.h"

#include "game/pictures/picture_drawing.h"
#include "game/scene/current_map.h"
#include "game/scene/effects/screen_tone.h"
#include "game/scene/hero.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/screen/RzGraphicsFlip.h"

MapRenderer g_MapRenderer;

namespace {

// The two picture layers of the map: under the tiles (after the panorama)
// and over the lower tiles, under the characters.
constexpr std::int32_t kUnderMapPictures = -2;
constexpr std::int32_t kBetweenTilesPictures = -1;

// Sprites are made for a character when the renderer is rebuilt; the
// character arrays keep their size until then.
void DrawItem(std::int32_t item) {
  MapRenderer& renderer = g_MapRenderer;
  std::vector<MapEvent>& events = g_CurrentMap.mapEvents;
  if (item >= 0) {
    const std::size_t index = static_cast<std::size_t>(item);
    if (index < events.size() && index < renderer.events.size())
      DrawCharacterSprite(renderer.events[index], events[index]);
    return;
  }
  if (item == kDrawOrderHero) {
    DrawCharacterSprite(renderer.hero, g_Hero);
    return;
  }
  if (item <= kDrawOrderFirstPartyMember && item > kDrawOrderFirstPartyMember - 5) {
    const std::size_t slot = static_cast<std::size_t>(kDrawOrderFirstPartyMember - item);
    if (slot < g_Hero.partyMembers.size() && slot < renderer.party.size())
      DrawCharacterSprite(renderer.party[slot], g_Hero.partyMembers[slot]);
    return;
  }
  if (item <= kDrawOrderLastOther) DrawTileLayers(renderer.tileSet, 1, kDrawOrderTileRowBase - item);
}

}  // namespace

void RebuildSprites() {
  MapRenderer& renderer = g_MapRenderer;
  renderer.hero = CharacterSprite{};
  RefreshCharacterGraphic(renderer.hero, g_Hero, true);
  renderer.party.assign(5, CharacterSprite{});
  for (std::size_t slot = 0; slot < renderer.party.size() && slot < g_Hero.partyMembers.size(); ++slot)
    RefreshCharacterGraphic(renderer.party[slot], g_Hero.partyMembers[slot], true);
  renderer.events.clear();
  for (MapEvent& event : g_CurrentMap.mapEvents) {
    renderer.events.emplace_back();
    RefreshCharacterGraphic(renderer.events.back(), event, true);
  }
  renderer.tileSet = MakeTileSetGraphics();
  // A running panorama or fog scroll starts again from offset 0.
  renderer.panorama = InitScrollingLayer(ScrollingLayerKind::kPanorama);
  renderer.fog = InitScrollingLayer(ScrollingLayerKind::kFog);
  renderer.drawOrder = ConstructDrawOrderList();
}

void RefreshTileSetGraphics() { RefreshTileSetGraphics(g_MapRenderer.tileSet); }

void LoadTileSetImages() { LoadTileSetImages(g_MapRenderer.tileSet); }

void RefreshEventGraphics() {
  std::vector<MapEvent>& events = g_CurrentMap.mapEvents;
  for (std::size_t i = 0; i < events.size() && i < g_MapRenderer.events.size(); ++i)
    RefreshCharacterGraphic(g_MapRenderer.events[i], events[i], true);
}

void SetMapViewOrigin(std::int32_t x, std::int32_t y) {
  g_MapRenderer.tileSet.viewOriginX = x;
  g_MapRenderer.tileSet.viewOriginY = y;
}

void ScrollPanoramaAndFog() {
  ScrollLayer(g_MapRenderer.panorama, ScrollingLayerKind::kPanorama);
  ScrollLayer(g_MapRenderer.fog, ScrollingLayerKind::kFog);
}

void DrawMap() {
  // Beyond the edges of a map that does not loop nothing is drawn.
  RuZiv::Graphics_Screen_Clear(nullptr);
  MapRenderer& renderer = g_MapRenderer;
  TileSetGraphics& tiles = renderer.tileSet;
  ApplyScreenTone(g_SystemState, kToneTint);
  DrawScrollingLayer(renderer.panorama, ScrollingLayerKind::kPanorama);
  DrawPicturesInRange(kUnderMapPictures);
  ApplyScreenTone(g_SystemState, kToneTint);
  if (g_SystemState.mapDrawValue == 1) RuZiv::Graphics_DrawState_SetFilter(1);
  DrawTileLayers(tiles, 0, 0);
  RuZiv::Graphics_DrawState_SetFilter(g_DataSmoothing);
  DrawPicturesInRange(kBetweenTilesPictures);
  RuZiv::Graphics_DrawState_SetFilter(0);
  if (g_SystemState.mapDrawValue == 1) RuZiv::Graphics_DrawState_SetFilter(1);
  ApplyScreenTone(g_SystemState, kToneTint);
  BuildDrawOrder(renderer.drawOrder);
  // The characters draw under the tone's tint; each takes it afresh, as a
  // character's own effects change it.
  ToneTint tint;
  ApplyScreenTone(g_SystemState, kToneTint, &tint);
  for (;;) {
    RuZiv::Graphics_DrawState_SetTint(tint.red, tint.green, tint.blue);
    const std::int32_t item = NextDrawOrderItem(renderer.drawOrder, tiles.viewOriginY);
    if (item == kDrawOrderEnd) break;
    DrawItem(item);
  }
  DrawTileLayers(tiles, 2, 0);
  RuZiv::Graphics_DrawState_SetFilter(0);
  DrawScrollingLayer(renderer.fog, ScrollingLayerKind::kFog);
}
