/*
 * Tile set files in formats 1, 2 and 3 are built in memory, written to a temporary folder and
 * loaded, to check what is kept, converted or refused. SampleFile makes the records,
 * WriteTileSetData turns them into file bytes, and the fixture's Load stores and reads them into
 * tileSets. Results show in three places: the returned bool, the list, and the startup messages
 * recorded meanwhile. Those messages and g_TileSetFormat outlive a single load, so the fixture
 * resets them around each test.
 */
#include "game/data/map/tile_set_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/files/data_file_header.h"
#include "game/shell/errors/startup_message_box.h"
#include "tests/game/support/report_recorder.h"
#include "tests/support/byte_builder.h"
#include "tests/support/gamedata/data_file_writer.h"
#include "tests/support/gamedata/tile_set_writer.h"

namespace {

using game_test_support::ReportRecorder;
using test_gamedata::Storage;
using test_gamedata::TileSetDataRecord;
using test_gamedata::TileSetRecord;
using test_gamedata::WriteTileSetData;

using Bytes = std::vector<std::uint8_t>;

// The first text goes with a load that returns false, the second with a wrong record marker, after
// which loading goes on. Comparing the text tells the two apart.
constexpr char kLoadFailure[] = "タイルセットデータの読み込みに失敗しました";
constexpr char kRecordDamaged[] = "タイルセットのロードに失敗しました、ファイル破損の可能性があります";

// A tile set as `format` stores it: 16 image names in format 3, 8 in the
// older ones; `tiles` tags and words after the auto-tile slots.
TileSet SampleTileSet(std::int32_t format, const std::string& name, std::size_t tiles) {
  TileSet tileSet;
  tileSet.name = name;
  const std::size_t images = format == 3 ? kTileSetImageCount : 8;
  for (std::size_t i = 0; i < images; ++i) tileSet.imageNames[i] = name + "_" + std::to_string(i) + ".png";
  const std::size_t slots = format == 3 ? 16 : 8;
  // Tags and settings get one entry per auto-tile slot and tile: 40 tiles make 56 entries in
  // format 3 and 48 in the older ones. Format 1 stores a setting in one byte, so its values are
  // kept below 256; entry 29 is 261 % 256 = 5.
  for (std::size_t i = 0; i < slots + tiles; ++i) {
    tileSet.tileTags.push_back(static_cast<std::uint8_t>(i * 7));
    tileSet.tileSettings.push_back(format == 1 ? static_cast<std::int32_t>(i * 9 % 256)
                                               : static_cast<std::int32_t>(i * 0x1011));
  }
  return tileSet;
}

TileSetDataRecord SampleFile(std::int32_t format) {
  TileSetDataRecord record;
  record.format = format;
  record.tileSets = {{SampleTileSet(format, "基本", 40)}, {SampleTileSet(format, "Cave", 3)}};
  return record;
}

// The words of an older format as format 3 holds them.
std::vector<std::int32_t> Upgraded(std::vector<std::int32_t> words) {
  // Eight empty slots go in behind the eight stored ones, so the list must already hold at least
  // eight words. A word with 0x10 or 0x100 then gains 0x200: 0x10 becomes 0x210 and 0x100 becomes
  // 0x300, while the new zeros stay zero.
  words.insert(words.begin() + 8, 8, 0);
  for (std::int32_t& word : words) {
    if ((word & 0x110) != 0) word |= 0x200;
  }
  return words;
}

class TileSetFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearShownStartupMessages(); }
  void TearDown() override {
    ClearShownStartupMessages();
    // Loading an older file leaves its format number in this global, which would otherwise carry
    // over into the next test.
    g_TileSetFormat = 3;
  }

  // Overwrites the same file on each call and loads into the same list, so a test that loads twice
  // also sees what the second load does to the first one's tile sets.
  bool Load(const Bytes& file) {
    recorder.dir().WriteFile("Data/BasicData/TileSetData.dat", file);
    return LoadTileSets(tileSets, recorder.dir() / "Data/BasicData/TileSetData.dat");
  }

  ReportRecorder recorder;
  TileSetList tileSets;
};

TEST_F(TileSetFileTest, AFormatThreeFileKeepsEverythingAsStored) {
  for (Storage storage : {Storage::Plain(), Storage::Scrambled(8)}) {
    // The sample's word 1 is 0x1011, which has 0x10 but not 0x200. Reading it back unchanged shows
    // that the older formats' conversion is not applied to format 3.
    const TileSetDataRecord record = SampleFile(3);
    ASSERT_TRUE(Load(WriteTileSetData(record, storage)));
    EXPECT_EQ(g_TileSetFormat, 3);
    ASSERT_EQ(CountTileSets(tileSets), 2);
    for (std::size_t i = 0; i < tileSets.size(); ++i) {
      const TileSet& expected = record.tileSets[i].tileSet;
      EXPECT_EQ(tileSets[i].name, expected.name);
      EXPECT_EQ(tileSets[i].imageNames, expected.imageNames);
      EXPECT_EQ(tileSets[i].tileTags, expected.tileTags);
      EXPECT_EQ(tileSets[i].tileSettings, expected.tileSettings);  // bit 0x200 not added
    }
  }
  EXPECT_TRUE(ShownStartupMessages().empty());
}

