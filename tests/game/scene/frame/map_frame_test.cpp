// One frame of the map scene: the order of its steps as the call record
// shows them, what stops a frame early, and the map transfer.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/data/commands/command_codes.h"
#include "game/data/common_events/common_event.h"
#include "game/data/common_events/common_event_file.h"
#include "game/data/common_events/common_event_index.h"
#include "game/data/database/database.h"
#include "game/data/files/game_info.h"
#include "game/interpreter/event_interpreter.h"
#include "game/pictures/picture_list.h"
#include "game/pictures/picture_movie_calls.h"
#include "game/save/game_state.h"
#include "game/scene/current_map.h"
#include "game/scene/effects/screen_tone.h"
#include "game/scene/hero.h"
#include "game/scene/map_character.h"
#include "game/scene/map_scene.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_manager.h"
#include "library/core/system/RzCallTrace.h"
#include "platform/win32/files/path.h"
#include "tests/game/save/save_file_fixture.h"
#include "tests/game/scene/characters/test_map.h"
#include "tests/game/support/recording_sound_calls.h"
#include "tests/game/support/report_recorder.h"
#include "tests/support/gamedata/common_event_writer.h"
#include "tests/support/gamedata/event_commands.h"

namespace {

using scene_test::TestMap;

const std::vector<std::string> kSteps{
    "PerformMapTransfer",
    "Restart",
    "CountFrame",
    "RefreshTileSetGraphics",
    "UpdateMap",
    "RunInterpreter",
    "UpdateParallelCommonEvents",
    "ApplyPendingLoad",
    "UpdateHero",
    "UpdateMessageAndChoiceWindows",
    "UpdatePictures",
    "UpdateSounds",
    "UpdateTransitionAndCursor",
    "UpdateScreenToneAndFlash",
    "ScrollPanoramaAndFog",
    "UpdateDownloadProgress",
    "NoteUpdateTime",
    "SetViewOrigin",
    "RefreshEventGraphics",
    "Draw",
};

class MapFrameTest : public ::testing::Test {
 protected:
  MapFrameTest() : map_(40, 30), savedRunState_(g_RunState) {
    g_RunState.SceneState = 1;
    ConstructMapScene(scene_);
    RuZiv::CallTrace_Clear();
    RuZiv::CallTrace_SetRecording(true);
  }
  ~MapFrameTest() override {
    RuZiv::CallTrace_SetRecording(false);
    RuZiv::CallTrace_Clear();
    g_RunState = savedRunState_;
    g_StopEventsThisFrame = 0;
    g_CharacterGraphicsDirty = 0;
  }

  // The frame's steps as recorded, without the calls that other parts note.
  std::vector<std::string> Trace() const {
    std::vector<std::string> steps;
    for (const std::string& name : RuZiv::CallTrace_Get()) {
      if (std::find(kSteps.begin(), kSteps.end(), name) != kSteps.end()) steps.push_back(name);
    }
    return steps;
  }

  void MakeFrameDue() {
    scene_.timing.DrawAllowed = true;
    scene_.timing.DrawAccumulator = 1.0f;
  }

  game_test_support::ReportRecorder recorder_;
  TestMap map_;
  MapScene scene_;

