#pragma once
// The current map in save data, the first block of a save's state body.
//
// Little-endian, in this order:
//   map id                                    int32
//   scroll x, scroll y                        int32 each
//   map width, map height (tiles)             int32 each   (version 105 on)
//   tile layers                               (version 105 on) the single
//                                             int32 -1, or layers 0, 1, 2
//                                             each as width columns of
//                                             height int32 chips
//   base tile image name                      int32 count n (text bytes + 1,
//                                             at most 256), n bytes with the zero
//   autotile image names                      15 such texts (before version
//                                             115: 7)
//   passability                               int32 count, then an int32 per
//                                             entry (version 99 and older: a
//                                             byte, the entry's low byte)
//   map events                                int32 count, then a character
//                                             record per event in list order
//                                             (character_state_save.h)
//   zoom state                                11 int32 in MapZoomState's
//                                             order (version 114 on)
//   extra values                              int32 count, that many int32
//
// The writer always writes the current layout; the reader reads the layout
// of g_SaveVersion.

#include <cstddef>

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_writer.h"
#include "game/scene/current_map.h"

// Image names are held in 256-byte areas by the games that write them: a
// stored count (with the zero) above 256 is damaged data.
inline constexpr std::size_t kLongestSavedImageName = 255;

// Appends the block for `map`. Without `withTileLayers` (the game asked not
// to keep its tiles in saves) the layers are the single int32 -1 and a load
// reads them again from the map file. Names longer than
// kLongestSavedImageName bytes are written cut to it.
void WriteMapToSave(const CurrentMap& map, bool withTileLayers, DataWriter& save);

// Reads the block at the position of `save` into `map`.
//
// `live`: `map` is g_CurrentMap and the running game takes the save: the
// saved map is loaded from its map file at once (LoadMap) and the saved
// state laid over it; a save with more events than the map now has gets
// the missing ones as default events and a warning report; a save without
// tile layers raises the run state's tile-reload flag, so that the scene's
// restart reads them from the map file. Otherwise `map` is a snapshot and
// no file is read.
//
// Saves before version 115 held no usable tile data: the tile set is taken
// again from the tile-set list by the map header's number, with its
// passability.
//
// False, with the data marked damaged, at the first field the data cannot
// hold or that is out of range: a map size below one tile, layers that
// would stand for more cells than the data (or, as -1, for more than a map
// file's short layer form may), a name longer than its area, a negative
// count or one the rest of the data cannot hold. What was read before
// stays.
bool ReadMapFromSave(CurrentMap& map, bool live, DataBuffer& save);
