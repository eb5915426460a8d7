/*
 * Reads the tile-set file into a list and brings older records to the newest layout. LoadTileSets
 * fills the shared buffer, ReadTileSetData handles the header, version and closing byte, and
 * ReadTileSet takes the records in turn. The version byte sets g_TileSetFormat, which decides how
 * each record is read, so it must be set before the first one.
 */
#include "game/data/map/tile_set_file.h"

#include <algorithm>
#include <vector>

#include "game/data/files/data_file_header.h"
#include "game/data/files/data_file_reading.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/startup_message_box.h"

// A rejected version leaves this at its previous value.
std::int32_t g_TileSetFormat = 3;

namespace {

constexpr std::uint8_t kFirstFormatVersion = 0xCF;  // format 1; 0xD0 format 2, 0xD1 format 3
constexpr std::int32_t kNewestFormat = 3;
constexpr std::uint8_t kClosingByte = 0xCF;
constexpr std::uint8_t kRecordMarker = 0xFF;

// Image names the record stores in each format.
constexpr std::size_t kOldFormatImageCount = 8;
// Auto-tile slots of the older formats.
constexpr std::size_t kOldAutoTileCount = 8;
constexpr std::int32_t kOldPassageBits = 0x10 | 0x100;
constexpr std::int32_t kUpgradedPassageBit = 0x200;

// The fewest bytes a record takes: the name, 8 image names (16 in format 3),
// the marker, the tag count, the unused byte and the word count.
std::int32_t MinRecordSize(std::int32_t format) {
  // A string counts as its 4 length bytes alone, so a record takes at least 4 + 64 + 10 = 78 bytes
  // in format 3 and 4 + 32 + 10 = 46 in the older ones.
  const std::int32_t images = format == kNewestFormat ? 16 : 8;
  return 4 + images * 4 + 1 + 4 + 1 + 4;
}

// Makes room for the auto-tile slots that format 3 added.
template <typename T>
void InsertNewAutoTileSlots(std::vector<T>& perTile) {
  // The insertion point needs 8 entries in front of it. A list of 3 is padded to 8 and ends with
  // 16; one of 108 ends with 116, its first base tile moving from index 8 to 16.
  if (perTile.size() < kOldAutoTileCount) perTile.resize(kOldAutoTileCount);
  perTile.insert(perTile.begin() + kOldAutoTileCount, kAutoTileCount - kOldAutoTileCount, T());
}

void UpgradeOldFormatRecord(TileSet& tileSet) {
  InsertNewAutoTileSlots(tileSet.tileTags);
  InsertNewAutoTileSlots(tileSet.tileSettings);
  for (std::int32_t& word : tileSet.tileSettings) {
    // For example, 0x010 becomes 0x210 and 0x100 becomes 0x300, while 0x00F stays unchanged.
    if ((word & kOldPassageBits) != 0) word |= kUpgradedPassageBit;
  }
}

void ShowDamagedTileSetData() {
  ShowStartupMessageBox(LookupMessage("タイルセットデータの読み込みに失敗しました"),
                        LookupMessage("ファイル読み込みエラー"), StartupMessageButtons::kOkCancel);
}

}  // namespace

bool ReadTileSet(TileSet& tileSet, DataBuffer& source) {
  tileSet.name = source.ReadString();
  const std::size_t storedImages =
      g_TileSetFormat == kNewestFormat ? kTileSetImageCount : kOldFormatImageCount;
  for (std::size_t i = 0; i < kTileSetImageCount; ++i) {
    // Names the format does not store are emptied, so none is left over from the tile set's
    // earlier contents.
    tileSet.imageNames[i] = i < storedImages ? source.ReadString() : std::string();
  }
  const std::uint8_t marker = source.ReadByte();
  // A buffer that ended early is left to the caller to report, so it does not also bring up this
  // message.
  if (!source.damaged() && marker != kRecordMarker) {
    // The caption is empty in every language.
    ShowStartupMessageBox(LookupMessage("タイルセットのロードに失敗しました、ファイル破損の可能性があります"),
                          "");
  }

  tileSet.tileTags = source.ReadBytes(source.ReadCount(1));
  source.ReadByte();
  const bool byteWords = g_TileSetFormat == 1;
  // The element size must match the loop below, which takes 1 byte a word in format 1 and 4
  // otherwise.
  const std::int32_t wordCount = source.ReadCount(byteWords ? 1 : 4);
  tileSet.tileSettings.assign(static_cast<std::size_t>(wordCount), 0);
  for (std::int32_t& word : tileSet.tileSettings) word = byteWords ? source.ReadByte() : source.ReadInt32();

  if (g_TileSetFormat != kNewestFormat) UpgradeOldFormatRecord(tileSet);
  return !source.damaged();
}

bool ReadTileSetData(TileSetList& tileSets, DataBuffer& buffer, const std::string& path) {
  const DataFileKeys keys = BeginDataFile(path, buffer, kDataFileHeaderSize, kDataFileKeyLayout,
                                          IsPlainDataFileHeader(buffer.bytes(), kDataFileKind));
  const std::uint8_t version = buffer.ReadByte();
  if (!buffer.damaged()) {
    // Accepts 0xCF to 0xD1; 0xD0 gives 0xD0 - 0xCF + 1 = 2. A rejected version leaves the caller's
    // list untouched.
    if (version < kFirstFormatVersion || version >= kFirstFormatVersion + kNewestFormat) {
      buffer.Release();
      return false;
    }
    g_TileSetFormat = version - kFirstFormatVersion + 1;
  }

  const std::int32_t count = buffer.ReadCount(MinRecordSize(g_TileSetFormat));
  tileSets.assign(static_cast<std::size_t>(count), TileSet());
  for (TileSet& tileSet : tileSets) {
    // The entries behind a failed record stay in the list as empty tile sets.
    if (!ReadTileSet(tileSet, buffer)) break;
  }

  const std::uint8_t closingByte = buffer.ReadByte();
  if (buffer.damaged() || closingByte != kClosingByte) {
    ShowDamagedTileSetData();
    buffer.Release();
    return false;
  }
  // Must come after the closing byte is read and before the release, because the check covers the
  // bytes up to the buffer's position.
  CheckDataFile(path, buffer, kDataFileHeaderSize, keys);
  buffer.Release();
  return true;
}

bool LoadTileSets(TileSetList& tileSets, const std::string& path) {
  if (!g_DataBuffer.LoadFile(path)) return false;
  return ReadTileSetData(tileSets, g_DataBuffer, path);
}

std::int32_t CountTileSets(const TileSetList& tileSets) { return static_cast<std::int32_t>(tileSets.size()); }