 private:
  RunState savedRunState_;
};

TEST_F(MapFrameTest, EveryStepRunsInItsOrder) {
  // Everything a frame can do at once: the restart after the title, a
  // tile-set change, a transfer after the hero's update (to the map that
  // stands, so nothing is read from files), the event graphics to refresh,
  // and a frame due to be drawn.
  g_RunState.transferMapId = 1;
  g_RunState.g_TitleRestart = 1;
  g_RunState.g_TileSetReloadRequest = 1;
  g_RunState.transferPending = 1;
  g_CharacterGraphicsDirty = 1;
  MakeFrameDue();
  UpdateMapFrame(scene_);
  const std::vector<std::string> expected{
      "Restart",
      "CountFrame",
      "RefreshTileSetGraphics",
      "UpdateMap",
      "RunInterpreter",
      "UpdateParallelCommonEvents",
      "UpdateHero",
      "PerformMapTransfer",
      "UpdateMessageAndChoiceWindows",
      "UpdatePictures",
      "UpdateSounds",
      "UpdateTransitionAndCursor",
      "UpdateScreenToneAndFlash",
      "ScrollPanoramaAndFog",
      "UpdateDownloadProgress",
      "NoteUpdateTime",
      "SetViewOrigin",
      "RefreshEventGraphics",
      "Draw",
  };
  EXPECT_EQ(Trace(), expected);
  EXPECT_EQ(g_RunState.g_TitleRestart, 0);
  EXPECT_EQ(g_RunState.g_TileSetReloadRequest, 0);
  EXPECT_EQ(g_RunState.transferPending, 0);
  EXPECT_EQ(g_CharacterGraphicsDirty, 0);
  EXPECT_EQ(scene_.timing.DrawAccumulator, 0.0f);
}

TEST_F(MapFrameTest, WithNoMapLoadedTheTransferComesFirst) {
  g_CurrentMap.mapId = -1;
  g_RunState.transferMapId = -1;  // the map that stands: nothing is read
  g_RunState.transferX = 6;
  g_RunState.transferY = 4;
  UpdateMapFrame(scene_);
  const std::vector<std::string> trace = Trace();
  ASSERT_GE(trace.size(), 2u);
  EXPECT_EQ(trace[0], "PerformMapTransfer");
  EXPECT_EQ(trace[1], "CountFrame");
  EXPECT_EQ(g_Hero.x, 6);
  EXPECT_EQ(g_Hero.y, 4);
}

TEST_F(MapFrameTest, AnOrdinaryFrameUpdatesWithoutTheConditionalSteps) {
  UpdateMapFrame(scene_);
  const std::vector<std::string> expected{
      "CountFrame",
      "UpdateMap",
      "RunInterpreter",
      "UpdateParallelCommonEvents",
      "UpdateHero",
      "UpdateMessageAndChoiceWindows",
      "UpdatePictures",
      "UpdateSounds",
      "UpdateTransitionAndCursor",
      "UpdateScreenToneAndFlash",
      "ScrollPanoramaAndFog",
      "UpdateDownloadProgress",
      "NoteUpdateTime",
      "SetViewOrigin",
  };
  EXPECT_EQ(Trace(), expected);
}

TEST_F(MapFrameTest, StoppedEventsEndTheFrameAfterTheInterpreters) {
  g_StopEventsThisFrame = 1;
  MakeFrameDue();
  UpdateMapFrame(scene_);
  const std::vector<std::string> expected{"CountFrame", "UpdateMap", "RunInterpreter",
                                          "UpdateParallelCommonEvents"};
  EXPECT_EQ(Trace(), expected);
}

// The main interpreter asks for a load into the running game: the game takes
// the save once every interpreter of the frame has run, and the frame ends
// there.
TEST_F(MapFrameTest, ALoadAskedForByAnEventIsAppliedAfterTheInterpreters) {
  save_test::KeptGame kept;
  struct SaveFolder {
    ~SaveFolder() {
      g_MainInterpreter.ResetInterpreter();
      g_SaveStore = SaveStore();
      g_GameInfo = GameInfo();
      g_GameFolder.clear();
      g_DataRoot.clear();
    }
  } saveFolder;
  g_GameFolder = win32::WindowsFolderForm(recorder_.dir().path().string()).value() + "/";
  g_DataRoot = g_GameFolder;
  g_GameInfo.texts[kGameTextTitle] = "abc";
  save_test::WriteGameDatabases(recorder_.dir());
  g_SystemDatabase = save_test::TenVariableSystemDatabase();
  g_VariableStore = VariableStore(g_SystemDatabase, 0);
  g_VariableDatabase = save_test::OneTypeVariableDatabase();
  constexpr std::int32_t kVariable = 2000001;
  g_VariableStore.SetVar(kVariable, 41);
  ASSERT_TRUE(g_SaveStore.SaveGame(1, true, kSaveSlotBaseName));
  g_VariableStore.SetVar(kVariable, 3);

  EventCommand load;
  load.args = {CmdSaveLoad, 1, 1};
  EventCommand end;
  end.args = {CmdEndOfList};
  const CommandList script{load, end};
  g_MainInterpreter.StartInterpreter(&script, -1, 0);
  MakeFrameDue();
  UpdateMapFrame(scene_);
  const std::vector<std::string> expected{"CountFrame", "UpdateMap", "RunInterpreter",
                                          "UpdateParallelCommonEvents", "ApplyPendingLoad"};
  EXPECT_EQ(Trace(), expected);
  EXPECT_EQ(g_VariableStore.GetVar(kVariable), 41);
  EXPECT_EQ(g_RunState.g_TitleRestart, 1);
  EXPECT_FALSE(g_SaveStore.HasPendingLoad());
}

TEST_F(MapFrameTest, TheEventGraphicsAreRefreshedUntilAFrameIsDrawn) {
  g_CharacterGraphicsDirty = 1;
  UpdateMapFrame(scene_);
  UpdateMapFrame(scene_);
  EXPECT_EQ(g_CharacterGraphicsDirty, 1);
  MakeFrameDue();
  UpdateMapFrame(scene_);
  EXPECT_EQ(g_CharacterGraphicsDirty, 0);
  const std::vector<std::string> trace = Trace();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "RefreshEventGraphics"), 3);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Draw"), 1);
}

