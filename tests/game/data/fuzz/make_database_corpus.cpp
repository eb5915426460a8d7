// Writes the seed corpora of database_file_fuzz and tile_set_fuzz:
//   make_database_corpus tests/game/data/fuzz/corpus
// fills its database_file and tile_set folders. The files are checked in;
// run this again when a format changes.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/map/tile_set.h"
#include "tests/support/fuzz/corpus_file.h"
#include "tests/support/gamedata/database_writer.h"
#include "tests/support/gamedata/tile_set_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using test_gamedata::Storage;

// The fuzz targets put their own plain header in front.
Bytes WithoutHeader(const Bytes& file) { return Bytes(file.begin() + 10, file.end()); }

// The first byte picks the reader of database_file_fuzz.
Bytes ForReader(std::uint8_t reader, const Bytes& input) {
  // The braces matter: they make one element holding `reader`, while parentheses would make that
  // many zero bytes.
  Bytes bytes{reader};
  bytes.insert(bytes.end(), input.begin(), input.end());
  return bytes;
}

// The values of each record must fit the item codes of its type: type 0 has two number items
// (1000, 1001) and one text item (2000), so its records hold two numbers and one string.
Database SmallDatabase() {
  Database db(DatabaseKind::Variable);
  db.types.resize(3);
  db.types[0].itemCodes = {1000, 2000, 1001};
  // A whole control code: 0x01, then a length byte that counts itself and the two bytes after it,
  // 1 + 3 = 4 bytes.
  db.types[0].data = {{{1, 2}, {"a"}}, {{3, 4}, {"\x01\x03\x02\x0E"}}};
  db.types[1].formatMarker = -1;
  db.types[1].itemCodes = {2000};
  db.types[1].data = {{{}, {"b"}}};
  db.types[2].formatMarker = -3;
  db.types[2].nameMode = 20001;
  db.types[2].itemCodes = {};
  // Two records in a type without items, so both are empty.
  db.types[2].data.resize(2);
  db.typeInfos.resize(3);
  db.typeInfos[0].typeName = "T";
  db.typeInfos[0].itemNames = {"n", "s", "m"};
  db.typeInfos[0].dataNames = {"d0", "d1"};
  db.typeInfos[0].itemSettingBytes[0] = 1;
  db.typeInfos[0].itemTexts = {"x", "", ""};
  // This list and the three below run parallel to itemNames, one entry for each of the three
  // items. Only item 0 has a choice, "c" with value 5.
  db.typeInfos[0].itemChoiceTexts = {{"c"}, {}, {}};
  db.typeInfos[0].itemChoiceValues = {{5}, {}, {}};
  db.typeInfos[0].itemDefaults = {7, 0, 9};
  return db;
}

// `images` must not exceed the size of imageNames, which is indexed and not grown.
TileSet SmallTileSet(std::size_t images, std::size_t tiles) {
  TileSet tileSet;
  tileSet.name = "ts";
  for (std::size_t i = 0; i < images; ++i) tileSet.imageNames[i] = "i" + std::to_string(i);
  for (std::size_t i = 0; i < tiles; ++i) {
    tileSet.tileTags.push_back(static_cast<std::uint8_t>(i));
    // Tile 15 gets 0xFF and tile 17 gets 0x121, so only the 18 tiles of format 3 reach settings
    // beyond one byte.
    tileSet.tileSettings.push_back(static_cast<std::int32_t>(i * 0x11));
  }
  return tileSet;
}

Bytes TileSetBody(std::int32_t format) {
  test_gamedata::TileSetDataRecord record;
  record.format = format;
  // Format 3 gets 16 images and 18 tiles, the other formats 8 and 10.
  record.tileSets = {{SmallTileSet(format == 3 ? 16 : 8, format == 3 ? 18 : 10)}};
  return WithoutHeader(test_gamedata::WriteTileSetData(record, Storage::Plain()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_database_corpus CORPUS_FOLDER\n");
    return 2;
  }
  const std::string databases = std::string(argv[1]) + "/database_file/";
  const std::string tileSets = std::string(argv[1]) + "/tile_set/";
  const Database db = SmallDatabase();
  Database oldest = db;
  oldest.types[0].formatMarker = 0;
  // Row 1 has a quoted text with doubled quotes, a comma and a line break, then a control code
  // whose last two bytes are a comma and a quote. Row 2 has a number with a space before and a
  // letter after it. Row 3 lacks its third item and a closing line break.
  const std::string csv =
      "\"n\",\"s\",\"m\",\r\n1,\"a \"\"q\"\", b\r\nc\",\"\x01\x03,\"\",\r\n -2x,u,,\r\n3,\"last\"";

  // The numbers given to ForReader are positions in FuzzedReader, so reordering that enum would
  // send these files to other readers. Only the .dat and tile set files lose a header, and tile
  // set files take no reader byte.
  const bool written =
      test_support::WriteCorpusFile(
          databases + "dat_c1.bin",
          ForReader(0, WithoutHeader(test_gamedata::WriteDatabaseDat(db.types, Storage::Plain())))) &&
      test_support::WriteCorpusFile(databases + "dat_c0_oldest.bin",
                                    ForReader(0, WithoutHeader(test_gamedata::WriteDatabaseDat(
                                                     oldest.types, Storage::Plain(), 0xC0)))) &&
      test_support::WriteCorpusFile(databases + "project_c0.bin",
                                    ForReader(1, test_gamedata::WriteDatabaseProject(db.typeInfos, 0xC0))) &&
      test_support::WriteCorpusFile(databases + "project_c1.bin",
                                    ForReader(2, test_gamedata::WriteDatabaseProject(db.typeInfos, 0xC1))) &&
      test_support::WriteCorpusFile(databases + "save_block.bin",
                                    ForReader(3, test_gamedata::WriteVariableDatabaseBlock(db.types))) &&
      test_support::WriteCorpusFile(databases + "csv.bin", ForReader(4, Bytes(csv.begin(), csv.end()))) &&
      test_support::WriteCorpusFile(tileSets + "format1.bin", TileSetBody(1)) &&
      test_support::WriteCorpusFile(tileSets + "format2.bin", TileSetBody(2)) &&
      test_support::WriteCorpusFile(tileSets + "format3.bin", TileSetBody(3));
  return written ? 0 : 1;
}