TEST_F(TileSetFileTest, OlderFormatsGainEightAutoTileSlotsAndThePassageBit) {
  for (std::int32_t format : {1, 2}) {
    SCOPED_TRACE(format);
    const TileSetDataRecord record = SampleFile(format);
    ASSERT_TRUE(Load(WriteTileSetData(record, Storage::Scrambled())));
    EXPECT_EQ(g_TileSetFormat, format);
    ASSERT_EQ(tileSets.size(), 2u);
    for (std::size_t i = 0; i < tileSets.size(); ++i) {
      const TileSet& stored = record.tileSets[i].tileSet;
      EXPECT_EQ(tileSets[i].name, stored.name);
      EXPECT_EQ(tileSets[i].imageNames[7], stored.imageNames[7]);
      EXPECT_EQ(tileSets[i].imageNames[8], "");
      EXPECT_EQ(tileSets[i].imageNames[15], "");
      std::vector<std::uint8_t> tags = stored.tileTags;
      tags.insert(tags.begin() + 8, 8, 0);
      EXPECT_EQ(tileSets[i].tileTags, tags);
      EXPECT_EQ(tileSets[i].tileSettings, Upgraded(stored.tileSettings));
    }
  }
}

TEST_F(TileSetFileTest, FortySettingBytesOfFormatOneBecomeFortyEightWords) {
  TileSetDataRecord record;
  record.format = 1;
  TileSet tileSet;
  tileSet.tileTags.assign(40, 1);
  // Entry 20 is the one to follow: it is stored as 0x10, moves up by the eight inserted slots to
  // index 28, and gains 0x200 to become 0x210.
  for (std::int32_t i = 0; i < 40; ++i) tileSet.tileSettings.push_back(i == 20 ? 0x10 : i);
  record.tileSets = {{tileSet}};
  ASSERT_TRUE(Load(WriteTileSetData(record, Storage::Plain())));

  const std::vector<std::int32_t>& words = tileSets[0].tileSettings;
  ASSERT_EQ(words.size(), 48u);
  EXPECT_EQ(std::vector<std::int32_t>(words.begin(), words.begin() + 8),
            (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(std::vector<std::int32_t>(words.begin() + 8, words.begin() + 16),
            std::vector<std::int32_t>(8, 0));
  EXPECT_EQ(words[16], 8);
  EXPECT_EQ(words[28], 0x210);  // stored 20th
  EXPECT_EQ(words[47], 39);
  EXPECT_EQ(tileSets[0].tileTags.size(), 48u);
}

TEST_F(TileSetFileTest, RecordsOfOlderFormatsWithFewerThanEightEntriesArePadded) {
  TileSetDataRecord record;
  record.format = 2;
  TileSet tileSet;
  // Short lists are first filled with zeros to eight entries and then get the eight new slots, so
  // two tags and one word both end up as 16 entries. The passage bit is still added: 0x100 becomes
  // 0x300.
  tileSet.tileTags = {5, 6};
  tileSet.tileSettings = {0x100};
  record.tileSets = {{tileSet}};
  ASSERT_TRUE(Load(WriteTileSetData(record, Storage::Plain())));
  std::vector<std::uint8_t> tags(16, 0);
  tags[0] = 5;
  tags[1] = 6;
  EXPECT_EQ(tileSets[0].tileTags, tags);
  std::vector<std::int32_t> words(16, 0);
  words[0] = 0x300;
  EXPECT_EQ(tileSets[0].tileSettings, words);
}

TEST_F(TileSetFileTest, AWrongClosingByteIsShownAfterTheTileSetsWereRead) {
  TileSetDataRecord record = SampleFile(3);
  record.closingByte = 0xD1;
  // The closing byte comes after the records, so the list is already filled when the load fails. A
  // false result therefore does not mean an empty list.
  EXPECT_FALSE(Load(WriteTileSetData(record, Storage::Plain())));
  EXPECT_EQ(tileSets.size(), 2u);
  EXPECT_EQ(tileSets[1].name, "Cave");
  ASSERT_EQ(ShownStartupMessages().size(), 1u);
  EXPECT_EQ(ShownStartupMessages()[0].text, kLoadFailure);
  EXPECT_EQ(ShownStartupMessages()[0].caption, "ファイル読み込みエラー");
  EXPECT_EQ(ShownStartupMessages()[0].buttons, StartupMessageButtons::kOkCancel);
}

TEST_F(TileSetFileTest, AWrongMarkerIsShownOnceAndTheRecordStillRead) {
  TileSetDataRecord record = SampleFile(3);
  record.tileSets[0].marker = 0xFE;
  // A wrong marker alone does not fail the load: the result is true, and the second record is
  // still found at its place.
  EXPECT_TRUE(Load(WriteTileSetData(record, Storage::Plain())));
  ASSERT_EQ(ShownStartupMessages().size(), 1u);
  EXPECT_EQ(ShownStartupMessages()[0].text, kRecordDamaged);
  EXPECT_EQ(ShownStartupMessages()[0].caption, "");
  EXPECT_EQ(tileSets[0].tileSettings, record.tileSets[0].tileSet.tileSettings);
  EXPECT_EQ(tileSets[1].name, "Cave");
}

TEST_F(TileSetFileTest, MissingFilesAndUnknownVersionsGiveFalseWithoutAMessage) {
  // This has to come before the first Load, which creates the file.
  EXPECT_FALSE(LoadTileSets(tileSets, recorder.dir() / "Data/BasicData/TileSetData.dat"));
  for (std::int32_t format : {0, 4}) {
    TileSetDataRecord record = SampleFile(3);
    record.format = format;
    EXPECT_FALSE(Load(WriteTileSetData(record, Storage::Plain())));
  }
  EXPECT_TRUE(tileSets.empty());
  EXPECT_TRUE(ShownStartupMessages().empty());
}

TEST_F(TileSetFileTest, EveryShortenedFileIsShownAsDamagedWithoutReadingOutsideIt) {
  for (std::int32_t format : {1, 2, 3}) {
    for (Storage storage : {Storage::Plain(), Storage::Scrambled()}) {
      const Bytes file = WriteTileSetData(SampleFile(format), storage);
      for (std::size_t size = 0; size < file.size(); ++size) {
        SCOPED_TRACE(testing::Message() << "format " << format << ", " << size << " bytes");
        // Messages add up over loads, so without this the count of one below would hold for the
        // first size only.
        ClearShownStartupMessages();
        EXPECT_FALSE(Load(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size))));
        ASSERT_EQ(ShownStartupMessages().size(), 1u);
        EXPECT_EQ(ShownStartupMessages()[0].text, kLoadFailure);
      }
    }
  }
  // A file that is merely too short stays under its own name; it is not renamed to ".broken" as a
  // scrambled file with a changed byte is.
  EXPECT_TRUE(recorder.dir().Exists("Data/BasicData/TileSetData.dat"));
}