// A captured transition screen waits for its transition: the frames go on
// updating (the tone and flash among them) but draw nothing until it starts.
TEST_F(MapFrameTest, AHeldTransitionScreenIsNotDrawnOver) {
  const SystemState savedSystem = g_SystemState;
  g_RunState.screenHeld = 1;
  StartScreenFlash(g_SystemState, 0, 0, 0, 5);
  MakeFrameDue();
  UpdateMapFrame(scene_);
  UpdateMapFrame(scene_);
  const std::vector<std::string> held = Trace();
  EXPECT_EQ(std::count(held.begin(), held.end(), "Draw"), 0);
  EXPECT_EQ(g_SystemState.screenToneAndFlash[kFlashRemaining], 4);
  g_RunState.screenHeld = 0;
  UpdateMapFrame(scene_);
  const std::vector<std::string> started = Trace();
  EXPECT_EQ(std::count(started.begin(), started.end(), "Draw"), 1);
  g_SystemState = savedSystem;
}

// The frame's sound step is the sound manager's update: a BGM whose fade
// ends this frame gets its full volume (40 percent, 100 on the sound
// layer's scale).
TEST_F(MapFrameTest, TheSoundStepMovesTheSoundManagersFades) {
  game_test_support::RecordingSoundCalls sound;
  SoundManager& manager = g_SoundManager;
  g_SystemState.currentBgm = 0;
  manager.Bgm = 7;
  manager.BgmVolume = 40;
  manager.BgmFadeLength = 1;
  manager.BgmFadeLeft = 0;
  UpdateMapFrame(scene_);
  EXPECT_EQ(sound.Take(), std::vector<std::string>{"Volume 100 7"});
  EXPECT_EQ(manager.BgmFadeLeft, -1);
}

// After a load the state names the music it was saved with while nothing
// plays: the restart plays it again, fading in over 20 frames. A BGS that
// was played by file name was saved as its name and settings and comes back
// in the first spare entry.
TEST_F(MapFrameTest, TheRestartPlaysTheSavedMusicAgain) {
  game_test_support::RecordingSoundCalls sound;
  game_test_support::SetSoundEntry(kSoundBgm, 1, {"BGM/field.ogg", 0, 0, 0});
  recorder_.dir().WriteFile("Data/BGM/field.ogg", "field music");
  recorder_.dir().WriteFile("Data/BGS/rain.ogg", "rain");
  g_SystemState.currentBgm = 1;
  g_SystemState.currentBgs = -3;
  g_SystemState.bgsName = "BGS/rain.ogg";
  g_SystemState.soundValues = {0, 0, 0, 60, 120, 0};
  g_RunState.g_TitleRestart = 1;
  UpdateMapFrame(scene_);
  const std::vector<std::string> calls = sound.Take();
  // The BGS's file is loaded first, as it goes into its entry.
  for (const char* play : {"Play 101 3 1", "Play 102 3 1"})
    EXPECT_NE(std::find(calls.begin(), calls.end(), play), calls.end()) << play;
  EXPECT_EQ(g_SystemState.currentBgm, 1);
  EXPECT_EQ(g_SoundManager.Bgm, 102);
  EXPECT_EQ(g_SoundManager.BgmFadeLength, 21);
  EXPECT_EQ(g_SystemState.currentBgs, 10);
  EXPECT_EQ(g_SoundManager.Bgs, 101);
  EXPECT_EQ(g_SystemDatabase.DbGetString(2, 10, 0), "BGS/rain.ogg");
  EXPECT_EQ(g_SystemDatabase.DbGetInt(2, 10, 1), 60);
  EXPECT_EQ(g_SystemDatabase.DbGetInt(2, 10, 2), 120);
}

