/*
 * Reads map files into a MapData and writes them back. ParseMapFile takes header, layers and
 * events in file order; each stage marks the buffer damaged on failure, and one test at the end
 * decides. LoadMapFile adds the file access through g_DataBuffer, the check and the message boxes.
 * For writing, WriteMapFile first turns away maps that FitsStoredForm rejects, then EncodeMapFile
 * runs WriteMapBody twice, to measure and to write. The reading and writing functions must keep
 * the same field order.
 */
#include "game/data/map/map_file.h"

#include <algorithm>
#include <cstring>

#include "game/data/files/data_file_reading.h"
#include "game/data/map/map_file_records.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/startup_message_box.h"
#include "platform/win32/files/replacing_write.h"

namespace {

constexpr char kPlainMapMagic[] = "VRIMM";
constexpr std::int32_t kPlainMapMagicOffset = 10;

bool HasCells(const MapHeader& header) { return header.width >= 1 && header.height >= 1; }

// Whether the short layer form may stand for the map's cells: four bytes
// would otherwise ask for any amount of memory. The full form holds its
// cells in the file, so its size is bounded by the file's.
bool FitsShortLayerForm(const MapHeader& header) {
  // Widened first, since 65536 x 65536 would overflow 32 bits.
  return static_cast<std::int64_t>(header.width) * header.height <= kMaxMapCells;
}

// Goes by the header's size, not the layers'; cells a layer lacks count as empty.
bool AllCellsEmpty(const MapData& map) {
  for (const MapLayer& layer : map.layers) {
    for (std::int32_t x = 0; x < map.header.width; ++x) {
      for (std::int32_t y = 0; y < map.header.height; ++y) {
        if (layer.ChipOrEmpty(x, y) != kNoChip) return false;
      }
    }
  }
  return true;
}

// Sizes the layers to the header and reads them. The full form is sized only
// once the file is known to hold all its cells, so a short file costs no
// memory whatever size its header claims.
void ReadLayers(DataBuffer& buffer, MapData& map) {
  const std::int32_t start = buffer.position();
  // The first int32 is either the mark of the short form or already the first chip of layer 0. In
  // the second case the Seek below goes back so that it is read again as a chip.
  const bool emptyLayers = buffer.ReadInt32() == kEmptyLayersMark;
  if (buffer.damaged()) return;
  if (emptyLayers && !FitsShortLayerForm(map.header)) {
    buffer.MarkDamaged();
    return;
  }
  if (!emptyLayers) {
    buffer.Seek(start);
    // Compared by division: the layers' byte count of two large sides
    // overflows 64 bits.
    const std::int64_t cellsPerLayer = std::int64_t{map.header.width} * map.header.height;
    // Each cell takes 4 bytes in each of 3 layers, so 3600 remaining bytes allow 300 cells, just
    // enough for a 20 x 15 map.
    if (cellsPerLayer > buffer.remaining() / (std::int64_t{kMapLayerCount} * 4)) {
      buffer.MarkDamaged();
      return;
    }
  }
  ResetMapLayers(map, true, 0, 0);
  if (emptyLayers) return;
  for (MapLayer& layer : map.layers) {
    // The flat order of `chips` is the file's order, column by column, so no coordinates are
    // needed.
    for (std::int32_t& chip : layer.chips) chip = buffer.ReadInt32();
  }
}

void WriteLayers(DataWriter& writer, const MapData& map) {
  if (AllCellsEmpty(map)) {
    writer.WriteInt32(kEmptyLayersMark);
    return;
  }
  for (const MapLayer& layer : map.layers) {
    for (std::int32_t x = 0; x < map.header.width; ++x) {
      // Cells outside a layer are written as kNoChip, so each layer has exactly the width x height
      // values the reader expects.
      for (std::int32_t y = 0; y < map.header.height; ++y) writer.WriteInt32(layer.ChipOrEmpty(x, y));
    }
  }
}

void ReadEvents(DataBuffer& buffer, MapData& map) {
  // Stopping at damage keeps a huge event count in a short file from adding events without end.
  for (std::int32_t i = 0; i < map.header.eventCount && !buffer.damaged(); ++i) {
    ReadMapEvent(buffer, map.events.emplace_back(-1));
  }
  // Ascending ids, equal ids in file order: what inserting each event after
  // every event whose id is not larger gives.
  std::stable_sort(map.events.begin(), map.events.end(),
                   [](const MapEventData& a, const MapEventData& b) { return a.id < b.id; });
}

// `caption` is looked up here, while `text` must arrive already looked up and formatted.
void ShowLoadError(const std::string& text, StartupMessageButtons buttons, const char* caption) {
  ShowStartupMessageBox(text, LookupMessage(caption), buttons);
}

}  // namespace

