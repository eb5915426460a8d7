/*
 * Serialises tile sets into one body, with counts ahead of the lists they measure, and hands it to
 * MakeDataFile for the requested storage. The format number decides the version byte, how many
 * image names are written and how wide each setting is.
 */
#include "tests/support/gamedata/tile_set_writer.h"

#include "tests/support/byte_builder.h"

namespace test_gamedata {

std::vector<std::uint8_t> WriteTileSetData(const TileSetDataRecord& record, Storage storage) {
  test_support::ByteBuilder body;
  // Format 1 gives 0xCF and format 3 gives 0xD1.
  body.U8(static_cast<std::uint8_t>(0xCE + record.format));
  body.I32(static_cast<std::int32_t>(record.tileSets.size()));
  const std::size_t storedImages = record.format == 3 ? kTileSetImageCount : 8;
  for (const TileSetRecord& entry : record.tileSets) {
    const TileSet& tileSet = entry.tileSet;
    body.Text(tileSet.name);
    for (std::size_t i = 0; i < storedImages; ++i) body.Text(tileSet.imageNames[i]);
    body.U8(entry.marker);
    body.I32(static_cast<std::int32_t>(tileSet.tileTags.size()));
    body.Raw(tileSet.tileTags);
    body.U8(0);
    body.I32(static_cast<std::int32_t>(tileSet.tileSettings.size()));
    for (std::int32_t word : tileSet.tileSettings) {
      if (record.format == 1) {
        // Higher bits are dropped: 0x1234 is written as 0x34.
        body.U8(static_cast<std::uint8_t>(word));
      } else {
        body.I32(word);
      }
    }
  }
  body.U8(record.closingByte);
  return MakeDataFile(body.bytes(), kDataFileKind, storage);
}

}  // namespace test_gamedata