// A load leaves a new variable store and an unlinked variable database: the
// restart links the databases again and reads the common events again,
// pre-compiled for the store as it is now.
TEST_F(MapFrameTest, TheRestartReadsTheCommonEventsAgainForTheStoreAsItIsNow) {
  save_test::KeptGame kept;
  const CommonEventList eventsBefore = g_CommonEvents;
  const std::string dataRootBefore = g_DataRoot;
  constexpr std::int32_t kVariable = 2000001;
  CommonEventRecord record = ConstructCommonEventRecord();
  record.commands = {test_gamedata::Command({CmdVariableOperation, kVariable, 12, 0, 0x100}, 0),
                     test_gamedata::Command({CmdEndOfList}, 0)};
  const test_gamedata::CommonEventFileRecord file({test_gamedata::StoredCommonEvent(record)});
  recorder_.dir().WriteFile(std::string("Data/") + kCommonEventFileName,
                            test_gamedata::WriteCommonEventData(file, test_gamedata::Storage::Plain()));
  g_DataRoot = recorder_.dir() / "Data/";
  g_SystemDatabase = save_test::TenVariableSystemDatabase();
  g_VariableStore = VariableStore(g_SystemDatabase, 1);
  g_VariableStore.systemState = &g_SystemState;
  g_VariableDatabase = Database(DatabaseKind::Variable);
  g_RunState.g_TitleRestart = 1;
  UpdateMapFrame(scene_);
  EXPECT_EQ(g_VariableDatabase.systemDb, &g_SystemDatabase);
  EXPECT_EQ(g_VariableDatabase.variableDb, &g_VariableDatabase);
  ASSERT_EQ(g_CommonEvents.size(), 1u);
  EXPECT_NE(g_CommonEvents[0].commands[0].code(), CmdVariableOperation) << "pre-compiled";
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&g_CommonEvents[0].commands, -1, 0);
  interpreter.RunInterpreter();
  EXPECT_EQ(g_VariableStore.GetVar(kVariable), 12);
  g_CommonEvents = eventsBefore;
  g_DataRoot = dataRootBefore;
}

// A load cuts the common-event list back to the game's own: what .common
// files appended before it is gone, and so are its names and the files'
// entries. Called by name afterwards, an appended event runs nothing (not
// another file's event that took its place), and its file is read again.
TEST_F(MapFrameTest, TheRestartForgetsTheNamesOfAppendedCommonEvents) {
  save_test::KeptGame kept;
  const CommonEventList eventsBefore = g_CommonEvents;
  const std::string dataRootBefore = g_DataRoot;
  constexpr std::int32_t kExtraRuns = 2000001;
  constexpr std::int32_t kOtherRuns = 2000002;
  const auto counting = [](const std::string& name, std::int32_t variable) {
    CommonEventRecord record = ConstructCommonEventRecord();
    record.name = name;
    record.commands = {test_gamedata::Command({CmdVariableOperation, variable, 1, 0, 0x10C}, 0),
                       test_gamedata::Command({CmdEndOfList}, 0)};
    return test_gamedata::StoredCommonEvent(record);
  };
  const test_gamedata::CommonEventFileRecord own({counting("Own", 2000003)});
  recorder_.dir().WriteFile(std::string("Data/") + kCommonEventFileName,
                            test_gamedata::WriteCommonEventData(own, test_gamedata::Storage::Plain()));
  recorder_.dir().WriteFile("extra.common",
                            test_gamedata::WriteCommonExportFile({counting("Extra", kExtraRuns)}));
  recorder_.dir().WriteFile("other.common",
                            test_gamedata::WriteCommonExportFile({counting("Other", kOtherRuns)}));
  const std::string extraFile = recorder_.dir() / "extra.common";
  const std::string otherFile = recorder_.dir() / "other.common";
  g_DataRoot = recorder_.dir() / "Data/";
  g_SystemDatabase = save_test::TenVariableSystemDatabase();
  g_VariableStore = VariableStore(g_SystemDatabase, 1);
  g_VariableStore.systemState = &g_SystemState;
  g_VariableDatabase = Database(DatabaseKind::Variable);
  g_CommonEvents = CommonEventList();
  ASSERT_TRUE(LoadCommonEvents(g_CommonEvents, g_DataRoot));
  IndexCommonEventNames(g_CommonEvents);
  // Only the main interpreter's scripts may read .common files.
  const auto callInMain = [](const std::vector<std::string>& names) {
    CommandList list;
    for (const std::string& name : names)
      list.push_back(test_gamedata::Command({CmdCallCommonEventByName, 0, 0}, 0, {name}));
    list.push_back(test_gamedata::Command({CmdEndOfList}, 0));
    EventInterpreter interpreter;
    interpreter.main = 1;
    interpreter.StartInterpreter(&list, -1, -1);
    interpreter.RunInterpreter();
  };
  callInMain({extraFile, "Extra"});
  ASSERT_EQ(g_VariableStore.GetVar(kExtraRuns), 2);

  g_RunState.g_TitleRestart = 1;
  UpdateMapFrame(scene_);
  ASSERT_EQ(g_CommonEvents.size(), 1u);
  callInMain({otherFile, "Extra"});
  EXPECT_EQ(g_VariableStore.GetVar(kOtherRuns), 1) << "the cut-off name ran the event in its place";
  EXPECT_EQ(g_VariableStore.GetVar(kExtraRuns), 2);
  callInMain({extraFile});
  EXPECT_EQ(g_VariableStore.GetVar(kExtraRuns), 3) << "the file is read again";
  EXPECT_EQ(g_CommonEvents.size(), 3u);

  g_CommonEvents = eventsBefore;
  g_DataRoot = dataRootBefore;
  g_CommonEventNameIndex.clear();
  g_CommonExportFileIndex.clear();
}

