// The checked-in sample game read back by the game's own readers: every
// data file gives the records the generator wrote it from, and its pictures
// and sounds decode at the sizes the data expects.

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/data/common_events/common_event_file.h"
#include "game/data/database/database_file.h"
#include "game/data/files/game_info.h"
#include "game/data/files/game_info_file.h"
#include "game/data/map/map_file.h"
#include "game/data/map/tile_set_file.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/startup_message_box.h"
#include "game/shell/state/text_charset.h"
#include "platform/midi_player/smf_timing.h"
#include "tests/game/support/report_recorder.h"
#include "tests/support/png_pixels.h"
#include "tools/sample_game/art/sample_art.h"
#include "tools/sample_game/sample_game_data.h"
#include "tools/sample_game/sample_maps.h"
#include "tools/sample_game/scenes/sample_party.h"
#include "tools/sample_game/sound/sample_sound.h"

namespace {

using game_test_support::ReportRecorder;

// Loads the sample game's files through the game's loaders and compares the result with the
// records the generator's functions build in memory. The loaders for game information and
// databases fill globals, so the fixture resets them around each test; common events, tile sets
// and maps go into local objects. Most comparisons cover whole records, with some literal values
// beside them. Sounds and pictures are checked by decoding them or by reading their headers. The
// root ends in a slash because paths are simply appended to it.
const std::string kDataRoot = std::string(SAMPLE_GAME_DIR) + "/Data/";

std::string InData(const char* path) { return kDataRoot + path; }

// Compares type by type, with the type number in the trace. ASSERT here leaves only this function,
// so the calling test goes on to its next database. Types listed in typesWithSpares may hold
// kSpareSoundEntries more rows than were written.
void ExpectSameDatabase(const Database& actual, const Database& expected,
                        const std::vector<std::int32_t>& typesWithSpares = {}) {
  // Both sizes are settled before the loop, which indexes the two lists with one counter.
  ASSERT_EQ(actual.types.size(), expected.types.size());
  ASSERT_EQ(actual.typeInfos.size(), expected.typeInfos.size());
  for (std::size_t t = 0; t < expected.types.size(); ++t) {
    SCOPED_TRACE("type " + std::to_string(t));
    const DatabaseType& read = actual.types[t];
    const DatabaseType& written = expected.types[t];
    EXPECT_EQ(read.itemCodes, written.itemCodes);
    EXPECT_EQ(read.nameMode, written.nameMode);
    const bool spares = std::find(typesWithSpares.begin(), typesWithSpares.end(),
                                  static_cast<std::int32_t>(t)) != typesWithSpares.end();
    // Spare rows follow the written ones, so the loop below compares only the leading rows.
    ASSERT_EQ(read.data.size(), written.data.size() + (spares ? kSpareSoundEntries : 0));
    for (std::size_t d = 0; d < written.data.size(); ++d) {
      EXPECT_EQ(read.data[d].numbers, written.data[d].numbers) << "data " << d;
      EXPECT_EQ(read.data[d].strings, written.data[d].strings) << "data " << d;
    }
    const DatabaseTypeInfo& readInfo = actual.typeInfos[t];
    const DatabaseTypeInfo& writtenInfo = expected.typeInfos[t];
    EXPECT_EQ(readInfo.typeName, writtenInfo.typeName);
    EXPECT_EQ(readInfo.itemNames, writtenInfo.itemNames);
    // Loading may leave more names than were written, so only the leading ones are compared. The
    // smaller size keeps the range inside the list; if names are missing, the shorter copy fails
    // the comparison.
    EXPECT_EQ(std::vector<std::string>(readInfo.dataNames.begin(),
                                       readInfo.dataNames.begin() +
                                           std::min(readInfo.dataNames.size(), writtenInfo.dataNames.size())),
              writtenInfo.dataNames);
    EXPECT_EQ(readInfo.itemDefaults, writtenInfo.itemDefaults);
  }
}

class SampleGameReadingTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  // The loaders write to globals shared by the whole test program, so each database is put back to
  // an empty one of its kind for the tests that follow.
  void TearDown() override {
    Reset();
    g_SystemDatabase = Database(DatabaseKind::System);
    g_UserDatabase = Database(DatabaseKind::User);
    g_VariableDatabase = Database(DatabaseKind::Variable);
  }
  static void Reset() {
    g_GameInfo = GameInfo();
    g_TextCharset = 1;
    ClearShownStartupMessages();
  }

