#pragma once
// The map renderer: the drawing records of the map scene (the tile-set
// graphics, a sprite for the hero, each party slot and each map event, and
// the draw order) and the drawing of one frame of the map into the current
// draw target.

#include <cstdint>
#include <vector>

#include "game/scene/drawing/character_sprite.h"
#include "game/scene/drawing/draw_order.h"
#include "game/scene/drawing/tile_set_graphics.h"
#include "game/scene/effects/scrolling_layer.h"

struct MapRenderer {
  CharacterSprite hero;
  std::vector<CharacterSprite> party;
  TileSetGraphics tileSet;
  ScrollingLayerState panorama;
  ScrollingLayerState fog;
  // One per map event, in the current map's event order.
  std::vector<CharacterSprite> events;
  DrawOrderList drawOrder;
};

extern MapRenderer g_MapRenderer;

// After a map change, a restart or at scene start: fresh records for the
// current map (the images are loaded through the graphics cache).
void RebuildSprites();
// The tile set changed (or its images were reloaded).
void RefreshTileSetGraphics();
void LoadTileSetImages();
// Every event sprite looks at its character's graphic again.
void RefreshEventGraphics();
// The view origin (pixels) the next drawing starts from.
void SetMapViewOrigin(std::int32_t x, std::int32_t y);
// The panorama and the fog scroll by one frame.
void ScrollPanoramaAndFog();
// One frame of the map: the panorama, the lower tiles, the characters row
// by row between the rows of upper tiles, the tiles above everything and
// the fog, all under the screen tone's tint.
void DrawMap();
