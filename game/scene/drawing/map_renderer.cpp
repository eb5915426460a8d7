#include "game/scene/drawing/map_renderer.h"

#include "library/graphics/screen/RzGraphicsFlip.h"

MapRenderer g_MapRenderer;

void RebuildSprites() { g_MapRenderer.tileSet = MakeTileSetGraphics(); }

void RefreshTileSetGraphics() { RefreshTileSetGraphics(g_MapRenderer.tileSet); }

void LoadTileSetImages() { LoadTileSetImages(g_MapRenderer.tileSet); }

void RefreshEventGraphics() {}

void SetMapViewOrigin(std::int32_t x, std::int32_t y) {
  g_MapRenderer.tileSet.viewOriginX = x;
  g_MapRenderer.tileSet.viewOriginY = y;
}

void DrawMap() {
  // Beyond the edges of a map that does not loop nothing is drawn.
  RuZiv::Graphics_Screen_Clear(nullptr);
  TileSetGraphics& tiles = g_MapRenderer.tileSet;
  DrawTileLayers(tiles, 0, 0);
  DrawTileLayers(tiles, 2, 0);
}
