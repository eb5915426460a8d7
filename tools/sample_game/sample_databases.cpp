// The sample game's three databases. The system database has the types the
// player reads by number: maps, the three sound lists, names of string
// variables, system strings and system variables, stored positions,
// character graphics, shadows, window images, transitions, text colours,
// panoramas, the names (and so the sizes) of the ten variable sets, and the
// two lists of the outside game platform, left empty.

#include "tools/sample_game/database_table.h"
#include "tools/sample_game/scenes/sample_effects.h"
#include "tools/sample_game/sample_game_data.h"
#include "tools/sample_game/sample_maps.h"
#include "tools/sample_game/scenes/sample_windows.h"

namespace sample_game {

namespace {

void AppendSoundList(Database& database, const char* typeName, std::vector<std::vector<DatabaseCell>> rows,
                     std::vector<std::string> names) {
  DatabaseTable table(typeName, {Text("File"), Number("Volume"), Number("Tempo"), Number("Loop start")});
  for (std::size_t i = 0; i < rows.size(); ++i) table.Row(names[i], rows[i]);
  table.AppendTo(database);
}

void AppendNameList(Database& database, const char* typeName, const std::vector<std::string>& names) {
  DatabaseTable table(typeName, {Number("Unused")});
  for (const std::string& name : names) table.Row(name, {0});
  table.AppendTo(database);
}

void AppendFileList(Database& database, const char* typeName, const char* dataName) {
  DatabaseTable(typeName, {Text("File")}).Row(dataName, {std::string()}).AppendTo(database);
}

}  // namespace

Database SampleSystemDatabase() {
  Database database(DatabaseKind::System);
  DatabaseTable("Maps", {Text("File"), Number("BGM"), Number("BGS"), Number("Loop"), Number("Panorama"),
                         Text("BGM file"), Text("BGS file"), Text("Panorama text")})
      // The field and the meadow play the MIDI tune (BGM 1); -2 leaves the
      // music (or the BGS) as it is.
      .Row("Field", {std::string(kFieldMapFile), 1, -2, 0, -1, std::string(), std::string(), std::string()})
      .Row("Meadow", {std::string(kMeadowMapFile), 1, -2, 0, -1, std::string(), std::string(), std::string()})
      // The sky shows through the cellar's grate.
      .Row("Cellar", {std::string(kCellarMapFile), -2, -2, 0, kSkyPanorama, std::string(), std::string(),
                      std::string()})
      .AppendTo(database);
  AppendSoundList(database, "BGM",
                  {{std::string(kTitleTuneFile), 100, 100, 0}, {std::string(kFieldTuneFile), 100, 100, 0}},
                  {"Title", "Field"});
  AppendSoundList(database, "BGS", {{std::string(), 100, 100, 0}}, {"None"});
  AppendSoundList(database, "SE",
                  {{std::string(kCursorSoundFile), 100, 100, 0},
                   {std::string(kDecideSoundFile), 100, 100, 0},
                   {std::string(kChestSoundFile), 100, 100, 0}},
                  {"Cursor", "Decide", "Chest"});
  AppendNameList(database, "String variable names", {"Hero name", "", "", "", ""});
  AppendNameList(database, "System string names", {"", "", "", ""});
  AppendNameList(database, "System variable names", {"", "", "", ""});
  DatabaseTable("Positions", {Number("Map"), Number("X"), Number("Y")})
      .Row("Start", {kStartMap, kStartX, kStartY})
      .AppendTo(database);
  DatabaseTable("Character graphics", {Text("File")})
      .Row("Hero", {std::string(kHeroSheetFile)})
      .AppendTo(database);
  AppendFileList(database, "Shadows", "None");
  DatabaseTable("Window images", {Text("File"), Number("Cells")})
      .Row("Message cursor", {std::string(kMessageCursorFile), 2})
      .Row("Choice frame", {std::string(kChoiceFrameFile), 1})
      .Row("Choice cursor", {std::string(kChoiceCursorFile), 1})
      .AppendTo(database);
  DatabaseTable("Transitions", {Text("File")})
      .Row("None", {std::string()})
      .Row("Dissolve", {std::string(kDissolveRuleFile)})
      .AppendTo(database);
  DatabaseTable colours("Text colours", {Number("Red"), Number("Green"), Number("Blue")});
  const std::int32_t rgb[13][3] = {{255, 255, 255}, {255, 96, 96},   {96, 160, 255},  {255, 224, 96},
                                   {128, 255, 128}, {255, 160, 255}, {160, 255, 255}, {160, 160, 160},
                                   {96, 96, 96},    {0, 0, 0},       {255, 255, 255}, {255, 200, 80},
                                   {120, 120, 120}};
  for (std::int32_t i = 0; i < 13; ++i)
    colours.Row("Colour " + std::to_string(i), {rgb[i][0], rgb[i][1], rgb[i][2]});
  colours.AppendTo(database);
  DatabaseTable("Panoramas and fogs", {Text("File"), Number("Speed X"), Number("Speed Y"), Number("Divisor")})
      .Row("None", {std::string(), 0, 0, 0})
      // The sky drifts slowly left and follows a quarter of the map's scroll;
      // the mist drifts right and down and follows it whole.
      .Row("Sky", {std::string(kSkyPanoramaFile), -2, 0, 4})
      .Row("Mist", {std::string(kMistFogFile), 6, 2, 1})
      .AppendTo(database);
  // Types 14 to 23: one data per variable of each set.
  std::vector<std::string> normal(100);
  normal[0] = "Title done";
  AppendNameList(database, "Normal variables", normal);
  for (int set = 1; set <= 9; ++set)
    AppendNameList(database, ("Spare variables " + std::to_string(set)).c_str(), {""});
  DatabaseTable("Unused 24", {Number("Unused")}).AppendTo(database);
  DatabaseTable("Unused 25", {Number("Unused")}).AppendTo(database);
  DatabaseTable("Achievements", {Text("Name")}).AppendTo(database);
  DatabaseTable("Statistics", {Text("Name"), Number("Value")}).AppendTo(database);
  return database;
}

Database SampleUserDatabase() {
  Database database(DatabaseKind::User);
  DatabaseTable("Items", {Text("Name"), Number("Price"), Text("Description")})
      .Row("Lamp oil", {std::string("Lamp oil"), 20, std::string("Keeps a lantern burning all night.")})
      .Row("Bread", {std::string("Bread"), 5, std::string("Fresh from the hill bakery.")})
      .AppendTo(database);
  return database;
}

Database SampleVariableDatabase() {
  Database database(DatabaseKind::Variable);
  DatabaseTable("Party", {Number("HP"), Number("Max HP"), Text("Title")})
      .Row("Hero", {30, 30, std::string("Lamplighter")})
      .AppendTo(database);
  return database;
}

}  // namespace sample_game
