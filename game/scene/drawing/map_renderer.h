#pragma once
// The map renderer: the drawing records of the map scene (the tile-set
// graphics and, with them, the character sprites and the draw order) and
// the drawing of one frame of the map into the current draw target.

#include <cstdint>

#include "game/scene/drawing/tile_set_graphics.h"

struct MapRenderer {
  TileSetGraphics tileSet;
};

extern MapRenderer g_MapRenderer;

// After a map change, a restart or at scene start: fresh records for the
// current map (the tile-set images are loaded through the graphics cache).
void RebuildSprites();
// The tile set changed (or its images were reloaded).
void RefreshTileSetGraphics();
void LoadTileSetImages();
// Every event sprite looks at its character's graphic again.
void RefreshEventGraphics();
// The view origin (pixels) the next drawing starts from.
void SetMapViewOrigin(std::int32_t x, std::int32_t y);
// One frame of the map.
void DrawMap();