  // Errors can surface in two places, the startup message boxes and the recorder's reports; a good
  // load leaves both empty.
  void ExpectNothingReported() {
    EXPECT_TRUE(ShownStartupMessages().empty());
    EXPECT_TRUE(recorder.reports().empty());
  }

  // A member, so each test starts with a recorder of its own.
  ReportRecorder recorder;
};

TEST_F(SampleGameReadingTest, GameDatGivesTheGameInformation) {
  ASSERT_TRUE(LoadGameInfo(InData("BasicData/Game.dat"), true));
  EXPECT_EQ(g_GameInfo, sample_game::SampleGameInfo());
  // These literals do not come from the generator. If its data changed and the file were written
  // anew, the comparison above would still pass but these would not.
  EXPECT_EQ(g_GameInfo.text(kGameTextTitle), "Lantern Hill");
  // A 640 x 480 screen of 32-pixel tiles at 60 frames a second.
  EXPECT_EQ(g_GameInfo.value(kGameValueScreenWidth), 640);
  EXPECT_EQ(g_GameInfo.value(kGameValueScreenHeight), 480);
  EXPECT_EQ(g_GameInfo.setting(kGameSettingTileSize), 32);
  EXPECT_EQ(g_GameInfo.setting(kGameSettingFrameRate), 60);
  ExpectNothingReported();
}

TEST_F(SampleGameReadingTest, TheThreeDatabasesReadBack) {
  // One call fills all three global databases. No result is checked here, so a failed load shows
  // up in the comparisons or in the reports.
  LoadDatabases(kDataRoot, false);
  // The system database's sound lists get their spare entries on loading.
  ExpectSameDatabase(g_SystemDatabase, sample_game::SampleSystemDatabase(), {1, 2, 3});
  ExpectSameDatabase(g_UserDatabase, sample_game::SampleUserDatabase());
  ExpectSameDatabase(g_VariableDatabase, sample_game::SampleVariableDatabase());
  // What the title entry and the map scene look up.
  EXPECT_EQ(g_SystemDatabase.DbGetString(0, 0, 0), sample_game::kFieldMapFile);
  // Row 0 of system type 7 holds the starting map, x and y in its first three items.
  EXPECT_EQ(g_SystemDatabase.DbGetInt(7, 0, 0), sample_game::kStartMap);
  EXPECT_EQ(g_SystemDatabase.DbGetInt(7, 0, 1), sample_game::kStartX);
  EXPECT_EQ(g_SystemDatabase.DbGetInt(7, 0, 2), sample_game::kStartY);
  // A map's number is its row in system type 0, where string 0 names its file.
  EXPECT_EQ(g_SystemDatabase.DbGetString(0, sample_game::kMeadowMap, 0), sample_game::kMeadowMapFile);
  EXPECT_EQ(g_SystemDatabase.DbGetString(0, sample_game::kCellarMap, 0), sample_game::kCellarMapFile);
  EXPECT_EQ(g_SystemDatabase.DbGetString(1, 0, 0), sample_game::kTitleTuneFile);
  // Covers system types 14 to 23, each of which needs at least one row.
  for (std::int32_t set = 0; set < 10; ++set) EXPECT_GE(g_SystemDatabase.DbGetDataCount(14 + set), 1) << set;
  ExpectNothingReported();
}

