#pragma once
// Reading the game's tile sets from BasicData/TileSetData.dat.
//
// The file: the 10-byte data-file header (kind letter 'M', possibly
// scrambled), a version byte 0xCF (format 1), 0xD0 (format 2) or 0xD1
// (format 3), an int32 tile-set count and that many records, and the
// closing byte 0xCF whatever the version.
//
// A record: the name; image names 0 to 7, and in format 3 image names 8 to
// 15 as well (empty in the older formats); a byte 0xFF; an int32 count and
// that many tag bytes; one unused byte; an int32 count and that many setting
// words, an int32 each, or in format 1 a byte each. The older formats had 8
// auto-tile slots where format 3 has 16: after reading, 8 zero tags and 8
// zero words are put behind their first 8 entries, and every setting word
// with bit 0x10 or 0x100 also gets bit 0x200.
//
// The player never writes the file.

#include <cstdint>
#include <string>

#include "game/data/files/data_buffer.h"
#include "game/data/map/tile_set.h"

inline constexpr char kTileSetFileName[] = "BasicData/TileSetData.dat";

// The format number (1, 2 or 3) of the file being read; ReadTileSet reads
// records of this format.
extern std::int32_t g_TileSetFormat;

// Reads the tile-set file at `path` (the data folder's full path + the file
// name) into `tileSets`, resized to the file's count. False without a
// message when the file cannot be opened or has an unknown version; a
// damaged file (wrong closing byte, or ending early) is shown in a message
// box and gives false, with the tile sets read so far in the list. A
// scrambled file whose check byte does not match is set aside and ends the
// program.
bool LoadTileSets(TileSetList& tileSets, const std::string& path);

// The part of LoadTileSets after the file has been read into `buffer`;
// releases the buffer.
bool ReadTileSetData(TileSetList& tileSets, DataBuffer& buffer, const std::string& path);

// Reads one record in format g_TileSetFormat over `tileSet`. A wrong marker
// byte is shown in a message box and the record is still read. A record of
// the older formats with fewer than 8 tags or words is padded with zeros to
// 8 before the auto-tile slots are added. False when the buffer ended early.
bool ReadTileSet(TileSet& tileSet, DataBuffer& source);

std::int32_t CountTileSets(const TileSetList& tileSets);
