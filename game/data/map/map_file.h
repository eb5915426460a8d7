#pragma once
// Map files: one map, its tile layers and its events.
//
//   0   20 bytes  header: plain, "VRIMM" at bytes 10-14 and zeros elsewhere;
//                 scrambled, seeds at bytes 0, 3, 9 and check bytes at 2, 6, 8
//   20  int32     format number (100; not checked)
//   24  byte      format marker 0x65
//   25  ...       map header (map_file_records.h)
//       ...       tile layers: 3 x width x height int32 chips, layer by layer,
//                 column by column, row by row; or the single int32 -1 when
//                 every cell is kNoChip
//       ...       the header's event count of stored events
//   end byte      0x66 (not checked)
//
// A map file that does not fit (it ends early, a count or name length is out
// of range, the map is smaller than one tile, or the short layer form stands
// for more than kMaxMapCells cells) is treated like a file of another format.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_file_header.h"
#include "game/data/files/data_writer.h"
#include "game/data/map/map_data.h"

// The most cells (width x height) the short layer form may stand for: 2048 x
// 2048 tiles. Four bytes ask for all three layers there, so this bounds what
// such a file costs (48 MiB). A larger map stores its cells in full, and the
// file holds them.
inline constexpr std::int64_t kMaxMapCells = std::int64_t{1} << 22;

inline constexpr std::int32_t kMapFileFormatNumber = 100;
inline constexpr std::uint8_t kMapFileFormatMarker = 0x65;
inline constexpr std::uint8_t kMapFileEndMarker = 0x66;
// The single int32 that stands for three empty layers.
inline constexpr std::int32_t kEmptyLayersMark = -1;

// Reads the map file `dataRoot` + `fileName` into `map`; true when it was
// read. A missing file (or an empty file name) is shown in a message box and
// leaves `map` untouched; a file that is not a map file, or is damaged, is
// shown in a message box and leaves `map` cleared. A scrambled file whose
// check byte does not match is set aside and ends the program.
bool LoadMapFile(MapData& map, const std::string& dataRoot, const std::string& fileName);

// The parse of LoadMapFile over a file already in `buffer`: clears `map`,
// restores the data unless the header is plain, and reads the map. Returns
// false, with `map` cleared again, when the file is not a map file or is
// damaged. `keys` receives the header's keys; comparing the check byte is the
// caller's (CheckDataFile over the bytes up to the buffer's position).
bool ParseMapFile(std::string_view fileName, DataBuffer& buffer, MapData& map, DataFileKeys& keys);

// Everything behind the 20-byte header, up to and including the end marker.
// The event count is taken from the event list.
void WriteMapBody(DataWriter& writer, const MapData& map);

// The plain map file, measured first and then written.
std::vector<std::uint8_t> EncodeMapFile(const MapData& map);

// Whether the map is written without anything cut or misread: names of at
// most 511 bytes, command and route lists within their count bytes, no event
// without pages, texts without zero bytes, and no full-form layer that
// starts with the empty-layers mark.
bool FitsStoredForm(const MapData& map);

// Writes the plain map file to `path`, replacing the file there through a
// temporary file (win32::WriteWholeFileReplacing). False, writing nothing, when the map does
// not fit the stored form; false also when the file cannot be written, and
// an old file at `path` is then left as it was.
bool WriteMapFile(const std::string& path, const MapData& map);