TEST_F(SampleGameReadingTest, TheTitleScreenCommonEventsReadBack) {
  CommonEventList list = ConstructCommonEventList();
  ASSERT_TRUE(LoadCommonEvents(list, kDataRoot));
  const CommonEventList expected = sample_game::SampleCommonEvents();
  // Stops the test on a wrong count, since the loop indexes both lists.
  ASSERT_EQ(list.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(list[i], expected[i]) << "common event " << i;
  EXPECT_EQ(list[0].TriggerKind(), kTriggerAutoStart);
  ExpectNothingReported();
}

TEST_F(SampleGameReadingTest, TheTileSetAndTheFieldReadBack) {
  TileSetList tileSets;
  ASSERT_TRUE(LoadTileSets(tileSets, InData(kTileSetFileName)));
  // The maps refer to tile sets by index, so the count and the order both matter.
  ASSERT_EQ(tileSets.size(), 2u);
  const TileSet expected = sample_game::SampleTileSet();
  EXPECT_EQ(tileSets[0].name, expected.name);
  EXPECT_EQ(tileSets[0].imageNames, expected.imageNames);
  EXPECT_EQ(tileSets[0].tileTags, expected.tileTags);
  EXPECT_EQ(tileSets[0].tileSettings, expected.tileSettings);

  const TileSet cellar = sample_game::SampleCellarTileSet();
  EXPECT_EQ(tileSets[1].imageNames, cellar.imageNames);
  EXPECT_EQ(tileSets[1].tileSettings, cellar.tileSettings);

  MapData map;
  ASSERT_TRUE(LoadMapFile(map, kDataRoot, sample_game::kFieldMapFile));
  EXPECT_EQ(map, sample_game::SampleFieldMap());
  // The index must fall inside the list just loaded, or the map would have no tiles.
  EXPECT_LT(map.header.tileSet, static_cast<std::int32_t>(tileSets.size()));
  // The same map object is loaded three times, so equality also shows that nothing of the earlier
  // map stays behind.
  ASSERT_TRUE(LoadMapFile(map, kDataRoot, sample_game::kMeadowMapFile));
  EXPECT_EQ(map, sample_game::SampleMeadowMap());
  ASSERT_TRUE(LoadMapFile(map, kDataRoot, sample_game::kCellarMapFile));
  EXPECT_EQ(map, sample_game::SampleCellarMap());
  EXPECT_EQ(map.header.tileSet, sample_game::kCellarTileSet);
  ExpectNothingReported();
}

// The pictures decode through libpng at the sizes the player cuts them by:
// the base tile image eight tiles wide, the hero's and the companions'
// sheets three patterns by four directions, the title picture the whole screen.
TEST_F(SampleGameReadingTest, ThePicturesHaveTheSizesTheDataNeeds) {
  struct Case {
    const char* file;
    int width;
    int height;
  };
  // Sizes are given in tiles: with 32-pixel tiles, a sheet of three by four is 96 by 128 pixels.
  constexpr int kTile = sample_game::kTileSize;
  for (const Case& picture :
       {Case{sample_game::kTileImageFile, sample_game::kTileSheetColumns * kTile,
             sample_game::kTileSheetRows * kTile},
        Case{sample_game::kHeroSheetFile, 3 * kTile, 4 * kTile},
        Case{sample_game::kFirstCompanionSheetFile, 3 * kTile, 4 * kTile},
        Case{sample_game::kSecondCompanionSheetFile, 3 * kTile, 4 * kTile},
        Case{sample_game::kTitlePictureFile, 640, 480},
        Case{sample_game::kCellarTileImageFile, sample_game::kTileSheetColumns * kTile, kTile}}) {
    SCOPED_TRACE(picture.file);
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(test_support::ReadPngPixels(InData(picture.file), &width, &height, &pixels));
    EXPECT_EQ(width, picture.width);
    EXPECT_EQ(height, picture.height);
    // Not one flat colour: something was drawn.
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), pixels[0]),
              static_cast<std::ptrdiff_t>(pixels.size()));
  }
}

// A file that cannot be opened gives an empty vector, so callers have to check the size or the
// decoded result. Binary mode keeps the bytes unchanged.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads a little-endian number: bytes 44 AC 00 00 give 0xAC44, or 44100. The top byte is cast
// before the shift so that it does not run into the sign bit of an int. Four bytes must exist from
// the given offset; nothing is checked here.
std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