TEST_F(TileSetFileTest, CountsThatCannotFitAreRefused) {
  const Bytes huge = test_gamedata::MakeDataFile(
      test_support::ByteBuilder().U8(0xD1).I32(0x7FFFFFFF).U8(0xCF).bytes(), kDataFileKind, Storage::Plain());
  EXPECT_FALSE(Load(huge));
  EXPECT_TRUE(tileSets.empty());
  TileSetDataRecord record = SampleFile(2);
  Bytes file = WriteTileSetData(record, Storage::Plain());
  // The tag count of the first record: behind the header, version, count,
  // the name and 8 image names, and the marker.
  const TileSet& first = record.tileSets[0].tileSet;
  std::size_t at = 10 + 1 + 4 + (4 + first.name.size() + 1);
  for (std::size_t i = 0; i < 8; ++i) at += 4 + first.imageNames[i].size() + 1;
  at += 1;
  // Counts are stored low byte first, so this sets the top byte: the 48 tags, 0x00000030, become
  // 0x80000030, a negative number.
  file[at + 3] = 0x80;  // negative
  EXPECT_FALSE(Load(file));
}

using TileSetFileDeathTest = TileSetFileTest;

TEST_F(TileSetFileDeathTest, AChangedByteInAScrambledFileSetsItAsideAndEndsTheProgram) {
  Bytes file = WriteTileSetData(SampleFile(3), Storage::Scrambled());
  file[20] ^= 0x04;  // inside the first name
  // EXPECT_EXIT runs Load in a child process, so the test itself survives the exit. The child's
  // changes to members are lost, but the renamed file stays on disk and can be checked afterwards.
  EXPECT_EXIT(Load(file), testing::ExitedWithCode(1), "");
  EXPECT_TRUE(recorder.dir().Exists("Data/BasicData/TileSetData.dat.broken"));
}

}  // namespace