// The frame counts a running transition down by the frame step; a counter
// that has run out rests at -10 (the transition's draw has ended it by then).
TEST_F(MapFrameTest, TheTransitionCounterRunsDownByTheFrameStepAndRestsAtMinusTen) {
  const std::int32_t savedStep = g_FrameStep;
  const struct {
    std::int32_t step, before, after;
  } cases[] = {{1, 5, 4}, {2, 5, 3}, {3, -5, -8}, {1, -8, -9}, {1, -9, -10}, {2, -8, -10}, {1, -10, -10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " from " << c.before);
    g_FrameStep = c.step;
    g_RunState.transitionRemainingFrames = c.before;
    UpdateMapFrame(scene_);
    EXPECT_EQ(g_RunState.transitionRemainingFrames, c.after);
  }
  g_FrameStep = savedStep;
}

// No event command plays a movie of its own: movies play as pictures. The
// frame's picture step keeps a movie in step (a looping one that stopped
// starts again from its first frame) and its picture layers draw it.
TEST_F(MapFrameTest, ThePictureStepKeepsAMoviePictureInStep) {
  const PictureList savedPictures = g_PictureList;
  const PictureMovieCalls savedMovieCalls = g_PictureMovieCalls;
  std::vector<std::string> calls;
  g_PictureMovieCalls = NoPictureMovies();
  g_PictureMovieCalls.getState = [](std::int32_t) { return 0; };
  g_PictureMovieCalls.seek = [&](std::int32_t, std::int32_t frame) {
    calls.push_back("seek " + std::to_string(frame));
    return 0;
  };
  g_PictureMovieCalls.play = [&](std::int32_t, int, int) {
    calls.push_back("play");
    return 0;
  };
  PictureRecord movie = ConstructPictureRecord(1);
  movie.movieLoop = 1;
  movie.moviePlaying = 1;
  g_PictureList.records.push_back(std::move(movie));
  g_PictureList.RebuildPictureIndex();
  UpdateMapFrame(scene_);
  EXPECT_EQ(calls, (std::vector<std::string>{"seek 0", "play"}));
  g_PictureList = savedPictures;
  g_PictureMovieCalls = savedMovieCalls;
}

TEST_F(MapFrameTest, TheViewOriginIsTheScrollInPixels) {
  g_CurrentMap.scrollX = 1027;
  g_CurrentMap.scrollY = 6;
  UpdateMapFrame(scene_);
  EXPECT_EQ(scene_.viewOriginX, 256);
  EXPECT_EQ(scene_.viewOriginY, 1);
}

TEST_F(MapFrameTest, ATransferToTheSameMapPlacesTheHeroWithoutReloadingIt) {
  // The map stands only in memory: were it loaded again, its file could not
  // be read and the game would end.
  map_.PutWallAt(10, 10);
  g_Hero.x = 2;
  g_Hero.y = 2;
  g_RunState.transferPending = 1;
  g_RunState.transferMapId = 1;
  g_RunState.transferX = 20;
  g_RunState.transferY = 16;
  PerformMapTransfer();
  EXPECT_EQ(g_RunState.SceneState, 1);
  EXPECT_EQ(g_RunState.transferPending, 0);
  EXPECT_EQ(g_CurrentMap.mapId, 1);
  EXPECT_EQ(g_CurrentMap.mapData.layers[0].at(5, 5), scene_test::kWallChip);
  EXPECT_EQ(g_Hero.x, 20);
  EXPECT_EQ(g_Hero.y, 16);
  EXPECT_EQ(g_Hero.drawnX, 20 * 64);
  EXPECT_EQ(g_Hero.drawnY, 16 * 64);
  // Centred: 2T x - 2 (screen - T) quarter pixels, T = 32 on a 640 x 480 screen.
  EXPECT_EQ(g_CurrentMap.scrollX, 64 * 20 - 2 * (640 - 32));
  EXPECT_EQ(g_CurrentMap.scrollY, 64 * 16 - 2 * (480 - 32));
}

}  // namespace