TEST_F(SampleGameReadingTest, TheSoundsDecodeToWhatWasSynthesised) {
  for (const char* file : {sample_game::kCursorSoundFile, sample_game::kDecideSoundFile,
                           sample_game::kChestSoundFile, sample_game::kStepSoundFile}) {
    SCOPED_TRACE(file);
    const std::vector<std::uint8_t> wave = FileBytes(InData(file));
    // A plain PCM header takes 44 bytes: 12 for RIFF, 24 for the format chunk and 8 for the data
    // chunk's head. This check also keeps the reads below in range.
    ASSERT_GE(wave.size(), 44u);
    EXPECT_EQ(std::string(wave.begin(), wave.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes.
    EXPECT_EQ(U32At(wave, 4), wave.size() - 8);
    EXPECT_EQ(U32At(wave, 24), static_cast<std::uint32_t>(sample_game::kSampleRate));
    // The data size at offset 40 must cover the rest of the file, so no further chunk may follow
    // the samples.
    EXPECT_EQ(U32At(wave, 40), wave.size() - 44);
  }

  // The tune carries its loop in the comments, which the game reads from
  // the first 1000 bytes of the file.
  const struct {
    const char* file;
    // Synthesised again here, to give the length the encoded file must decode to.
    sample_game::Samples samples;
    sample_game::LoopRange loop;
  } tunes[] = {
      {sample_game::kTitleTuneFile, sample_game::SynthesiseTitleTune(), sample_game::TitleTuneLoop()},
  };
  for (const auto& t : tunes) {
    SCOPED_TRACE(t.file);
    OggVorbis_File tune;
    ASSERT_EQ(ov_fopen(InData(t.file).c_str(), &tune), 0);
    EXPECT_EQ(ov_info(&tune, -1)->rate, sample_game::kSampleRate);
    EXPECT_EQ(ov_info(&tune, -1)->channels, 1);
    // The total counts samples per channel; with one channel it equals the size of the sample
    // list.
    EXPECT_EQ(ov_pcm_total(&tune, -1), static_cast<ogg_int64_t>(t.samples.size()));
    const vorbis_comment* comments = ov_comment(&tune, -1);
    ASSERT_NE(comments, nullptr);
    std::vector<std::string> tags(comments->user_comments, comments->user_comments + comments->comments);
    // The whole list is compared, so an additional tag or another order fails too.
    EXPECT_EQ(tags, (std::vector<std::string>{"LOOPSTART=" + std::to_string(t.loop.start),
                                              "LOOPLENGTH=" + std::to_string(t.loop.length)}));
    // The loop runs to the very end of the tune, with no tail after it.
    EXPECT_EQ(t.loop.start + t.loop.length, static_cast<std::int64_t>(t.samples.size()));
    // Closes the file and frees the comments; the tags were copied into strings before this.
    ov_clear(&tune);
    const std::vector<std::uint8_t> bytes = FileBytes(InData(t.file));
    // The smaller size keeps the range valid for a file under 1000 bytes.
    const std::string head(bytes.begin(), bytes.begin() + std::min<std::size_t>(1000, bytes.size()));
    // LOOPLENGTH is the second tag, so finding it here means LOOPSTART lies within the head as
    // well.
    EXPECT_NE(head.find("LOOPLENGTH="), std::string::npos);
  }
}

// The field's music is BGM 1, a MIDI file of eight bars at 120 beats a
// minute that the MIDI player takes.
TEST_F(SampleGameReadingTest, TheFieldTuneIsAMidiFileOfEightBars) {
  // The music is looked up as the game does it: the field's row in type 0 gives a number, and that
  // number is the row in type 1 that names the file.
  LoadDatabases(kDataRoot, false);
  EXPECT_EQ(g_SystemDatabase.DbGetInt(0, 0, 1), 1);
  EXPECT_EQ(g_SystemDatabase.DbGetString(1, 1, 0), sample_game::kFieldTuneFile);
  const std::vector<std::uint8_t> file = FileBytes(InData(sample_game::kFieldTuneFile));
  const std::optional<midi_player::SmfTiming> timing = midi_player::SmfTiming::Read(file.data(), file.size());
  ASSERT_TRUE(timing.has_value());
  EXPECT_EQ(timing->trackCount(), 4);
  // A beat at this tempo lasts 500 ms, so eight bars of four beats make 32 beats, or 16000 ms.
  EXPECT_DOUBLE_EQ(timing->TicksToMs(timing->lengthTicks()), 16000.0);
  ExpectNothingReported();
}

}  // namespace
