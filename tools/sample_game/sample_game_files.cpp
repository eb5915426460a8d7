/*
 * Builds the sample game's files in memory as pairs of path and bytes. SampleGameFiles gathers the
 * data files first, then the pictures and sounds. Data goes through the test kit's writers, the
 * scrambled files with fixed seeds, while drawn and synthesised content is encoded on the spot or
 * comes complete from the scene helpers. GameDatFile and CommonEventGameFile also serve callers
 * who want just that one file with contents of their own.
 */
#include "tools/sample_game/sample_game_files.h"

#include "tools/sample_game/scenes/sample_effects.h"

#include "game/data/common_events/common_event_file.h"
#include "game/data/database/database_file.h"
#include "game/data/map/tile_set_file.h"
#include "tests/support/gamedata/common_event_writer.h"
#include "tests/support/gamedata/database_writer.h"
#include "tests/support/gamedata/game_dat_writer.h"
#include "tests/support/gamedata/map_file_writer.h"
#include "tests/support/gamedata/tile_set_writer.h"
#include "tools/sample_game/art/png_encoding.h"
#include "tools/sample_game/art/sample_art.h"
#include "tools/sample_game/scenes/sample_cutscene.h"
#include "tools/sample_game/sample_game_data.h"
#include "tools/sample_game/scenes/sample_intro_movie.h"
#include "tools/sample_game/sample_maps.h"
#include "tools/sample_game/sound/sample_midi_tune.h"
#include "tools/sample_game/scenes/sample_party.h"
#include "tools/sample_game/scenes/sample_pictures.h"
#include "tools/sample_game/scenes/sample_sign.h"
#include "tools/sample_game/scenes/sample_windows.h"
#include "tools/sample_game/sound/sound_encoding.h"

namespace sample_game {

namespace {

using test_gamedata::Storage;

// Scrambled as shipped games are; each file with seeds of its own, fixed so
// the bytes repeat.
Storage ScrambledWith(std::uint32_t seed) { return Storage::Scrambled(seed); }

// Splits one database over two files of the same base name: `types` goes into the .dat, scrambled
// with `seed`, and `typeInfos` into the .project, whose writer takes no seed.
void AddDatabase(std::vector<GameFile>& files, const char* baseName, const Database& database,
                 std::uint32_t seed) {
  const std::string base = std::string(kDataFolder) + baseName;
  files.push_back({base + ".dat", test_gamedata::WriteDatabaseDat(database.types, ScrambledWith(seed))});
  files.push_back({base + ".project", test_gamedata::WriteDatabaseProject(database.typeInfos)});
}

std::vector<std::uint8_t> TileSetFile() {
  test_gamedata::TileSetDataRecord record;
  record.format = 3;
  // The order here gives the sets their numbers: the meadow's map asks for 0 and the cellar's for
  // kCellarTileSet, 1, so a further set belongs at the end.
  record.tileSets.push_back(test_gamedata::TileSetRecord{SampleTileSet()});
  record.tileSets.push_back(test_gamedata::TileSetRecord{SampleCellarTileSet()});
  return test_gamedata::WriteTileSetData(record, ScrambledWith(4));
}

std::string InData(const char* path) { return std::string(kDataFolder) + path; }

}  // namespace

GameFile CommonEventGameFile(const CommandList& startExtras) {
  test_gamedata::CommonEventFileRecord record;
  for (const CommonEventRecord& event : SampleCommonEvents(startExtras)) record.events.emplace_back(event);
  return {InData(kCommonEventFileName), test_gamedata::WriteCommonEventData(record, ScrambledWith(5))};
}

GameFile GameDatFile(const GameInfo& info) {
  return {InData("BasicData/Game.dat"),
          test_gamedata::WriteGameDat(test_gamedata::GameDatRecord::FromGameInfo(info), ScrambledWith(1))};
}

std::vector<GameFile> SampleGameFiles() {
  std::vector<GameFile> files;
  files.push_back(GameDatFile(SampleGameInfo()));
  // Seeds 1 to 9 are each used once, 1, 4 and 5 of them inside the builders above, so the next
  // scrambled file can take 10.
  AddDatabase(files, kSystemDatabaseBaseName, SampleSystemDatabase(), 2);
  AddDatabase(files, kUserDatabaseBaseName, SampleUserDatabase(), 3);
  AddDatabase(files, kVariableDatabaseBaseName, SampleVariableDatabase(), 6);
  files.push_back({InData(kTileSetFileName), TileSetFile()});
  // No extras: "Start" runs just the field's pictures before the title is erased.
  files.push_back(CommonEventGameFile({}));
  files.push_back({InData(kFieldMapFile), test_gamedata::MakeMapFile(SampleFieldMap(), ScrambledWith(7))});
  files.push_back({InData(kMeadowMapFile), test_gamedata::MakeMapFile(SampleMeadowMap(), ScrambledWith(8))});
  files.push_back({InData(kCellarMapFile), test_gamedata::MakeMapFile(SampleCellarMap(), ScrambledWith(9))});

  files.push_back({InData(kTileImageFile), EncodePng(DrawTileImage())});
  // The cellar's tile set names its image by this same constant, without the data folder; the
  // folder is added just for the file's path.
  files.push_back({InData(kCellarTileImageFile), EncodePng(DrawCellarTileImage())});
  files.push_back({InData(kHeroSheetFile), EncodePng(DrawHeroSheet())});
  files.push_back({InData(kTitlePictureFile), EncodePng(DrawTitlePicture())});
  files.push_back({InData(kCursorSoundFile), EncodeWave(SynthesiseCursorSound())});
  files.push_back({InData(kDecideSoundFile), EncodeWave(SynthesiseDecideSound())});
  files.push_back(
      {InData(kTitleTuneFile), EncodeOggVorbis(SynthesiseTitleTune(), 0.1f, LoopComments(TitleTuneLoop()))});
  // The scene helpers take the folder and return full paths, as CutsceneFiles does with
  // "Data/Picture/Spark.png"; passing them through InData would double the folder. The loop
  // variable is a non-const reference so that the bytes are moved, not copied.
  for (GameFile& file : SignFiles(kDataFolder)) files.push_back(std::move(file));
  for (GameFile& file : CompanionFiles(kDataFolder)) files.push_back(std::move(file));
  for (GameFile& file : WindowFiles(kDataFolder)) files.push_back(std::move(file));
  for (GameFile& file : EffectFiles(kDataFolder)) files.push_back(std::move(file));
  for (GameFile& file : PictureFiles(kDataFolder)) files.push_back(std::move(file));
  for (GameFile& file : CutsceneFiles(kDataFolder)) files.push_back(std::move(file));
  for (GameFile& file : IntroMovieFiles(kDataFolder)) files.push_back(std::move(file));
  // The composer's result is stored as it stands, with no encoding step like the wave sounds
  // below.
  files.push_back({InData(kFieldTuneFile), ComposeFieldTune()});
  files.push_back({InData(kStepSoundFile), EncodeWave(SynthesiseStepSound())});
  files.push_back({InData(kChestSoundFile), EncodeWave(SynthesiseChestSound())});
  return files;
}

}  // namespace sample_game
