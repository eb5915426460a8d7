#pragma once
// The one live map of the game: the map file held in memory, the tile set it
// uses, the live map events and parallel common events, the view's scroll
// position with the scroll command, and the screen shake and zoom state.
//
// Positions on the map are in half tiles (a tile is 2 x 2 half tiles); the
// scroll position and scroll amounts are in quarter pixels (a half tile is
// g_TileSize x 2 quarter pixels); the map's size is in tiles.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/map/map_data.h"
#include "game/interpreter/calls/parallel_common_events.h"
#include "game/scene/map_character.h"
#include "game/data/map/tile_set.h"

// The two screen shakes: A swings horizontally, B vertically. A shake's
// value moves by its step each frame and turns back beyond amplitude x 128;
// the pixel offsets are derived from the values every frame. The fields keep
// the order in which save data stores them.
struct ScreenShakeState {
  std::int32_t offsetX = 0;  // pixels
  std::int32_t offsetY = 0;
  std::int32_t amplitudeA = 0;
  std::int32_t speedA = 0;
  std::int32_t amplitudeB = 0;
  std::int32_t speedB = 0;
  std::int32_t framesLeftA = 0;
  std::int32_t framesLeftB = 0;
  std::int32_t valueA = 0;
  std::int32_t valueB = 0;
  std::int32_t directionA = 0;  // +1 or -1
  std::int32_t directionB = 0;
};

// The map zoom, moving linearly from its start values to its targets over
// totalFrames; the current values are what the renderer reads. Zooms are in
// percent (100: none). The fields keep the order in which save data stores
// them.
struct MapZoomState {
  std::int32_t centreXTarget = 0;
  std::int32_t centreXStart = 0;
  std::int32_t centreYTarget = 0;
  std::int32_t centreYStart = 0;
  std::int32_t zoomTarget = 100;
  std::int32_t zoomStart = 100;
  std::int32_t totalFrames = 0;
  std::int32_t remainingFrames = 0;
  std::int32_t centreX = 0;
  std::int32_t centreY = 0;
  std::int32_t zoom = 100;
};

// The frame counter wraps to 0 at this value.
inline constexpr std::int32_t kMapFrameCounterWrap = 2400000;

struct CurrentMap {
  // Built with a default tile set and a cleared 20 x 15 map, then reset
  // (ResetCurrentMap).
  CurrentMap();

  // The map event whose id is `id`; null when the map has none.
  MapEvent* FindMapEventById(std::int32_t id);

  // A copy of the tileSets entry that the map header names.
  TileSet currentTileSet;
  // The loaded map file. Its layers are always of the header's size.
  MapData mapData;
  // Number of the loaded map; -1 when none is loaded.
  std::int32_t mapId = -1;
  // The view's position (the screen's top-left corner) in quarter pixels.
  std::int32_t scrollX = 0;
  std::int32_t scrollY = 0;
  // The scroll command: directions (4 left or 6 right, 2 down or 8 up), the
  // distance still to move per axis (0 or less: none) and the speed per
  // frame, all in quarter pixels.
  std::int32_t scrollDirectionX = 0;
  std::int32_t scrollDirectionY = 0;
  std::int32_t scrollRemainingX = 0;
  std::int32_t scrollRemainingY = 0;
  std::int32_t scrollSpeedX = 4;
  std::int32_t scrollSpeedY = 4;
  // Copies of the tile set's image names: 0 the base tiles, 1-15 the
  // autotiles.
  std::string baseTileImageName;
  std::array<std::string, kTileSetImageCount - 1> autoTileImageNames;
  // The tag of every tile index of the map's tile set (see GetTileAt).
  std::vector<std::uint8_t> tileTags;
  // The passability word of every tile index; the tile-passability commands
  // change it and restore entries from basePassability, which stays as the
  // tile set gave it.
  std::vector<std::int32_t> passability;
  std::vector<std::int32_t> basePassability;
  // The live events, in the order of the map file.
  std::vector<MapEvent> mapEvents;
  // One slot per common event of trigger kind 2 or 3, made at the first map
  // load after a reset and kept across map changes.
  std::vector<ParallelCommonEvent> parallelCommonEvents;
  // Frames modulo kMapFrameCounterWrap; the autotile animation reads it.
  std::int32_t frameCounter = 0;
  // The map wraps around horizontally / vertically.
  std::uint8_t loopX = 0;
  std::uint8_t loopY = 0;
  ScreenShakeState shake;
  // Kept with the map in save data; emptied by a reset.
  std::vector<std::int32_t> extraValues;
  // The game's tile sets, by number, read from the tile-set file at every
  // title entry and by the test play's reload.
  TileSetList tileSets;
  MapZoomState zoom;
};

extern CurrentMap g_CurrentMap;

// Set by whatever may have changed a page condition (variable operations
// among others): the event pages are chosen again before the map's next
// update and before the main interpreter picks its next event.
extern std::uint8_t g_EventPagesDirty;

// No map, scroll 0, no zoom (100 %), no shake, frame counter 0, no map
// events, parallel common events or extra values, g_EventPagesDirty clear.
// The tile set, the map data, the loop flags and the scroll command stay.
void ResetCurrentMap(CurrentMap& map);

// Makes tile set `number` of the map's tile-set list (it must hold it) the
// map's own: its copy, the image names, the setting words with their saved
// copy, and the tags.
void TakeTileSet(CurrentMap& map, std::int32_t number);

// Loads map `mapNumber` of the system database's map list into g_CurrentMap:
// the map file, its tile set, its events, the parallel common events (the
// first time after a reset), the scroll command, the panorama and the loop
// mode. A map file that cannot be read (its reader shows why), or one that
// names a tile set the game does not have (shown here), sets the scene
// state to -1: the game ends.
void LoadMap(std::int32_t mapNumber);

// Starts the loaded map's BGM and BGS as its map-list entry names them.
void PlayMapMusic();

// Chooses every map event's page again and refreshes every parallel common
// event (when a map is loaded), then clears g_EventPagesDirty.
void RefreshMapEvents();

// The per-frame map update: the scroll command, the shakes and their pixel
// offsets, the zoom, every map event, the frame counter.
void UpdateMap();

// Re-reads only the tile layers of map `mapNumber` into the loaded map; the
// header and the events stay. The header's size becomes the file's, so the
// layers and the size always agree. An unreadable file ends the game as
// LoadMap does.
void ReloadMapTileLayers(std::int32_t mapNumber);

// Whether a scroll command is still moving the view.
bool MapIsScrolling();