bool ParseMapFile(std::string_view fileName, DataBuffer& buffer, MapData& map, DataFileKeys& keys) {
  ClearMapData(map);
  keys = BeginDataFile(fileName, buffer, kMapFileHeaderSize, kDataFileKeyLayout,
                       IsPlainMapFileHeader(buffer.bytes()));
  // The number is read only to move past it; its value is not compared.
  buffer.ReadInt32();  // kMapFileFormatNumber
  if (buffer.ReadByte() == kMapFileFormatMarker && !buffer.damaged()) {
    ReadMapHeader(buffer, map.header);
    if (!HasCells(map.header)) buffer.MarkDamaged();
  } else {
    buffer.MarkDamaged();
  }
  if (!buffer.damaged()) {
    ReadLayers(buffer, map);
    ReadEvents(buffer, map);
    // The value is not compared, but a file that ends before this byte counts as damaged.
    buffer.ReadByte();  // kMapFileEndMarker
  }
  if (!buffer.damaged()) return true;
  // Drops whatever was read before the damage, so the caller gets a default map and not half of
  // one.
  ClearMapData(map);
  return false;
}

bool LoadMapFile(MapData& map, const std::string& dataRoot, const std::string& fileName) {
  if (fileName.empty()) {
    ShowLoadError(LookupMessage("マップファイル名が設定されていないマップに移動しようとしました。"),
                  StartupMessageButtons::kOkCancel, "読み込みエラー");
    return false;
  }
  // Joined without a separator, so `dataRoot` has to end with its own.
  const std::string path = dataRoot + fileName;
  if (!g_DataBuffer.LoadFile(path)) {
    ShowLoadError(FormatText(LookupMessage("マップファイル %s がありません"), path.c_str()),
                  StartupMessageButtons::kOkCancel, "読み込みエラー");
    return false;
  }
  DataFileKeys keys;
  const bool read = ParseMapFile(path, g_DataBuffer, map, keys);
  if (read) {
    // Needs the keys from the parse and the buffer's contents, so it must come before Release.
    CheckDataFile(path, g_DataBuffer, kMapFileHeaderSize, keys);
  } else {
    ShowLoadError(
        FormatText(
            LookupMessage("エラー：マップデータ %s が破損しているか、\r\nマップファイル形式ではありません。"),
            fileName.c_str()),
        StartupMessageButtons::kOk, "マップ移動エラー");
  }
  g_DataBuffer.Release();
  return read;
}

void WriteMapBody(DataWriter& writer, const MapData& map) {
  writer.WriteInt32(kMapFileFormatNumber);
  writer.WriteByte(kMapFileFormatMarker);
  // The count comes from the event list, not from header.eventCount, because the reader reads
  // exactly as many events as the file states.
  WriteMapHeader(writer, map.header, static_cast<std::int32_t>(map.events.size()));
  WriteLayers(writer, map);
  for (const MapEventData& event : map.events) WriteMapEvent(writer, event);
  writer.WriteByte(kMapFileEndMarker);
}

std::vector<std::uint8_t> EncodeMapFile(const MapData& map) {
  // The first pass only finds the body's length, so that the second can reserve the whole file at
  // once.
  DataWriter measure(DataWriter::Mode::kMeasure);
  WriteMapBody(measure, map);

  DataWriter writer;
  writer.Reserve(kMapFileHeaderSize + measure.position());
  std::uint8_t header[kMapFileHeaderSize] = {};
  // Copies the five letters without the terminating zero. The rest of the header stays zero, and
  // the body follows unscrambled.
  std::memcpy(header + kPlainMapMagicOffset, kPlainMapMagic, 5);
  writer.WriteBytes(header);
  WriteMapBody(writer, map);
  return writer.TakeBytes();
}

bool FitsStoredForm(const MapData& map) {
  if (!HasCells(map.header) || !NameFitsStoredForm(map.header.name)) return false;
  // Such a map would be written in the short form, which ReadLayers refuses above kMaxMapCells.
  if (!FitsShortLayerForm(map.header) && AllCellsEmpty(map)) return false;
  // This cell is the first int32 of the full form, and with this value ReadLayers would take it
  // for the short form's mark.
  if (map.layers[0].ChipOrEmpty(0, 0) == kEmptyLayersMark) return false;
  return std::all_of(map.events.begin(), map.events.end(),
                     [](const MapEventData& event) { return FitsStoredForm(event); });
}

bool WriteMapFile(const std::string& path, const MapData& map) {
  // Tested before anything is encoded, so an unsuitable map leaves an existing file at `path`
  // untouched.
  if (!FitsStoredForm(map)) return false;
  const std::vector<std::uint8_t> bytes = EncodeMapFile(map);
  return win32::WriteWholeFileReplacing(path.c_str(), bytes.data(), bytes.size());
}
